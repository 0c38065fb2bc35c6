#pragma once
// The passive cable Setup view: a form around a drawn axon with the two
// stimulus pulses, the specific electrical parameters, the derived
// constants, the displayed length of axon with a marker at the space
// constant, and the five recording electrodes at their distances. Fields
// are checked as they lose the focus and then stored into the model data;
// an electrode's tip can be dragged along the axon. The form stays editable
// during a run: the running step reads the parameters at every step.

#include <QRect>
#include <string>
#include <utility>
#include <vector>

#include "framework/BaseView.h"
#include "models/cable/CableData.h"
#include "platform/core/Geometry.h"

class CDataExchange;

// Control ids of the cable Setup form.
enum SetupCableControl {
    IDC_CABLE_AMP1 = 400,
    IDC_CABLE_AMP2 = 401,
    IDC_CABLE_DUR1 = 402,
    IDC_CABLE_DUR2 = 403,
    IDC_CABLE_DELAY2 = 404,
    IDC_CABLE_DELAY1 = 405,
    IDC_CABLE_UNIT_MM_ELECTRODES = 916,
    IDC_CABLE_DIAMETER = 1000,
    IDC_CABLE_RI = 1006,
    IDC_CABLE_CM = 1008,
    IDC_CABLE_RM = 1009,
    IDC_CABLE_TIME_CONSTANT = 1016,
    IDC_CABLE_SPACE_CONSTANT = 1017,
    IDC_CABLE_INPUT_RESISTANCE = 1018,
    IDC_CABLE_DISPLAY_LENGTH = 1019,
    IDC_CABLE_ELECTRODE1 = 1041, // to 1045
    IDC_CABLE_SWITCH1 = 1106,    // E1 to E5: 1106 to 1110
    IDC_CABLE_LABEL_PULSE1 = 1117,
    IDC_CABLE_LABEL_PULSE2 = 1118,
    IDC_CABLE_LABEL_DIAM = 1119,
    IDC_CABLE_LABEL_UM = 1120,
    IDC_CABLE_LABEL_RI = 1121,
    IDC_CABLE_LABEL_RI_UNIT = 1122,
    IDC_CABLE_LABEL_INJECTED = 1123,
    IDC_CABLE_MARKER_LEFT = 1124,   // "Space constant", left of the marker
    IDC_CABLE_MARKER_BEYOND = 1125, // "Space constant >>"
    IDC_CABLE_LABEL_LENGTH_UNIT = 1126,
    IDC_CABLE_LABEL_RM = 1127,
    IDC_CABLE_LABEL_RM_UNIT = 1128,
    IDC_CABLE_LABEL_CM = 1129,
    IDC_CABLE_LABEL_CM_UNIT = 1130,
    IDC_CABLE_LABEL_TIME = 1131,
    IDC_CABLE_LABEL_SPACE = 1132,
    IDC_CABLE_LABEL_INPUT = 1133,
    IDC_CABLE_LABEL_TIME_UNIT = 1134,
    IDC_CABLE_LABEL_SPACE_UNIT = 1135,
    IDC_CABLE_LABEL_INPUT_UNIT = 1136,
    IDC_CABLE_DERIVED_GROUP = 1137,
    IDC_CABLE_MARKER_RIGHT = 1138, // "Space constant", right of the marker
    IDC_CABLE_STIMULUS_GROUP = 1139,
    IDC_CABLE_FRAME_CAP = 1140,  // the axon's rounded end
    IDC_CABLE_FRAME_AXON = 1141, // the axon's body
    IDC_CABLE_FRAME_DIAMETER = 1142,
    IDC_CABLE_FRAME_RI = 1143,
    IDC_CABLE_FRAME_RM = 1144,
    IDC_CABLE_FRAME_CM = 1145,
    IDC_CABLE_ELECTRODE_GROUP = 1147,
};

class CSetupCable : public CVoltarisBaseView {
    Q_OBJECT
public:
    CSetupCable();
    ~CSetupCable() override;

    CCableData* CableData() const;

    void OnInitialUpdate() override;
    void OnUpdate(ViewBase* sender, long hint, void* pHint) override;
    void OnDraw(CDC* pDC) override;
    bool IsEditControl(int nID) const override;
    void ApplyViewConfiguration() override;

    void DoDataExchange(CDataExchange* pDX) override;

    // Validates one field and stores it into the model data; false (after
    // its message, the focus back on it) when it is refused.
    bool StoreField(int nID) override;
    void PlaceSpaceConstantMarker();
    void OnStart();

    // The diagram: where an electrode at distance d is drawn, and the
    // distance of a point dragged to x.
    int ElectrodeX(double dDistance) const;
    // Where electrode e's lead runs across to its place on the axon.
    int LeadY(int e) const;
    // Whether electrode e is in the diagram: shown, not being typed, and on
    // the drawn length of the axon (one beyond it has nothing to touch).
    bool IsElectrodeDrawn(int e) const;
    double DistanceAtX(int x) const;
    int AxonLeft() const { return m_x0; }
    int AxonRight() const { return m_x1; }
    int AxonTop() const { return m_rcAxon.top; }
    bool IsElectrodeEdited(int e) const { return m_bEdited[e]; }
    bool DerivedStale() const { return m_bStale; }
    // Where the marker line meets the axon; -1 when no line is drawn.
    int MarkerX() const;

    // The electrodes' switches as the form shows them (the base view keeps
    // the edits' copies).
    int m_bSwitch[kCableElectrodeCount] = {1, 1, 1, 1, 1};

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void CreateForm();
    void ApplyColours();
    void TakeGeometry();
    void CopyFromData();
    void ShowDerivedTexts();
    void ClearDerivedTexts();
    void OnTextEdited(int nID);
    // The specific parameters changed: derived constants, texts and marker.
    void AfterSpecificStore();
    // The display length changed: electrodes and marker follow it.
    void AfterDisplayLengthStore();
    void RepaintElectrodes();
    void RepaintSpaceConstant();
    // Shows one field only, its copy taken from the model: another may hold
    // text being typed.
    void ShowField(int nID, CCableData& d);
    int ElectrodeAt(const QPoint& pt) const;
    void DragElectrode(int e, const QPoint& start);

    bool m_bEdited[kCableElectrodeCount] = {};
    bool m_bStale = false;
    int m_nDragged = -1;
    // Geometry, from the form's hidden frames.
    CRect m_rcStimulusGroup, m_rcElectrodeGroup, m_rcAxon, m_rcCap;
    std::vector<QPoint> m_panel;
    int m_nSwitchX[kCableElectrodeCount] = {};
    int m_x0 = 0, m_x1 = 1;
    QPoint m_injected;     // where the stimulating electrode's lead starts
    QPoint m_lengthAnchor; // left of the display-length edit, its middle height
    QPoint m_markerAnchor; // the space-constant label's anchor
    CRect m_rcElectrodeArea, m_rcSpaceArea;
};

// The tips of the Setup form's controls, by control id.
std::vector<std::pair<UINT, std::string>> SetupCableTips();
