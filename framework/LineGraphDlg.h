#pragma once
// The dialogs that plot a line graph beside a column of controls: at the
// top left a "Display" group of radio buttons, then Redraw, Copy and OK;
// the graph fills the rest, 10 pixels in from the column and the edges.
// The graph is made at the first OnInitDialog; until then the dialog owns it.

#include <functional>
#include <vector>

#include "platform/ui/Dialog.h"

class CLineGraph;
class QPushButton;

class CLineGraphDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDC_GRAPH_WND = 145, IDC_REDRAW = 1022, IDC_COPY = 1045 };

    ~CLineGraphDlg() override;

    BOOL m_bGraphCreated = FALSE;

protected:
    // `recompute` makes new curves: the graph's messages of new x limits
    // (WM_USER + 12 and 13) call it.
    CLineGraphDlg(UINT nIDTemplate, CLineGraph* pGraph, std::function<void()> recompute,
                  QWidget* pParent);

    struct Radio {
        int id;
        const char* text;
    };
    // The column; a click on radio i calls onRadio(i). Copy puts the graph
    // on the clipboard, OK ends the dialog; Redraw is left to the dialog.
    void MakeColumn(const std::vector<Radio>& radios, std::function<void(int)> onRadio);
    // Ends OnInitDialog: makes the graph (once) and lays it out; true.
    bool CreateGraph();
    void resizeEvent(QResizeEvent* e) override;

    QPushButton* m_pRedraw = nullptr;

private:
    CLineGraph* m_pLineGraph;
};
