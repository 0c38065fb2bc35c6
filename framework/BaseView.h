#pragma once
// The form-view base of every Setup and Results view and of the synapse
// pane: tool tips from the string table, the annotation, edit, configure,
// hide-or-show and speed commands, and printing as a picture of the view or
// as a text summary of the model's parameters.

#include <QImage>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "app/CommandIds.h"
#include "framework/FieldSpec.h"
#include "framework/FormUnits.h"
#include "platform/core/Geometry.h"
#include "platform/ui/DocView.h"

class CAddInList;
class CDC;
class CDataExchange;
class QContextMenuEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CVoltarisData;
class CVoltarisDoc;
class QPrinter;

// Command ids of the base view.
constexpr UINT ID_ANNOTATION_ADD = 32835;
constexpr UINT ID_ANNOTATION_DEL = 32836;
constexpr UINT ID_ANNOTATION_DELALL = 32837;
constexpr UINT ID_ANNOTATION_EDIT = 32838;
constexpr UINT ID_VIEW_HIDESHOW = 32842;
constexpr UINT ID_VIEW_CONFIGURE = 32841;
constexpr UINT ID_OPTIONS_SPEED = 32845;
constexpr UINT ID_PRINT_OPTIONS = 32816;
constexpr UINT IDC_START = 309;

class CVoltarisBaseView : public CView {
    Q_OBJECT
public:
    explicit CVoltarisBaseView(QWidget* parent = nullptr);
    ~CVoltarisBaseView() override;

    CVoltarisDoc* Doc() const;
    CVoltarisData* Data() const;

    void OnInitialUpdate() override;
    void OnActivateView(bool active) override;
    // The field being left (or one refused before that still shows what was
    // refused) is stored first; refused, the pane stays.
    bool MayLeave() override;
    // The same for the field being edited as the document is closed or
    // replaced: a value typed and not yet left is stored, so it counts as
    // a change.
    bool StoreEditedField() override;
    // Its fields, what a form is there for.
    KeepLevels KeepInView() const override { return {FieldsOnScreen(this)}; }

    virtual void OnSpeedOptions() {}
    virtual bool IsEditControl(int nID) const {
        (void)nID;
        return false;
    }
    virtual void ApplyViewConfiguration() {}
    // Fills the capture image with the picture to print: the view rendered
    // off-screen, so a window covering it is never printed.
    virtual void CaptureViewBitmap();
    // Draws the form's own picture (behind the child controls); the base
    // draws the model data's annotations.
    virtual void OnDraw(CDC* pDC);

    // Annotation helpers on a given list, the client rectangle as clip;
    // each does nothing while the model data forbids annotations.
    bool AnnotationsAllowed() const;
    void AddAnnotation(CAddInList* list, const CRect& clip);
    void DeleteAnnotation(CAddInList* list, const CRect& clip);
    void DeleteAllAnnotations(CAddInList* list);
    bool TrackAnnotation(CAddInList* list, CPoint pt, const CRect& clip);
    int EditAnnotationAt(CAddInList* list, CPoint pt);
    void EditAnnotation(CAddInList* list, const CRect& clip);

    void PositionAtControl(int nID, QWidget* pWnd);

    // The form's exchange; every derived view's calls it first (nothing here).
    virtual void DoDataExchange(CDataExchange* pDX) { (void)pDX; }
    // Controls -> model with validation (false at the first refused field,
    // after its message) or model -> controls. Fields store nothing on
    // losing the focus meanwhile. The one exchange of every view: a view
    // that stores no field on losing the focus (the Results views) loses
    // nothing by the guard, so none needs an exchange without it.
    bool UpdateData(bool bSaveAndValidate = true);
    // Validates one field as it loses the focus and stores it into the model
    // data; false (after the message, the focus back on it) when it is
    // refused. Base: nothing to store.
    virtual bool StoreField(int nID) {
        (void)nID;
        return true;
    }

    // Prints through the print dialog (or the printer given by the seam).
    void OnFilePrint();
    // Prints on an already set-up printer; false when nothing was printed.
    bool PrintTo(QPrinter* printer);
    void OnPrintOptions();
    void OnPrintFromOptions(int picHeight, int top, int left, int setupAsText, int colour);
    void OnEditCopy();

    CRect ClientRect() const { return CRect(0, 0, width(), height()); }
    // Whether the view prints its picture (else the parameter summary).
    bool PrintsPicture() const;
    // The lines of the text print, and how they fall on pages.
    static int LinesPerPage(int pageHeightTwips, int lineHeightTwips);
    // Where the picture prints on the printable area `page`: the percentages
    // of the print options, the picture's aspect kept, shrunk to the page
    // where it would run off it.
    static QRect PictureRect(const QRect& page, QSize picture, int height, int left, int top);

    static constexpr COLORREF kBackground = 0x00808000; // RGB(0,128,128)
    static constexpr COLORREF kEditGreen = 0x0000FF00;
    static constexpr COLORREF kEditCyan = 0x00FFFF00;
    static constexpr COLORREF kEditDarkCyan = 0x00C0C000;

    int m_bLayoutReady = 0;
    int m_bResultsView = 0;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    // The focused child whose id is one of the view's edit fields, or null.
    QWidget* FocusedEdit() const;
    // Fields made by AddEdit store themselves as they lose the focus (not
    // when the window or a menu takes it).
    bool eventFilter(QObject* watched, QEvent* e) override;

    QWidget* Ctrl(int nID) const;
    void ShowCtrl(int nID, bool bShow);

    // Form building: a child control with its id at r (in the form, or in
    // the given parent); an edit stores itself as it loses the focus.
    QLineEdit* AddEdit(int id, const QRect& r, QWidget* parent = nullptr);
    // A field made elsewhere stores itself (StoreField) as its editing
    // finishes: on Enter, or as it loses the focus within the window (not
    // to another window or a menu, nor to another pane by the MDI area's
    // switch, whose leave check asks it).
    void StoreWhenLeft(QLineEdit* e);
    QLabel* AddLabel(int id, const QString& text, const QRect& r, QWidget* parent = nullptr);
    QGroupBox* AddGroup(int id, const QString& title, const QRect& r);
    QPushButton* AddButton(int id, const QString& text, const QRect& r);
    // A control's text and background colours.
    static void SetControlColours(QWidget* w, COLORREF text, COLORREF back);
    // The colour of the application's shared form brush.
    static COLORREF SharedColour();

    // A pop-up menu at the event's position: each entry is enabled as the
    // main frame routes it and sends its command there; a null text is a
    // separator.
    struct MenuEntry {
        const char* text;
        UINT id;
    };
    void ShowPopupMenu(QContextMenuEvent* e, const std::vector<MenuEntry>& entries);
    // The Setup views' menu: Configure view and the annotation commands.
    static std::vector<MenuEntry> SetupMenuEntries();
    void ShowSetupMenu(QContextMenuEvent* e);
    // A run starting disables the form, its end enables it again: true for
    // those two hints.
    bool FollowRun(long hint);

    // The form keeps a copy of each field's value (in the stored unit): the
    // exchange shows and reads the copy, a store sets the copy and the model.
    template <class Data> void CopyField(const DataField<Data>& f, Data& d) {
        m_fieldCopy[f.id] = f.get(d);
    }
    template <class Data> void StoreCopy(const DataField<Data>& f, Data& d) {
        f.set(d, FieldCopy(f, d));
    }
    template <class Data>
    void ExchangeFieldCopy(CDataExchange* pDX, const DataField<Data>& f, Data& d) {
        ExchangeField(pDX, f, FieldCopy(f, d));
    }
    // The same for a table of fields (those `which` picks, when given); no
    // model data, nothing.
    template <class Table, class Data>
    void CopyFields(const Table& fields, Data* d, bool (*which)(int) = nullptr) {
        for (const auto& f : fields)
            if (d && (!which || which(f.id))) CopyField(f, *d);
    }
    template <class Table, class Data>
    void ExchangeFields(CDataExchange* pDX, const Table& fields, Data* d) {
        for (const auto& f : fields)
            if (d) ExchangeFieldCopy(pDX, f, *d);
    }
    // The store of one field as it is left: read and checked (also by
    // `check`, given the value read, when set); refused: false, the field
    // remembered as refused. Accepted: the copy and the model value take it,
    // a changed model value marks the document modified, and *pChanged
    // tells whether it changed.
    using FieldCheck = std::function<void(CDataExchange*, double)>;
    template <class Data>
    bool StoreDataField(const DataField<Data>& f, Data& d, bool* pChanged = nullptr,
                        const FieldCheck& check = {}) {
        double& copy = FieldCopy(f, d);
        double v = copy;
        if (!ReadFieldValue(f, &v, check)) return false;
        copy = v;
        const bool changed = f.get(d) != v;
        if (changed) {
            f.set(d, v);
            MarkModified();
        }
        if (pChanged) *pChanged = changed;
        return true;
    }
    // The same for field nID of a view's table: true (nothing to store) when
    // the table has no such field or there is no model data.
    template <class Table, class Data>
    bool StoreTableField(const Table& fields, int nID, Data* d, bool* pChanged = nullptr) {
        const auto* f = FindField(fields, nID);
        return !f || !d || StoreDataField(*f, *d, pChanged);
    }
    // Reads and checks field f over *pValue, its copy; a whole field left
    // as the number it showed keeps the copy.
    bool ReadFieldValue(const FieldSpec& f, double* pValue, const FieldCheck& check);
    void MarkModified();
    // Known to the application as model nModel's Setup view, by which the
    // other views and the run reach it.
    void RegisterAsSetupView(int nModel);

    // Set while the form exchanges its fields: their focus-out store is off.
    bool m_bExchanging = false;
    // The copies, by control id; a field without one takes the model's value.
    std::map<int, double> m_fieldCopy;
    template <class Data> double& FieldCopy(const DataField<Data>& f, Data& d) {
        auto it = m_fieldCopy.find(f.id);
        if (it == m_fieldCopy.end()) it = m_fieldCopy.emplace(f.id, f.get(d)).first;
        return it->second;
    }
    // A field refused as it lost the focus to a button: that button's click
    // then stops without a second message.
    QWidget* m_pRefused = nullptr;

    QImage m_capture;

private:
    void RegisterCommands();
    void PrintPicture(QPrinter* printer);
    void PrintText(QPrinter* printer);
};
