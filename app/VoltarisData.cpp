#include "app/VoltarisData.h"

#include <map>

#include "app/AppServices.h"
#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"

DEFINE_SERIAL(CVoltarisData, Serializable, 1)

DataHooks& DataHooksOf(const ClassInfo* pClass) {
    static std::map<const ClassInfo*, DataHooks> s_ui;
    return s_ui[pClass];
}

CVoltarisData::CVoltarisData()
    : m_pAnnotations(std::make_unique<CAddInList>(AddInClassNamed("CAnnotation"))) {}

CVoltarisData::~CVoltarisData() = default;

void CVoltarisData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteDWord(uint32_t(m_bAnnotationsAllowed));
        ar.WriteLong(m_nSlowDown);
    } else {
        m_bAnnotationsAllowed = ar.ReadDWord() ? 1 : 0;
        m_nSlowDown = ar.ReadLong();
    }
    m_pAnnotations->Serialize(ar);
    SerializeReserved(ar, 1234);
}

void CVoltarisData::ReadLegacyFile(CArchive& ar) {
    if (auto f = DataHooksOf(GetClassInfo()).readLegacyFile)
        f(*this, ar);
    else
        TakeLegacyFileName(ar);
}

void CVoltarisData::HideShowParameters() {
    if (auto f = DataHooksOf(GetClassInfo()).hideShowParameters) f(*this);
}

void CVoltarisData::ConfigureView() {
    if (auto f = DataHooksOf(GetClassInfo()).configureView) f(*this);
}

void CVoltarisData::TakeLegacyFileName(CArchive& ar) {
    ar.Flush();
    ++m_nLegacyFilesTaken;
    // Through the document base: the data builds without the application's classes.
    // The values are the old file's now, not those of the document file
    // that was open: Save asks where to put them.
    if (CDocument* doc = m_pDoc) {
        doc->SetPathName(std::string());
        doc->SetTitle(ar.GetFileName());
    }
    AppUpdateMainTitle();
}

void CVoltarisData::DeleteAddIns() {
    m_pAnnotations->RemoveAll();
}
