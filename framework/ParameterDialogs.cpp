#include "framework/ParameterDialogs.h"

#include "app/Password.h"
#include "app/VoltarisDoc.h"

bool HideShowAllowed(CVoltarisData& data) {
    // The data outlives the password's boxes (it is deleted only once no
    // box is open), but a load while one was open leaves it retired.
    return data.m_pDoc && CheckConfigurationPassword(*data.m_pDoc) && data.m_pDoc->m_pData == &data;
}

void HideShowTaken(CVoltarisData& data) {
    if (data.m_pDoc) data.m_pDoc->UpdateAllViews(nullptr, HINT_HIDESHOW);
}

void ConfigurationTaken(CVoltarisData& data) {
    if (data.m_pDoc) data.m_pDoc->SetModifiedFlag();
}
