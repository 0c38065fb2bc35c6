#pragma once

#include <utility>
// The model-data base of the sweep models (Hodgkin-Huxley, passive cable,
// network, nerve-cell): sweep duration and time step, the trace palette,
// the trace-label and datum-line permissions, the Results view's
// annotations and datum lines, and, in the document file, the Results
// frame's placement and the trace picture as they stood when a run ended.
// No window system: the view lends the picture at a save and applies it
// after a load.

#include <cstdint>
#include <functional>
#include <memory>

#include "app/VoltarisData.h"
#include "platform/core/Geometry.h"
#include "platform/core/Types.h"

class CDib;

// The stored placement of the Results frame: the 44-byte window-placement
// record, eleven 32-bit fields.
struct ResultsPlacement {
    static constexpr uint32_t kLength = 44;
    static constexpr int32_t kShowNormal = 1;
    static constexpr int32_t kShowMaximized = 3;

    int32_t length = int32_t(kLength);
    int32_t flags = 0;
    int32_t showCmd = kShowNormal;
    CPoint ptMinPosition;
    CPoint ptMaxPosition;
    CRect rcNormalPosition;

    bool IsMaximized() const { return showCmd == kShowMaximized; }
    bool operator==(const ResultsPlacement&) const = default;
};

// A frame rectangle read from a file, moved and if need be shrunk so that it
// lies inside `area` (the MDI client area). An empty or inverted stored
// rectangle takes the whole area.
CRect ClampPlacement(const CRect& stored, const CRect& area);

class CScopeData : public CVoltarisData {
public:
    // Not stored by class name (each model's block calls Serialize directly);
    // the class information lets the model classes name it as their base.
    static const ClassInfo classInfo;
    const ClassInfo* GetClassInfo() const override { return &classInfo; }

    static constexpr int kPaletteSize = 14;
    static const COLORREF kDefaultPalette[kPaletteSize];

    CScopeData();
    ~CScopeData() override;

    // The sweep block of the document file. Reading fills this object only:
    // it leaves the run state, the views and the frames alone (see
    // OnLoadedIntoDocument). A placement record of any length but 44, a
    // duration that is not a positive number or a time step that is not a
    // number of zero or more refuses the file.
    void Serialize(CArchive& ar) override;

    // The base's annotations, then the horizontal and vertical datum lines
    // and the Results annotations: each list is left empty.
    void DeleteAddIns() override;
    // Whether trace nTrace is displayed now; every sweep model overrides it.
    virtual BOOL IsTraceShown(int nTrace) {
        (void)nTrace;
        return FALSE;
    }

    // To be called once the document has swapped in this freshly read block.
    // A block that held a picture ends the run (run state 3), so the stored
    // picture shows and the commands that need a finished run are available;
    // returns true then, and the Results view places its frame from
    // StoredPlacement() (through ClampPlacement) and copies StoredPicture()
    // into its trace image (stretched when the placement is maximised).
    // Returns false and changes nothing when the block held no picture.
    bool OnLoadedIntoDocument() override;
    // Once after a load with a picture: whether the view still has to show it.
    bool TakePictureToShow() { return std::exchange(m_bPictureToShow, false); }

    // What a save after an ended run writes: the Results frame's placement
    // and the trace picture. The sweep Results view sets this while it
    // exists, as its owner, and releases it when it goes; the function
    // fills both and returns true, or returns false when it has none. With no
    // capture the picture last read or captured is written again, and with
    // neither the block records no picture.
    using PictureCapture = std::function<bool(ResultsPlacement* pPlacement, CDib* pPicture)>;
    static void SetPictureCapture(PictureCapture capture, const void* pOwner = nullptr);
    // Clears the capture if `pOwner` set it: a view made later may have set
    // its own meanwhile.
    static void ReleasePictureCapture(const void* pOwner);

    // The picture's class belongs to the window system, which supplies how
    // one is made, freed and stored as the program starts (ModelRegistration.cpp);
    // without it no picture is captured, and a block holding one is refused.
    struct PictureClass {
        CDib* (*create)() = nullptr;
        void (*destroy)(CDib* pPicture) = nullptr;
        void (*serialize)(CDib& picture, CArchive& ar) = nullptr;
    };
    static void SetPictureClass(const PictureClass& pictureClass);
    // Frees a picture through the supplied class.
    struct PictureDeleter {
        void operator()(CDib* pPicture) const;
    };
    using PicturePtr = std::unique_ptr<CDib, PictureDeleter>;
    // A new picture (null without the window system), and one stored or read.
    static PicturePtr NewPicture();
    // A refused read says which picture it was: `what` in place of "the
    // stored picture" at the head of its message.
    static void SerializePicture(CDib& picture, CArchive& ar, const char* what = nullptr);

    const ResultsPlacement& StoredPlacement() const { return m_placement; }
    // The picture last read or captured; null when there is none.
    const CDib* StoredPicture() const { return m_pPicture.get(); }

    BOOL m_bTraceLabelsAllowed = 1;
    COLORREF m_palette[kPaletteSize];
    double m_dDuration = 0.0; // ms, set by the model
    double m_dTimeStep = 0.0; // ms, set by the model
    bool m_bPictureToShow = false;
    BOOL m_bPictureStored = 0; // the block holds the placement and the picture
    BOOL m_bDatumLinesAllowed = 1;
    std::unique_ptr<CAddInList> m_pResultsAnnotations;
    std::unique_ptr<CAddInList> m_pVertDatumLines;
    std::unique_ptr<CAddInList> m_pHorzDatumLines;

private:
    ResultsPlacement m_placement;
    PicturePtr m_pPicture;
};
