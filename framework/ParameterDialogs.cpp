#include "framework/ParameterDialogs.h"

#include "app/Password.h"
#include "app/VoltarisDoc.h"

bool HideShowAllowed(CVoltarisData& data) {
    return data.m_pDoc && CheckConfigurationPassword(*data.m_pDoc);
}

void HideShowTaken(CVoltarisData& data) {
    if (data.m_pDoc) data.m_pDoc->UpdateAllViews(nullptr, HINT_HIDESHOW);
}

void ConfigurationTaken(CVoltarisData& data) {
    if (data.m_pDoc) data.m_pDoc->SetModifiedFlag();
}
