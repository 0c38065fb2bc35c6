#pragma once
// The base of every model's parameter data: what all models share and the
// operations through which the document and the views reach a model's data
// without knowing its class. No window system.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AddIn.h"
#include "platform/archive/Archive.h"
#include "platform/core/CommandTarget.h"

class CVoltarisDoc;
class CVoltarisData;

// What a model's data does through the window system: its Hide/Show and
// configuration dialogs and its old-file reader. The model's record
// (app/ModelRegistry.h) supplies them for its data class, so that the data,
// and the engines over it, build without the window system; an operation
// nobody supplied does nothing. Each is called only on an object of the
// class it was supplied for.
struct DataHooks {
    void (*hideShowParameters)(CVoltarisData& data) = nullptr;
    void (*configureView)(CVoltarisData& data) = nullptr;
    void (*readLegacyFile)(CVoltarisData& data, CArchive& ar) = nullptr;
};
DataHooks& DataHooksOf(const ClassInfo* pClass);

// An old-file reader of the data class `Data` as a DataHooks operation: `Read`
// is a function of (Data&, CArchive&) or a member function of Data taking
// the archive.
template <class Data, auto Read> void ReadLegacyAs(CVoltarisData& data, CArchive& ar) {
    std::invoke(Read, static_cast<Data&>(data), ar);
}

class CVoltarisData : public CommandTarget, public Serializable {
    DECLARE_SERIAL(CVoltarisData)
public:
    CVoltarisData();
    ~CVoltarisData() override;

    void Serialize(CArchive& ar) override;

    // Reads an old 16-bit parameter file, and opens the Hide/Show and
    // Configure View dialogs: through what the model's views set in its
    // DataHooks. A model with no old-file reader takes only the file's name.
    virtual void ReadLegacyFile(CArchive& ar);
    virtual void HideShowParameters();
    virtual void ConfigureView();
    // The last step of every model's old-file reader: the file's name
    // becomes the document title.
    void TakeLegacyFileName(CArchive& ar);
    // How many old files were read whole into this data: a read that did not
    // reach TakeLegacyFileName was refused.
    unsigned LegacyFilesTaken() const { return m_nLegacyFilesTaken; }
    virtual void DeleteAddIns();
    virtual void GetParameterSummary(std::vector<std::string>* pLines) { (void)pLines; }
    // Called once the document has swapped this freshly read object in, so
    // whatever the block says of the run or the views takes effect only
    // after the whole file was read. True when it changed the run state.
    virtual bool OnLoadedIntoDocument() { return false; }

    CVoltarisDoc* m_pDoc = nullptr;
    int m_bAnnotationsAllowed = 1;
    int m_nSlowDown = 0;
    std::unique_ptr<CAddInList> m_pAnnotations;

private:
    unsigned m_nLegacyFilesTaken = 0;
};
