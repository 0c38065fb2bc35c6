/*
 * Builds a form that draws a cell in its bath, takes ion concentrations, permeabilities and
 * temperature, and shows the resulting potentials along a millivolt scale. CreateForm makes the
 * controls, and OnInitialUpdate then turns placeholder frames into the rectangles that OnDraw and
 * PlaceDisplays work from. Edits, spins, radios and the configuration dialog change the
 * CGoldmanData object and have it recalculated. OnUpdate copies the results into the view, picks
 * the scale ends, shows or hides controls and places the displays, in that order. PlaceDisplays
 * and OnDraw share ScaleX, the scale rectangle and m_rcEqLabel, so their geometry has to stay in
 * step.
 */
#include "models/goldman/SetupGoldman.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "framework/ConfigDialogs.h"
#include "framework/SmallControls.h"
#include "models/goldman/GoldmanData.h"
#include "models/goldman/SpinButton.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"

namespace {
using namespace Form;

// The form's layout, lifted by a few units so that the scale fits the pane.
constexpr int kLift = 6;
constexpr int kWallPen = 3;     // the bath's walls
constexpr int kWallTop = Px(4); // where they end at the highest
// Turns form units into a pixel rectangle, with kLift taken off y but not off the height. The bath
// at y = 24 therefore starts at Px(18).
QRect DU(int x, int y, int w, int h) {
    return QRect(Px(x), Px(y - kLift), Px(w), Px(h));
}

// The whole-number fields of the form: a permeability shown as a percentage
// of the stored fraction, the others as their whole part.
const DataField<CGoldmanData> kFields[] = {
    {{IDC_GS_PCL, 0, 1000, 100, -1, true}, &CGoldmanData::m_dPCl},
    {{IDC_GS_PK, 1, 1000, 100, -1, true}, &CGoldmanData::m_dPK},
    {{IDC_GS_PNA, 0, 1000, 100, -1, true}, &CGoldmanData::m_dPNa},
    {{IDC_GS_TEMPERATURE, 0, 35, 1, -1, true}, &CGoldmanData::m_dTemperature},
    // Internal chloride keeps the range of its spin: 0 or below would be
    // the logarithm of nothing.
    {{IDC_GS_CL_IN, 1, 1000, 1, -1, true}, &CGoldmanData::m_dClIn},
    {{IDC_GS_CL_OUT, 1, 1000, 1, -1, true}, &CGoldmanData::m_dClOut},
    {{IDC_GS_K_IN, 1, 1000, 1, -1, true}, &CGoldmanData::m_dKIn},
    {{IDC_GS_K_OUT, 1, 1000, 1, -1, true}, &CGoldmanData::m_dKOut},
    {{IDC_GS_NA_IN, 1, 1000, 1, -1, true}, &CGoldmanData::m_dNaIn},
    {{IDC_GS_NA_OUT, 1, 1000, 1, -1, true}, &CGoldmanData::m_dNaOut},
};

// Paints in three layers whose order matters: the white tube, the outlined red bulb over its lower
// end, then a red column without a pen. The column comes last so that it covers the bulb's outline
// where tube and bulb meet, and the two read as one body of liquid.
QImage ThermometerPicture(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(w / 2.0 - 3, 1, 6, h - w / 2.0), 3, 3);
    p.setBrush(Qt::red);
    p.drawEllipse(QRectF(1, h - w + 1, w - 2, w - 2));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(w / 2.0 - 1.5, h * 0.4, 3, h * 0.6 - w / 2.0));
    return img;
}

} // namespace

CSetupGoldman::CSetupGoldman() {
    setObjectName("setupView");
    CreateForm();
    // The view configures itself: the ions taking part and the temperature group.
    OnCommand(ID_VIEW_CONFIGURE, [this] { OnConfigureView(); });
}

CSetupGoldman::~CSetupGoldman() = default;

// Null when the view has no data or data of another type, which is why callers test the result
// before using it.
CGoldmanData* CSetupGoldman::GoldmanData() const {
    return dynamic_cast<CGoldmanData*>(Data());
}

CSpinButton* CSetupGoldman::Spin(int nID) const {
    return dynamic_cast<CSpinButton*>(Wnd::FromWidget(Ctrl(nID)));
}

// Creates every control at a fixed place in form units. The values come later, through OnUpdate,
// and the four potential displays get their real position from PlaceDisplays.
void CSetupGoldman::CreateForm() {
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    setMinimumSize(Px(300), Px(210 - kLift));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // The frames that give the diagram's geometry; taken and removed at
    // the initial update.
    const std::pair<int, QRect> frames[] = {
        {IDC_GS_BATH, DU(6, 24, 186, 110)},        {IDC_GS_CELL, DU(72, 40, 64, 72)},
        {IDC_GS_CONC_BLOCK, DU(12, 32, 128, 86)},  {IDC_GS_TEMP_BLOCK, DU(146, 32, 42, 54)},
        {IDC_GS_PERM_BLOCK, DU(196, 24, 100, 68)}, {IDC_GS_ELECTRODE, DU(120, 94, 6, 6)},
        {IDC_GS_LEAD1, DU(122, 100, 2, 40)},       {IDC_GS_LEAD2, DU(30, 139, 94, 2)},
        {IDC_GS_SCALE, DU(44, 146, 210, 48)},      {IDC_GS_CONC_HEADING, DU(15, 34, 4, 4)},
        {IDC_GS_TEMP_HEADING, DU(149, 34, 4, 4)},  {IDC_GS_PERM_HEADING, DU(199, 26, 4, 4)},
    };
    // These frames carry nothing but a position. OnInitialUpdate looks each one up by its id,
    // keeps its rectangle or corner and deletes it, so a frame added here also needs a matching
    // take there, or it stays on the form as a widget.
    for (const auto& [id, r] : frames) {
        auto* frame = SetControlID(new QFrame(this), id);
        frame->setGeometry(r);
    }
    // Unlike the frames above, this one stays: it is the visible box round the scale. It lets
    // mouse events through, so that it doesn't catch clicks meant for what lies beneath it.
    auto* area = SetControlID(new QFrame(this), IDC_GS_SCALE_AREA);
    area->setFrameStyle(QFrame::Box | QFrame::Plain);
    area->setGeometry(DU(2, 142, 296, 66));
    area->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto label = [this](int id, const QString& text, QRect r) { return AddLabel(id, text, r); };
    auto edit = [this](int id, QRect r) {
        QLineEdit* e = AddEdit(id, r);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    // A spin steps its buddy within the buddy's range and stores it.
    auto spin = [this](int id, QLineEdit* buddy, QRect r) {
        auto* s = SetControlID(new CSpinButton(this), id);
        s->setGeometry(r);
        s->SetBuddy(buddy);
        const int buddyId = ControlID(buddy);
        // The range comes from the same table that the typed value is exchanged through, so arrows
        // and keyboard share one pair of limits: 1 to 1000 for a concentration, 0 to 35 for the
        // temperature.
        if (const DataField<CGoldmanData>* f = FindField(kFields, buddyId))
            s->SetRange(int(f->lo), int(f->hi));
        // The lambda captures the id, not the edit, because StoreField finds its table row by id.
        s->SetOnStep([this, buddyId] { StoreField(buddyId); });
        return s;
    };

    // Concentrations: one row per ion, outside then inside the cell.
    const struct {
        int label, out, outSpin, in, inSpin;
        const char* text;
        int y;
    } rows[] = {
        {IDC_GS_K_LABEL, IDC_GS_K_OUT, IDC_GS_SPIN_K_OUT, IDC_GS_K_IN, IDC_GS_SPIN_K_IN, "[K]", 50},
        {IDC_GS_NA_LABEL, IDC_GS_NA_OUT, IDC_GS_SPIN_NA_OUT, IDC_GS_NA_IN, IDC_GS_SPIN_NA_IN,
         "[Na]", 66},
        {IDC_GS_CL_LABEL, IDC_GS_CL_OUT, IDC_GS_SPIN_CL_OUT, IDC_GS_CL_IN, IDC_GS_SPIN_CL_IN,
         "[Cl]", 82}};
    // Each row puts the outside field at x = 31, in the bath, and the inside field at x = 84,
    // within the cell that spans 72 to 136. Moving the cell's frame means moving these columns
    // too.
    for (const auto& r : rows) {
        label(r.label, r.text, DU(15, r.y + 1, 15, 9));
        spin(r.outSpin, edit(r.out, DU(31, r.y, 26, 11)), DU(57, r.y, 8, 11));
        spin(r.inSpin, edit(r.in, DU(84, r.y, 26, 11)), DU(110, r.y, 8, 11));
    }

    // Temperature.
    auto* thermo = label(IDC_GS_THERMOMETER, QString(), DU(149, 46, 8, 28));
    thermo->setPixmap(QPixmap::fromImage(ThermometerPicture(Px(8), Px(28))));
    label(IDC_GS_TEMP_LABEL, "Temp", DU(159, 48, 26, 9));
    spin(IDC_GS_SPIN_TEMPERATURE, edit(IDC_GS_TEMPERATURE, DU(159, 60, 20, 11)),
         DU(179, 60, 8, 11));

    // Permeabilities.
    label(IDC_GS_PERM_NOTE, "%age of normal P(K)", DU(199, 38, 94, 9));
    const struct {
        int label, id, spinId;
        const char* text;
        int y;
    } perms[] = {{IDC_GS_PK_LABEL, IDC_GS_PK, IDC_GS_SPIN_PK, "K", 50},
                 {IDC_GS_PNA_LABEL, IDC_GS_PNA, IDC_GS_SPIN_PNA, "Na", 64},
                 {IDC_GS_PCL_LABEL, IDC_GS_PCL, IDC_GS_SPIN_PCL, "Cl", 78}};
    for (const auto& p : perms) {
        label(p.label, p.text, DU(201, p.y + 1, 14, 9));
        spin(p.spinId, edit(p.id, DU(217, p.y, 28, 11)), DU(245, p.y, 8, 11));
    }

    // Chloride distribution and the Graph button.
    auto* group = SetControlID(new QGroupBox("Chloride distribution", this), IDC_GS_CL_GROUP);
    group->setGeometry(DU(196, 98, 100, 26));
    auto* regulated = SetControlID(new QRadioButton("Regulated", this), IDC_GS_REGULATED);
    regulated->setGeometry(DU(200, 110, 46, 10));
    auto* passive = SetControlID(new QRadioButton("Passive", this), IDC_GS_PASSIVE);
    passive->setGeometry(DU(248, 110, 44, 10));
    // The clicked signal comes from the user and not from setChecked, so filling the radios from
    // the data doesn't come back here as a change of mode.
    connect(regulated, &QRadioButton::clicked, this, [this] { OnChlorideRadio(0); });
    connect(passive, &QRadioButton::clicked, this, [this] { OnChlorideRadio(1); });
    auto* graph = SetControlID(new QPushButton("Graph", this), IDC_GS_GRAPH);
    graph->setGeometry(DU(196, 126, 44, 13));
    connect(graph, &QPushButton::clicked, this, [this] { OnGraph(); });

    // The potentials, moved along the scale as they change.
    for (int id : {IDC_GS_E_CL, IDC_GS_E_K, IDC_GS_E_NA, IDC_GS_VM}) {
        // Only the size given here lasts. PlaceDisplays moves these fields along the scale
        // whenever the view is refreshed. They are read-only and take focus by click, so tabbing
        // through the inputs passes them by while their text can still be selected.
        auto* e = SetControlID(new QLineEdit(this), id);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setGeometry(DU(0, 0, 24, 11));
        e->setFocusPolicy(Qt::ClickFocus);
    }
    label(IDC_GS_SCALE_BOTTOM, "-100 mV", DU(4, 166, 38, 9))
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label(IDC_GS_SCALE_TOP, "+100 mV", DU(257, 166, 38, 9));
    ApplyColours();
}

// The background follows what lies behind a field: cyan in the bath, green in the cell, white
// elsewhere. The colours match the brushes in OnDraw, so a change to one needs the other.
void CSetupGoldman::ApplyColours() {
    for (int id : {IDC_GS_K_OUT, IDC_GS_NA_OUT, IDC_GS_CL_OUT, IDC_GS_TEMPERATURE})
        SetControlColours(Ctrl(id), kRed, kCyan);
    for (int id : {IDC_GS_K_IN, IDC_GS_NA_IN, IDC_GS_CL_IN})
        SetControlColours(Ctrl(id), kRed, kGreen);
    for (int id : {IDC_GS_PK, IDC_GS_PNA, IDC_GS_PCL})
        SetControlColours(Ctrl(id), kRed, kWhite);
    for (int id : {IDC_GS_E_CL, IDC_GS_E_K, IDC_GS_E_NA, IDC_GS_VM})
        SetControlColours(Ctrl(id), kBlack, kWhite);
    for (int id : {IDC_GS_K_LABEL, IDC_GS_NA_LABEL, IDC_GS_CL_LABEL, IDC_GS_TEMP_LABEL})
        SetControlColours(Ctrl(id), kBlack, kCyan);
    for (int id :
         {IDC_GS_PK_LABEL, IDC_GS_PNA_LABEL, IDC_GS_PCL_LABEL, IDC_GS_PERM_NOTE, IDC_GS_CL_GROUP,
          IDC_GS_REGULATED, IDC_GS_PASSIVE, IDC_GS_SCALE_TOP, IDC_GS_SCALE_BOTTOM})
        SetControlColours(Ctrl(id), kBlack, kWhite);
}

// Calculates first, so that the potentials are current when the controls are first filled. The
// rectangles must all be taken before m_bInitialised is set, since that flag lets PlaceDisplays
// and OnDraw use them, and the OnUpdate call below relies on it to place the displays.
void CSetupGoldman::OnInitialUpdate() {
    if (CGoldmanData* d = GoldmanData()) d->Calculate();
    CVoltarisBaseView::OnInitialUpdate();
    // Reads the geometry before deleting the widget. A missing control leaves the rectangle as it
    // was.
    auto take = [this](int id, CRect* r) {
        if (QWidget* w = Ctrl(id)) {
            *r = CRectOf(w->geometry());
            delete w;
        }
    };
    auto takePoint = [this](int id, CPoint* p) {
        if (QWidget* w = Ctrl(id)) {
            *p = CPoint(w->x(), w->y());
            delete w;
        }
    };
    take(IDC_GS_BATH, &m_rcBath);
    take(IDC_GS_CELL, &m_rcCell);
    take(IDC_GS_CONC_BLOCK, &m_rcConcBlock);
    take(IDC_GS_TEMP_BLOCK, &m_rcTempBlock);
    take(IDC_GS_ELECTRODE, &m_rcElectrode);
    take(IDC_GS_PERM_BLOCK, &m_rcPermBlock);
    take(IDC_GS_LEAD1, &m_rcLead1);
    take(IDC_GS_LEAD2, &m_rcLead2);
    take(IDC_GS_SCALE, &m_rcScale);
    takePoint(IDC_GS_CONC_HEADING, &m_ptConcHeading);
    takePoint(IDC_GS_TEMP_HEADING, &m_ptTempHeading);
    takePoint(IDC_GS_PERM_HEADING, &m_ptPermHeading);
    // Read but not deleted, because this frame remains on the form as the border of the scale.
    if (QWidget* area = Ctrl(IDC_GS_SCALE_AREA)) m_rcScaleArea = CRectOf(area->geometry());
    m_bInitialised = true;
    OnUpdate(nullptr, HINT_REFRESH, nullptr);
    if (FrameWnd* frame = GetParentFrame()) frame->setWindowTitle("Setup");
}

// Tests a numeric range, so it depends on the order of the ids: a control whose id falls between
// these two counts as an edit, whatever it is.
bool CSetupGoldman::IsEditControl(int nID) const {
    return nID >= IDC_GS_K_IN && nID <= IDC_GS_VM;
}

// ---- exchange and storing ----

void CSetupGoldman::DoDataExchange(CDataExchange* pDX) {
    CVoltarisBaseView::DoDataExchange(pDX);
    // The radio and the four potentials go through members of the view that OnUpdate has copied
    // from the data. The input fields below go straight to the data object through the table.
    DDX_Radio(pDX, IDC_GS_REGULATED, m_nClMode);
    DDX_TextDecimals(pDX, IDC_GS_E_CL, m_dECl, 2);
    DDX_TextDecimals(pDX, IDC_GS_E_K, m_dEK, 2);
    DDX_TextDecimals(pDX, IDC_GS_E_NA, m_dENa, 2);
    DDX_TextDecimals(pDX, IDC_GS_VM, m_dVm, 2);
    ExchangeFields(pDX, kFields, GoldmanData());
}

// Returns false when the table refuses the entry, and nothing is then recalculated. An accepted
// entry that leaves the stored value as it was returns true, also without a recalculation.
bool CSetupGoldman::StoreField(int nID) {
    CGoldmanData* d = GoldmanData();
    bool changed = false;
    if (!StoreTableField(kFields, nID, d, &changed)) return false;
    if (changed) d->Calculate();
    return true;
}

// Takes 0 for regulated and 1 for passive, in the order of the two radio buttons.
void CSetupGoldman::OnChlorideRadio(int nMode) {
    CGoldmanData* d = GoldmanData();
    if (!d) return;
    // A field refused on the way to this click stops it.
    if (m_pRefused) {
        // The click has already moved the radio button, so the stored mode is written back to the
        // controls before the focus returns to the refused field. Without this the form would show
        // a mode that the data doesn't have.
        CDataExchange dx(this, false);
        int mode = d->m_nClMode;
        DDX_Radio(&dx, IDC_GS_REGULATED, mode);
        FocusInPane(m_pRefused);
        return;
    }
    // Clicking the button that is already chosen must not mark the document as modified.
    if (d->m_nClMode == nMode) return;
    d->m_nClMode = nMode;
    if (CVoltarisDoc* doc = Doc()) doc->SetModifiedFlag();
    d->Calculate();
}

void CSetupGoldman::OnConfigureView() {
    CGoldmanData* d = GoldmanData();
    if (!d) return;
    CGoldmanConfigDlg dlg(this);
    // The dialog's choice is 0 for K, Na and Cl, 1 for K and Na, and 2 for K alone. K has no flag
    // because it always takes part. Read back below, chloride is switched on by choice 0, which
    // also switches sodium on.
    dlg.m_nIons = d->m_bIncludeCl && d->m_bIncludeNa ? 0 : d->m_bIncludeNa ? 1 : 2;
    dlg.m_bShowTemperature = d->m_bShowTemperatureGroup ? 1 : 0;
    // Nothing has been written to the data yet, so leaving the dialog by another way than OK
    // changes nothing.
    if (dlg.DoModal() != DialogResult::OK) return;
    d->m_bIncludeCl = dlg.m_nIons == 0 ? 1 : 0;
    d->m_bIncludeNa = dlg.m_nIons == 0 || dlg.m_nIons == 1 ? 1 : 0;
    d->m_bShowTemperatureGroup = dlg.m_bShowTemperature ? 1 : 0;
    if (CVoltarisDoc* doc = Doc()) doc->SetModifiedFlag();
    ApplyIonConfiguration();
    d->Calculate();
    // The ticks, labels and temperature box are painted, not controls, so showing and hiding
    // controls isn't enough to bring the diagram up to date.
    update();
}

void CSetupGoldman::OnGraph() {
    if (CVoltarisApp* app = VoltarisApp()) app->OnViewResults();
}

// ---- hints ----

void CSetupGoldman::OnUpdate(ViewBase* sender, long hint, void* pHint) {
    (void)sender, (void)hint, (void)pHint;
    // Sender and hint are ignored: each call is a full refresh. The order below matters, because
    // PlaceDisplays needs the new potentials and scale ends for ScaleX, and the new visibility of
    // the controls to know which marks to place.
    CGoldmanData* d = GoldmanData();
    if (!d) return;
    m_nClMode = d->m_nClMode;
    m_dECl = d->m_dECl, m_dEK = d->m_dEK, m_dENa = d->m_dENa, m_dVm = d->m_dVm;
    CopyFields(kFields, d);

    // The two ends are chosen separately from the three equilibrium potentials, whether or not
    // their ions are shown. The membrane potential has no say. The limits are inclusive:
    // potentials of 55, -100 and -60 mV give a top of 100, but a bottom of -200, as -100 already
    // counts as reaching the end. The scale doesn't grow beyond 300 either way.
    const double e[] = {m_dENa, m_dEK, m_dECl};
    const auto any = [&e](auto pred) { return std::any_of(std::begin(e), std::end(e), pred); };
    m_dScaleTop = any([](double v) { return v >= 200; })   ? 300
                  : any([](double v) { return v >= 100; }) ? 200
                                                           : 100;
    m_dScaleBottom = any([](double v) { return v <= -200; })   ? -300
                     : any([](double v) { return v <= -100; }) ? -200
                                                               : -100;
    if (auto* top = qobject_cast<QLabel*>(Ctrl(IDC_GS_SCALE_TOP)))
        top->setText(QString("+%1 mV").arg(int(m_dScaleTop)));
    if (auto* bottom = qobject_cast<QLabel*>(Ctrl(IDC_GS_SCALE_BOTTOM)))
        bottom->setText(QString("%1 mV").arg(int(m_dScaleBottom)));
    CRect area = m_rcScaleArea;
    area.DeflateRect(1, 1, 1, 1);
    update(QRectOf(area));
    ApplyIonConfiguration();
    PlaceDisplays();
    // Cleared before the controls are refilled from the data, so that an earlier refusal no longer
    // blocks the chloride radios.
    m_pRefused = nullptr;
    UpdateData(false);
    update();
}

// Maps a potential linearly to a pixel column. On a bar 420 pixels wide from -100 to 100 mV, -75
// mV gives 420 * 25 / 200 = 52.5, cut to 52 pixels from the left end. A potential off the scale
// lands beyond the bar. The clamp keeps the conversion to int within range, and an infinite or
// undefined value falls on the left end.
int CSetupGoldman::ScaleX(double e) const {
    const CRect& s = m_rcScale;
    const double t = std::trunc(s.Width() * (e - m_dScaleBottom) / (m_dScaleTop - m_dScaleBottom));
    return s.left + int(std::isfinite(t) ? std::clamp(t, -1e6, 1e6) : 0.0);
}

void CSetupGoldman::PlaceDisplays() {
    if (!m_bInitialised) return;
    // The sevenths and quarters are the tick lengths that OnDraw uses, so a display starts where
    // its tick ends. A scale 70 pixels high puts the equilibrium displays 10 pixels below the bar
    // and the membrane potential 17 above it.
    const int mid = (m_rcScale.top + m_rcScale.bottom) / 2;
    const int below = mid + m_rcScale.Height() / 7, above = mid - m_rcScale.Height() / 4;
    CGoldmanData* d = GoldmanData();
    QFont bold = font();
    bold.setBold(true);
    // The labels are measured in the font that OnDraw paints them with. Another font here would
    // make the overlap test use the wrong widths.
    if (CVoltarisApp* app = VoltarisApp()) bold = app->m_fontBold;
    const QFontMetrics fm(bold);
    // Each equilibrium mark is its label, ending at the tick, and its display
    // below the tick's end. Left to right, a mark whose label or display would
    // cover what is placed already (another mark, a scale end's label) drops
    // a row, its label then beside its display: equal or close potentials
    // stay readable.
    struct Mark {
        int id, label;
        double e;
        const char* text;
    };
    // The second value indexes both m_rcEqLabel and the drawn flags. The order Na, K, Cl must also
    // match the marks table in OnDraw, or labels would be painted at another ion's place.
    const Mark marks[] = {{IDC_GS_E_NA, 0, m_dENa, "Na Eq "},
                          {IDC_GS_E_K, 1, m_dEK, "K Eq "},
                          {IDC_GS_E_CL, 2, m_dECl, "Cl Eq "}};
    // Emptied first, so that an ion hidden since the last call leaves no old rectangle for OnDraw.
    for (QRect& r : m_rcEqLabel)
        r = QRect();
    std::vector<std::pair<int, const Mark*>> shown;
    // Tests isHidden and not isVisible, because a child of a window that isn't on screen yet is
    // not visible either, and the first placement would then skip every mark.
    for (const Mark& m : marks)
        if (QWidget* w = Ctrl(m.id); w && !w->isHidden()) shown.emplace_back(ScaleX(m.e), &m);
    // Stable, so marks on the same pixel keep the table's order, and Na takes the upper row before
    // K and Cl.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QRect> taken;
    for (int id : {IDC_GS_SCALE_TOP, IDC_GS_SCALE_BOTTOM})
        if (QWidget* w = Ctrl(id); w && !w->isHidden()) taken.push_back(w->geometry());
    const bool drawn[3] = {d && d->m_bIncludeNa && d->m_bShow[GOLDMAN_SHOW_E_NA],
                           d && d->m_bShow[GOLDMAN_SHOW_E_K],
                           d && d->m_bIncludeCl && d->m_bShow[GOLDMAN_SHOW_E_CL]};
    // An empty label counts as clear: a mark without a label needs room for its display alone.
    const auto clear = [&taken](const QRect& r) {
        return r.isEmpty() || std::none_of(taken.begin(), taken.end(),
                                           [&r](const QRect& t) { return t.intersects(r); });
    };
    constexpr int kRows = 4;
    for (const auto& [x, m] : shown) {
        QWidget* w = Ctrl(m->id);
        const int lw = fm.horizontalAdvance(m->text), lh = fm.height();
        QRect box, label;
        // Takes the first row where both display and label are free. Suppose two marks share a
        // column and displays are 20 pixels high. The first takes row 0, its label above and to
        // the left. The second collides there and moves to row 1, 21 pixels lower, with its label
        // centred beside it. If no row is free, the loop ends with the last row's rectangles, and
        // that overlap is accepted.
        for (int row = 0; row < kRows; ++row) {
            box = QRect(x, below + row * (w->height() + 1), w->width(), w->height());
            label = row == 0 ? QRect(x - lw, below - lh, lw, lh)
                             : QRect(x - lw, box.top() + (box.height() - lh) / 2, lw, lh);
            if (!drawn[m->label]) label = QRect();
            if (clear(box) && clear(label)) break;
        }
        w->move(box.topLeft());
        w->raise();
        // Recorded after the choice, so that marks further right avoid this one.
        taken.push_back(box);
        if (!label.isEmpty()) taken.push_back(label);
        m_rcEqLabel[m->label] = label;
    }
    // Sits 3 pixels right of the blue tick with its lower edge at the tick's upper end, while
    // OnDraw writes the caption to the left. It takes no part in the overlap search, which deals
    // with the area below the bar.
    if (QWidget* vm = Ctrl(IDC_GS_VM)) vm->move(ScaleX(m_dVm) + 3, above - vm->height());
}

// Works in two passes: whole groups by ion and temperature, then single items by the m_bShow
// flags. The second pass overrides the first, so the order can't be swapped.
void CSetupGoldman::ApplyIonConfiguration() {
    CGoldmanData* d = GoldmanData();
    if (!d) return;
    const bool cl = d->m_bIncludeCl, na = d->m_bIncludeNa, temp = d->m_bShowTemperatureGroup;
    const BOOL* show = d->m_bShow;
    for (int id : {IDC_GS_CL_LABEL, IDC_GS_CL_OUT, IDC_GS_CL_IN, IDC_GS_PCL_LABEL, IDC_GS_PCL,
                   IDC_GS_E_CL, IDC_GS_SPIN_PCL, IDC_GS_SPIN_CL_IN, IDC_GS_SPIN_CL_OUT,
                   IDC_GS_CL_GROUP, IDC_GS_REGULATED, IDC_GS_PASSIVE})
        ShowCtrl(id, cl);
    for (int id : {IDC_GS_NA_LABEL, IDC_GS_NA_OUT, IDC_GS_NA_IN, IDC_GS_PNA_LABEL, IDC_GS_PNA,
                   IDC_GS_E_NA, IDC_GS_SPIN_PNA, IDC_GS_SPIN_NA_IN, IDC_GS_SPIN_NA_OUT})
        ShowCtrl(id, na);
    for (int id :
         {IDC_GS_TEMP_LABEL, IDC_GS_THERMOMETER, IDC_GS_TEMPERATURE, IDC_GS_SPIN_TEMPERATURE})
        ShowCtrl(id, temp);
    // A field and its spin go together, so that no spin is left without the number it steps.
    const auto pair = [this](int edit, int spin, bool shown) {
        ShowCtrl(edit, shown);
        ShowCtrl(spin, shown);
    };
    ShowCtrl(IDC_GS_E_K, show[GOLDMAN_SHOW_E_K]);
    pair(IDC_GS_K_IN, IDC_GS_SPIN_K_IN, show[GOLDMAN_SHOW_K_IN]);
    pair(IDC_GS_K_OUT, IDC_GS_SPIN_K_OUT, show[GOLDMAN_SHOW_K_OUT]);
    pair(IDC_GS_PK, IDC_GS_SPIN_PK, show[GOLDMAN_SHOW_P_K]);
    // The single flags apply only while the ion takes part. Without this test a set flag would
    // bring back fields of an ion that the first pass has just hidden.
    if (cl) {
        pair(IDC_GS_CL_IN, IDC_GS_SPIN_CL_IN, show[GOLDMAN_SHOW_CL_IN]);
        pair(IDC_GS_CL_OUT, IDC_GS_SPIN_CL_OUT, show[GOLDMAN_SHOW_CL_OUT]);
        pair(IDC_GS_PCL, IDC_GS_SPIN_PCL, show[GOLDMAN_SHOW_P_CL]);
        ShowCtrl(IDC_GS_E_CL, show[GOLDMAN_SHOW_E_CL]);
    }
    if (na) {
        ShowCtrl(IDC_GS_E_NA, show[GOLDMAN_SHOW_E_NA]);
        pair(IDC_GS_NA_IN, IDC_GS_SPIN_NA_IN, show[GOLDMAN_SHOW_NA_IN]);
        pair(IDC_GS_NA_OUT, IDC_GS_SPIN_NA_OUT, show[GOLDMAN_SHOW_NA_OUT]);
        pair(IDC_GS_PNA, IDC_GS_SPIN_PNA, show[GOLDMAN_SHOW_P_NA]);
    }
    ShowCtrl(IDC_GS_VM, show[GOLDMAN_SHOW_VM]);
    // Can hide but not show: the field and its spin go, while the label and thermometer follow the
    // group.
    if (temp && !show[GOLDMAN_SHOW_TEMPERATURE])
        pair(IDC_GS_TEMPERATURE, IDC_GS_SPIN_TEMPERATURE, false);
}

// ---- the diagram ----

void CSetupGoldman::OnDraw(CDC* pDC) {
    CGoldmanData* d = GoldmanData();
    // Until OnInitialUpdate has taken the rectangles there is no geometry to draw with, so just
    // the base view draws.
    if (!d || !m_bInitialised) {
        CVoltarisBaseView::OnDraw(pDC);
        return;
    }
    DCSaver saved(pDC);
    pDC->SelectPen(LogPen{PS_SOLID, kWallPen, kBlack});
    pDC->SelectBrush(LogBrush{false, kCyan});

    // 1. The bath with its walls, the cell, the blocks, the electrode.
    pDC->FillSolidRect(QRectOf(m_rcBath), kCyan);
    // The walls rise above the solution, but end inside the form, below its
    // top edge.
    const int wallTop = std::max(m_rcBath.top - m_rcBath.Height() / 6, kWallTop);
    // With the bath as laid out, its top is at 18 form units and a sixth of its height is about
    // 18, which would put the walls at the form's edge. The lower limit kWallTop therefore
    // decides.
    pDC->Polyline({QPoint(m_rcBath.left, wallTop), QPoint(m_rcBath.left, m_rcBath.bottom),
                   QPoint(m_rcBath.right, m_rcBath.bottom), QPoint(m_rcBath.right, wallTop)});
    pDC->SelectPen(LogPen{PS_SOLID, 1, kBlack});
    pDC->SelectBrush(LogBrush{false, kGreen});
    pDC->Ellipse(m_rcCell.left, m_rcCell.top, m_rcCell.right, m_rcCell.bottom);
    // A hollow brush, because the concentration block encloses the cell drawn just before and a
    // filled rectangle would cover it.
    pDC->SelectBrush(LogBrush{true, 0});
    auto box = [pDC](const CRect& r) { pDC->Rectangle(r.left, r.top, r.right, r.bottom); };
    box(m_rcConcBlock);
    box(m_rcPermBlock);
    if (d->m_bShowTemperatureGroup) box(m_rcTempBlock);
    pDC->SelectBrush(LogBrush{false, kWhite});
    pDC->Ellipse(m_rcElectrode.left, m_rcElectrode.top, m_rcElectrode.right, m_rcElectrode.bottom);
    pDC->SelectPen(LogPen{PS_SOLID, 2, kBlack});
    const int leadX = (m_rcLead1.left + m_rcLead1.right) / 2,
              leadY = (m_rcLead2.top + m_rcLead2.bottom) / 2;
    // One line from the foot of the electrode down, left along the second lead, and down to the
    // level of the scale's top. The lead rectangles supply centre lines and a left end and are not
    // drawn themselves.
    pDC->Polyline({QPoint((m_rcElectrode.left + m_rcElectrode.right) / 2, m_rcElectrode.bottom),
                   QPoint(leadX, leadY), QPoint(m_rcLead2.left, leadY),
                   QPoint(m_rcLead2.left, m_rcScale.top)});

    QFont heading = font();
    heading.setBold(true);
    QFont bold = heading;
    if (CVoltarisApp* app = VoltarisApp()) heading = app->m_fontHeading, bold = app->m_fontBold;
    pDC->SelectFont(heading);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(kBlack);
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->TextOut(m_ptConcHeading.x, m_ptConcHeading.y, "Ion Concs   (mM)");
    if (d->m_bShowTemperatureGroup) pDC->TextOut(m_ptTempHeading.x, m_ptTempHeading.y, "Temp (C)");
    pDC->TextOut(m_ptPermHeading.x, m_ptPermHeading.y, "Relative permeability");

    // 2. The scale: a bar with end ticks and a tick at 0 mV.
    const CRect& s = m_rcScale;
    const int mid = (s.top + s.bottom) / 2;
    // The same fractions as in PlaceDisplays; change both together, or ticks and displays come
    // apart.
    const int down = s.Height() / 7, up = s.Height() / 4;
    pDC->SelectPen(LogPen{PS_SOLID, 1, kBlack});
    pDC->Polyline({QPoint(s.left, mid + down), QPoint(s.left, mid), QPoint(s.right, mid),
                   QPoint(s.right, mid + down)});
    // Not the middle of the bar when the ends differ: from -100 to 200 mV the zero tick stands a
    // third of the way along.
    const int zero = ScaleX(0.0);
    pDC->MoveTo(zero, mid);
    pDC->LineTo(zero, mid - up);

    // 3. The equilibrium potentials below the bar.
    pDC->SelectFont(bold);
    // From here on the text position is the lower right corner, so both the equilibrium labels and
    // the membrane caption end at their x. The trailing blank in each text keeps it off the tick.
    pDC->SetTextAlign(TA_RIGHT | TA_BOTTOM);
    const BOOL* show = d->m_bShow;
    const struct {
        bool shown;
        double e;
        const char* label;
    } marks[] = {{d->m_bIncludeNa && show[GOLDMAN_SHOW_E_NA], m_dENa, "Na Eq "},
                 {bool(show[GOLDMAN_SHOW_E_K]), m_dEK, "K Eq "},
                 {d->m_bIncludeCl && show[GOLDMAN_SHOW_E_CL], m_dECl, "Cl Eq "}};
    for (int i = 0; i < 3; ++i) {
        const auto& m = marks[i];
        if (!m.shown) continue;
        const int x = ScaleX(m.e);
        pDC->MoveTo(x, mid);
        pDC->LineTo(x, mid + down);
        // Placed with the displays, clear of the other marks.
        const QRect& r = m_rcEqLabel[i];
        if (r.isEmpty()) continue;
        // QRect's right() and bottom() name the last pixel inside, so one is added to reach the
        // edge that the text is aligned to.
        pDC->TextOut(r.right() + 1, r.bottom() + 1, m.label);
        // A label dropped below its tick hangs from it on a leader, down the
        // left edge of its display.
        if (r.top() > mid + down) {
            pDC->MoveTo(x, mid + down);
            pDC->LineTo(x, r.top() + r.height() / 2 + 1);
        }
    }

    // 4. The membrane potential above it.
    if (show[GOLDMAN_SHOW_VM]) {
        const int x = ScaleX(m_dVm);
        pDC->SelectPen(LogPen{PS_SOLID, 1, kBlue});
        pDC->MoveTo(x, mid);
        pDC->LineTo(x, mid - up);
        pDC->SetTextColor(kBlue);
        pDC->TextOut(x, mid - up, "Mem Pot ");
    }

    // 5. The annotations.
    CVoltarisBaseView::OnDraw(pDC);
}

void CSetupGoldman::contextMenuEvent(QContextMenuEvent* e) {
    ShowSetupMenu(e);
}
