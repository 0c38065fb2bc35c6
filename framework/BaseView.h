#pragma once
// The form-view base of every Setup and Results view and of the synapse
// pane: tool tips from the string table, the annotation, edit, configure,
// hide-or-show and speed commands, and printing as a picture of the view or
// as a text summary of the model's parameters.

#include <QImage>
#include <string>
#include <vector>

#include "app/CommandIds.h"
#include "platform/core/Geometry.h"
#include "platform/ui/DocView.h"

class CAddInList;
class CDC;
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

    virtual void OnSpeedOptions() {}
    virtual bool IsEditControl(int nID) const { (void)nID; return false; }
    virtual void ApplyViewConfiguration() {}
    // Fills the capture image with the picture to print: the view rendered
    // off-screen, so a window covering it is never printed.
    virtual void CaptureViewBitmap();
    // Draws the form's own picture (behind the child controls); the base
    // draws the model data's annotations.
    virtual void OnDraw(CDC* pDC);

    // Annotation helpers on a given list, the client rectangle as clip.
    void AddAnnotation(CAddInList* list, const CRect& clip);
    void DeleteAnnotation(CAddInList* list, const CRect& clip);
    bool TrackAnnotation(CAddInList* list, CPoint pt, const CRect& clip);
    int EditAnnotationAt(CAddInList* list, CPoint pt);
    void EditAnnotation(CAddInList* list, const CRect& clip);

    void PositionAtControl(int nID, QWidget* pWnd);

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

    QImage m_capture;

private:
    void RegisterCommands();
    void PrintPicture(QPrinter* printer);
    void PrintText(QPrinter* printer);
};
