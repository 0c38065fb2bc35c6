/*
 * Edits the patch model's parameters in a view with a scheme choice and four panels, of which the
 * one for the current scheme is shown. Each panel describes its edit lines in a table from
 * Fields(), which ties a control id and range to a CPatchData value and a flag saying whether it
 * is shown. Values travel from the data to the controls in RefreshFromData and return one field at
 * a time through OnFieldKillFocus. OnUpdate hands the current data object to the panels before
 * refreshing them, because a loaded document replaces it. Start is passed on to the Results view,
 * which carries out the run.
 */
#include "models/patch/SetupPatch.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <iterator>

#include "app/RunState.h"
#include "app/RunView.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "models/patch/PatchCartoons.h"
#include "platform/core/ReentryGuard.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FormTemplates.h"
#include "platform/ui/MdiFrame.h"

namespace {
QRect Dlu(int x, int y, int w, int h) {
    return QRect(2 * x, 2 * y, 2 * w, 2 * h);
}

} // namespace

// Returns the fixed tips followed by one generated tip for each rate field of the general model.
std::vector<std::pair<UINT, std::string>> SetupPatchTips() {
    std::vector<std::pair<UINT, std::string>> tips = {
        {IDC_PATCH_SETUP_START, "Click to start an experiment"},
        {IDC_PATCH_SCHEME_FIRST, "Select the simple channel model"},
        {IDC_PATCH_SCHEME_FIRST + 1, "Select the agonist-activated channel model"},
        {IDC_PATCH_SCHEME_FIRST + 2, "Select the antagonist-blocked channel model"},
        {IDC_PATCH_SCHEME_FIRST + 3, "Select the general 5-state channel model"},
        {IDC_PATCH_BETA, "Set the Shut -> Open transition rate constant"},
        {IDC_PATCH_ALPHA, "Set the Open -> Shut transition rate constant"},
        {IDC_PATCH_AGONIST_CONC, "Set the agonist concentration"},
        {IDC_PATCH_KPLUS, "Set the chemical association constant"},
        {IDC_PATCH_KMINUS, "Set the chemical dissociation constant (transition rate constant)"},
        {IDC_PATCH_ANTAGONIST_CONC, "Set the antagonist concentration"}};
    for (int i = 0; i < kPatchStates; ++i)
        for (int j = 0; j < kPatchExits; ++j) {
            char buf[64];
            // States count from 0 in the code and from 1 on screen. With single-digit states the
            // text takes 41 characters, well inside the buffer, and snprintf would cut a longer
            // one short.
            std::snprintf(buf, sizeof buf, "Enter the %d -> %d transition rate constant", i + 1,
                          PatchTarget(i, j) + 1);
            // The same id formula as in the CGeneralModelDlg constructor; the two must change
            // together or tips land on the wrong fields.
            tips.push_back({UINT(IDC_PATCH_RATE_FIRST + i * kPatchExits + j), buf});
        }
    return tips;
}

namespace {

// Falls back to Qt's default font when there is no application object, so a panel can be built
// without one.
QFont AppFont(int which) {
    CVoltarisApp* app = VoltarisApp();
    if (!app) return QFont();
    switch (which) {
    case 0:
        return app->m_fontTitle;
    case 1:
        return app->m_fontSymbol;
    default:
        return app->m_fontLargeSymbol;
    }
}

const char* const kUnitPerS = "(/s)";

// Every field of the panels takes 0 to the largest rate.
FieldSpec Rate(int id) {
    return {id, 0.0, kPatchMaxRate};
}
} // namespace

// ---- the panels ----

CPatchPanel::CPatchPanel(UINT nIDTemplate, QWidget* pParent)
    : CToolTipDialog(nIDTemplate, pParent) {
    // Makes the dialog an ordinary child widget, so that it sits inside the setup view instead of
    // opening as a window of its own.
    setWindowFlags(Qt::Widget);
}

bool CPatchPanel::OnInitDialog() {
    const bool r = CToolTipDialog::OnInitDialog();
    // Runs after the base class has initialised the dialog. The call is virtual, so the general
    // panel also sets up its open/shut buttons here.
    RefreshFromData();
    return r;
}

void CPatchPanel::AddTitle(const char* text, int id) {
    auto* l = SetControlID(new QLabel(text, this), id);
    l->setFont(AppFont(0));
    l->setGeometry(Dlu(4, 2, 220, 16));
}

void CPatchPanel::AddLabel(const char* text, int id, int x, int y, int w, bool symbol) {
    // Qt reads char text as UTF-8, which is why the Greek letters and the micro sign are passed as
    // byte pairs.
    auto* l = new QLabel(text, this);
    // An id of 0 means that nothing needs to find this label later, so none is set.
    if (id) SetControlID(l, id);
    if (symbol) {
        QFont f = AppFont(1);
        l->setFont(f);
    }
    l->setGeometry(Dlu(x, y, w, 10));
}

void CPatchPanel::AddArrows(int id, int x, int y) {
    // The down and the up arrow of the symbol font.
    auto* l = SetControlID(new QLabel(QString(QChar(0x2193)) + QChar(0x2191), this), id);
    // Font 2 is the large symbol font; AddLabel uses the ordinary one.
    QFont f = AppFont(2);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(Dlu(x, y, 24, 26));
}

// Gives every field the same 40-unit width. The general panel needs narrower ones and resizes them
// after this call.
QLineEdit* CPatchPanel::AddField(int id, int x, int y) {
    auto* e = SetControlID(new QLineEdit(this), id);
    e->setGeometry(Dlu(x, y, 40, 12));
    QPalette p = e->palette();
    p.setColor(QPalette::Text, Qt::red);
    p.setColor(QPalette::Base, Qt::white);
    e->setPalette(p);
    return e;
}

void CPatchPanel::AddPicture(UINT bitmap, int id, int x, int y, const char* caption, int cx,
                             int cy) {
    auto* pic = SetControlID(new QLabel(this), id);
    pic->setPixmap(QPixmap::fromImage(PatchStatePicture(bitmap)));
    // The position is in dialog units, doubled by hand, but the size is already in pixels, so Dlu
    // would be wrong here: x 256 becomes 512 while the width stays 72.
    pic->setGeometry(2 * x, 2 * y, 72, 60);
    pic->setProperty("bitmapId", bitmap);
    auto* l = new QLabel(caption, this);
    l->setAlignment(Qt::AlignCenter);
    // The caption has its own position, and its height of 20 units leaves room for the two-line
    // captions.
    l->setGeometry(Dlu(cx, cy, 70, 20));
}

// Entry i of the table uses m_dValue[i], so the order of a table also fixes the order of the
// stored values. The same loop serves both directions, as `pDX` decides which way the values go.
void CPatchPanel::DoDataExchange(CDataExchange* pDX) {
    int n = 0;
    const Field* f = Fields(&n);
    for (int i = 0; i < n; ++i)
        ExchangeField(pDX, f[i], m_dValue[i]);
}

// Copies the model into m_dValue, sets each field's visibility from its flag, and only then writes
// the values to the controls. Without data the old values stay and every field is shown.
void CPatchPanel::ShowFields() {
    int n = 0;
    const Field* f = Fields(&n);
    for (int i = 0; i < n; ++i) {
        if (m_pData) m_dValue[i] = f[i].get(*m_pData);
        if (QWidget* w = GetControl(f[i].id)) {
            const bool shown = !m_pData || m_pData->Shown(f[i].shownFlag);
            // Keeps a field that reappears from taking the activation.
            if (shown) w->setAttribute(Qt::WA_ShowWithoutActivating);
            w->setVisible(shown);
        }
    }
    UpdateData(false);
}

// Stores one field when the focus leaves it. It returns false when the entry is refused, with the
// offending control in `pRefused`; true also covers the case where there is nothing to store.
bool CPatchPanel::OnFieldKillFocus(int nID, QWidget** pRefused) {
    if (pRefused) *pRefused = nullptr;
    // An exchange can itself move the focus, for instance by showing a message, and so lead back
    // here. The flag lets such a nested call pass without starting a second exchange.
    if (m_bExchanging || !m_pData) return true;
    ReentryGuard exchanging(m_bExchanging);
    // Reads the whole panel, not just the field left, so a bad entry in another field also causes
    // a refusal.
    CDataExchange dx(this, true);
    DoDataExchange(&dx);
    if (dx.Failed()) {
        if (pRefused) *pRefused = dx.LastControl();
        return false;
    }
    int n = 0;
    const Field* f = Fields(&n);
    for (int i = 0; i < n; ++i)
        if (f[i].id == nID && f[i].get(*m_pData) != m_dValue[i]) {
            // Only the field that was left is written, and only if it differs from the model:
            // tabbing through a field that holds 20 does not mark the document as modified, while
            // changing it to 25 does.
            f[i].set(*m_pData, m_dValue[i]);
            if (m_pData->m_pDoc) m_pData->m_pDoc->SetModifiedFlag();
        }
    return true;
}

// Simple.
CSimpleModelDlg::CSimpleModelDlg(QWidget* pParent) : CPatchPanel(106, pParent) {
    AddTitle("Simple Model", 131);
    AddPicture(181, 115, 256, 12, "Channel shut", 117, 22);
    AddArrows(110, 140, 36);
    AddLabel("\xce\xb2 =", 108, 58, 46, 18, true);
    // The beta and alpha ids recur in the agonist and antagonist panels, so a field must be looked
    // up within its panel and not across the view.
    AddField(IDC_PATCH_BETA, 78, 45);
    AddLabel(kUnitPerS, 0, 120, 47, 18);
    AddLabel("\xce\xb1 =", 109, 168, 46, 18, true);
    AddField(IDC_PATCH_ALPHA, 188, 45);
    AddLabel(kUnitPerS, 0, 230, 47, 18);
    AddPicture(182, 118, 256, 58, "Channel open", 117, 64);
    // The size is doubled like the positions: 592 by 184 pixels.
    setFixedSize(Dlu(0, 0, 296, 92).size());
}

// The table is static, so the returned pointer stays valid and all instances share it. Both rates
// carry the same flag and so appear or vanish together.
const CPatchPanel::Field* CSimpleModelDlg::Fields(int* pCount) const {
    static const Field f[] = {
        {{Rate(IDC_PATCH_BETA), &CPatchData::m_dSimpleBeta}, PATCH_SHOW_SIMPLE_KINETICS},
        {{Rate(IDC_PATCH_ALPHA), &CPatchData::m_dSimpleAlpha}, PATCH_SHOW_SIMPLE_KINETICS}};
    *pCount = int(std::size(f));
    return f;
}

void CSimpleModelDlg::RefreshFromData() {
    ShowFields();
}

// Agonist.
CAgonistDlg::CAgonistDlg(QWidget* pParent) : CPatchPanel(101, pParent) {
    AddTitle("Agonist Model", 117);
    AddLabel("Agonist conc:", 0, 4, 22, 60);
    AddField(IDC_PATCH_AGONIST_CONC, 66, 21);
    AddLabel("(\xc2\xb5M)", 0, 108, 23, 24);
    AddPicture(185, 115, 256, 16, "Agonist free\nChannel shut", 117, 28);
    // Each pair of arrows stands between two state pictures, with the rates for that step on the
    // same row.
    AddArrows(110, 140, 46);
    AddLabel("k+ =", 0, 56, 56, 20);
    AddField(IDC_PATCH_KPLUS, 78, 55);
    AddLabel("(/\xc2\xb5M/s)", 0, 120, 57, 28);
    AddLabel("k- =", 0, 166, 56, 20);
    AddField(IDC_PATCH_KMINUS, 188, 55);
    AddLabel(kUnitPerS, 0, 230, 57, 18);
    AddPicture(184, 118, 256, 64, "Agonist bound\nChannel shut", 117, 72);
    AddArrows(111, 140, 90);
    AddLabel("\xce\xb2 =", 108, 58, 100, 18, true);
    AddField(IDC_PATCH_BETA, 78, 99);
    AddLabel(kUnitPerS, 0, 120, 101, 18);
    AddLabel("\xce\xb1 =", 109, 168, 100, 18, true);
    AddField(IDC_PATCH_ALPHA, 188, 99);
    AddLabel(kUnitPerS, 0, 230, 101, 18);
    AddPicture(183, 119, 256, 110, "Agonist bound\nChannel open", 117, 116);
    setFixedSize(Dlu(0, 0, 296, 142).size());
}

// The concentration has a flag of its own, so it can stay visible while the four rate constants
// are hidden, or the other way round.
const CPatchPanel::Field* CAgonistDlg::Fields(int* pCount) const {
    static const Field f[] = {
        {{Rate(IDC_PATCH_AGONIST_CONC), &CPatchData::m_dAgonistConc}, PATCH_SHOW_AGONIST_CONC},
        {{Rate(IDC_PATCH_KPLUS), &CPatchData::m_dAgonistKPlus}, PATCH_SHOW_AGONIST_KINETICS},
        {{Rate(IDC_PATCH_KMINUS), &CPatchData::m_dAgonistKMinus}, PATCH_SHOW_AGONIST_KINETICS},
        {{Rate(IDC_PATCH_BETA), &CPatchData::m_dAgonistBeta}, PATCH_SHOW_AGONIST_KINETICS},
        {{Rate(IDC_PATCH_ALPHA), &CPatchData::m_dAgonistAlpha}, PATCH_SHOW_AGONIST_KINETICS}};
    *pCount = int(std::size(f));
    return f;
}

void CAgonistDlg::RefreshFromData() {
    ShowFields();
}

// Antagonist.
CAntagonistDlg::CAntagonistDlg(QWidget* pParent) : CPatchPanel(104, pParent) {
    AddTitle("Antagonist Model", 133);
    AddLabel("Antagonist conc:", 0, 4, 22, 70);
    AddField(IDC_PATCH_ANTAGONIST_CONC, 76, 21);
    AddLabel("(\xc2\xb5M)", 0, 118, 23, 24);
    AddPicture(188, 115, 256, 16, "Antagonist free\nChannel shut", 117, 28);
    AddArrows(110, 140, 46);
    // The opening step comes first here and the binding step below it, the reverse of the agonist
    // panel, since this scheme's captions show the antagonist bound to a channel that was open.
    AddLabel("\xce\xb2 =", 108, 58, 56, 18, true);
    AddField(IDC_PATCH_BETA, 78, 55);
    AddLabel(kUnitPerS, 0, 120, 57, 18);
    AddLabel("\xce\xb1 =", 109, 168, 56, 18, true);
    AddField(IDC_PATCH_ALPHA, 188, 55);
    AddLabel(kUnitPerS, 0, 230, 57, 18);
    AddPicture(187, 118, 256, 64, "Antagonist free\nChannel open", 117, 72);
    AddArrows(111, 140, 90);
    AddLabel("k+ =", 0, 56, 100, 20);
    AddField(IDC_PATCH_KPLUS, 78, 99);
    AddLabel("(/\xc2\xb5M/s)", 0, 120, 101, 28);
    AddLabel("k- =", 0, 166, 100, 20);
    AddField(IDC_PATCH_KMINUS, 188, 99);
    AddLabel(kUnitPerS, 0, 230, 101, 18);
    AddPicture(186, 119, 256, 110, "Antagonist bound\nChannel blocked", 117, 116);
    setFixedSize(Dlu(0, 0, 296, 142).size());
}

// The ids match those of the agonist panel, but the members are the antagonist's own, so switching
// between schemes does not carry rates over.
const CPatchPanel::Field* CAntagonistDlg::Fields(int* pCount) const {
    static const Field f[] = {
        {{Rate(IDC_PATCH_ANTAGONIST_CONC), &CPatchData::m_dAntagonistConc},
         PATCH_SHOW_ANTAGONIST_CONC},
        {{Rate(IDC_PATCH_BETA), &CPatchData::m_dAntagonistBeta}, PATCH_SHOW_ANTAGONIST_KINETICS},
        {{Rate(IDC_PATCH_ALPHA), &CPatchData::m_dAntagonistAlpha}, PATCH_SHOW_ANTAGONIST_KINETICS},
        {{Rate(IDC_PATCH_KPLUS), &CPatchData::m_dAntagonistKPlus}, PATCH_SHOW_ANTAGONIST_KINETICS},
        {{Rate(IDC_PATCH_KMINUS), &CPatchData::m_dAntagonistKMinus},
         PATCH_SHOW_ANTAGONIST_KINETICS}};
    *pCount = int(std::size(f));
    return f;
}

void CAntagonistDlg::RefreshFromData() {
    ShowFields();
}

// General.

CGeneralModelDlg::CGeneralModelDlg(QWidget* pParent) : CPatchPanel(105, pParent) {
    AddTitle("General 5-State Model", 117);
    auto* group = new QGroupBox("Transition Rate Constants (/s)", this);
    group->setGeometry(Dlu(4, 20, 240, 100));
    // One column per target state, 38 units apart from x 50. The fields below use the same formula
    // to line up with these headings.
    for (int j = 0; j < kPatchStates; ++j)
        AddLabel(("To state " + std::to_string(j + 1)).c_str(), 0, 50 + 38 * j, 32, 38);
    for (int i = 0; i < kPatchStates; ++i) {
        AddLabel(("From state " + std::to_string(i + 1)).c_str(), 0, 8, 46 + 14 * i, 42);
        for (int j = 0; j < kPatchExits; ++j) {
            // The id counts a state's exits, but the column follows the state the exit leads to.
            // For `to` equal to 2 the field lands at x 126, under "To state 3", and columns the
            // state has no exit to stay empty.
            const int to = PatchTarget(i, j);
            QLineEdit* e =
                AddField(IDC_PATCH_RATE_FIRST + i * kPatchExits + j, 50 + 38 * to, 45 + 14 * i);
            // Narrows the field from 40 to 34 units, so that neighbours fit the 38-unit columns
            // without touching.
            e->setGeometry(Dlu(50 + 38 * to, 45 + 14 * i, 34, 12));
        }
        // Each state's pair in a box of its own, so the pairs are independent.
        auto* pair = new QWidget(this);
        pair->setGeometry(Dlu(248, 45 + 14 * i, 112, 12));
        auto* open =
            SetControlID(new QRadioButton("Conductance open", pair), IDC_PATCH_OPEN_FIRST + 2 * i);
        // Each state takes two consecutive ids, open before shut: the third state, i = 2, has
        // offsets 4 and 5. DoDataExchange and OnOpenShutClicked count on this order.
        auto* shut = SetControlID(new QRadioButton("shut", pair), IDC_PATCH_OPEN_FIRST + 2 * i + 1);
        open->setGeometry(Dlu(0, 0, 80, 12));
        shut->setGeometry(Dlu(82, 0, 30, 12));
        for (QRadioButton* b : {open, shut})
            connect(b, &QRadioButton::clicked, this, [this] { OnOpenShutClicked(); });
    }
    setFixedSize(Dlu(0, 0, 364, 126).size());
}

// The rates row by row: state i's exit j.
const CPatchPanel::Field* CGeneralModelDlg::Fields(int* pCount) const {
    // Built once, on the first call, and not changed afterwards, so the pointer from data() stays
    // valid.
    static const std::vector<Field> f = [] {
        std::vector<Field> rates;
        for (int k = 0; k < kPatchStates * kPatchExits; ++k)
            rates.push_back({{Rate(IDC_PATCH_RATE_FIRST + k),
                              [k](CPatchData& d) -> double& {
                                  // Turns the running number back into row and column: k =
                                  // kPatchExits is the first exit of the second state. `k` is
                                  // captured by value because each accessor must keep its own.
                                  return d.m_dGeneralRate[k / kPatchExits][k % kPatchExits];
                              }},
                             PATCH_SHOW_GENERAL_KINETICS});
        return rates;
    }();
    *pCount = int(f.size());
    return f.data();
}

void CGeneralModelDlg::DoDataExchange(CDataExchange* pDX) {
    // The base class exchanges the rates; the loop adds one radio index per state, where 0 is the
    // open button and 1 the shut one.
    CPatchPanel::DoDataExchange(pDX);
    for (int i = 0; i < kPatchStates; ++i)
        DDX_Radio(pDX, IDC_PATCH_OPEN_FIRST + 2 * i, m_nOpenRadio[i]);
}

// Does the work of ShowFields itself because two flags apply here: one for the rates and one for
// the open/shut choices, so either group can be hidden alone.
void CGeneralModelDlg::RefreshFromData() {
    const bool kinetics = !m_pData || m_pData->Shown(PATCH_SHOW_GENERAL_KINETICS);
    const bool states = !m_pData || m_pData->Shown(PATCH_SHOW_GENERAL_STATES);
    int n = 0;
    const Field* f = Fields(&n);
    for (int k = 0; k < n; ++k) {
        if (m_pData) m_dValue[k] = f[k].get(*m_pData);
        if (QWidget* w = GetControl(f[k].id)) w->setVisible(kinetics);
    }
    for (int i = 0; i < 2 * kPatchStates; ++i)
        if (QWidget* w = GetControl(IDC_PATCH_OPEN_FIRST + i)) w->setVisible(states);
    // The radio index runs opposite to the model's flag: m_nOpen equal to 1 selects button 0,
    // open, and any other value selects button 1, shut.
    for (int i = 0; i < kPatchStates; ++i)
        if (m_pData) m_nOpenRadio[i] = m_pData->m_nOpen[i] == 1 ? 0 : 1;
    UpdateData(false);
}

void CGeneralModelDlg::OnOpenShutClicked() {
    if (!m_pData || m_bExchanging) return;
    // Held for the rest of the function, so a field losing focus during the exchange does not
    // start another one.
    ReentryGuard exchanging(m_bExchanging);
    UpdateData(true);
    for (int i = 0; i < kPatchStates; ++i) {
        auto* open = GetControlAs<QRadioButton>(IDC_PATCH_OPEN_FIRST + 2 * i);
        // Taken from the buttons themselves. The radio index is then brought into line, so the
        // next UpdateData(false) shows the same choice.
        m_pData->m_nOpen[i] = open && open->isChecked() ? 1 : 0;
        m_nOpenRadio[i] = m_pData->m_nOpen[i] ? 0 : 1;
    }
    if (m_pData->m_pDoc) m_pData->m_pDoc->SetModifiedFlag();
}

// ---- the view ----

CSetupPatch::CSetupPatch() {
    setObjectName("setupView");
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 128, 128));
    setPalette(p);
    auto* start = SetControlID(new QPushButton("&Start", this), IDC_PATCH_SETUP_START);
    start->setGeometry(Dlu(6, 6, 44, 14));
    connect(start, &QPushButton::clicked, this, [this] { OnStart(); });
    m_pGroup = SetControlID(new QGroupBox("Model Type", this), IDC_PATCH_MODEL_GROUP);
    m_pGroup->setGeometry(Dlu(58, 1, 226, 26));
    const char* const names[4] = {"Simple", "Agonist", "Antagonist", "General"};
    const int x[4] = {64, 118, 172, 230};
    for (int i = 0; i < 4; ++i) {
        // The index is the id offset and also the scheme number given to OnScheme, so the button
        // order must match the scheme constants.
        m_pRadio[i] = SetControlID(new QRadioButton(names[i], this), IDC_PATCH_SCHEME_FIRST + i);
        m_pRadio[i]->setGeometry(Dlu(x[i], 12, i == 2 ? 56 : 50, 10));
        connect(m_pRadio[i], &QRadioButton::clicked, this, [this, i] { OnScheme(i); });
    }
    // Marks the spot where the panels go; OnInitialUpdate moves them there and deletes it.
    auto* placeholder = SetControlID(new QLabel(this), IDC_PATCH_PLACEHOLDER);
    placeholder->setGeometry(Dlu(4, 32, 10, 10));
    // Indexed by scheme constant, which lets OnUpdate pick the panel to show by comparing the
    // index with m_nScheme.
    m_pPanel[PATCH_SIMPLE] = new CSimpleModelDlg(this);
    m_pPanel[PATCH_AGONIST] = new CAgonistDlg(this);
    m_pPanel[PATCH_ANTAGONIST] = new CAntagonistDlg(this);
    m_pPanel[PATCH_GENERAL] = new CGeneralModelDlg(this);
    for (CPatchPanel* panel : m_pPanel) {
        // All panels start hidden, and OnUpdate shows the right one once data is available.
        panel->hide();
        for (QLineEdit* e : panel->findChildren<QLineEdit*>())
            StoreWhenLeft(e);
    }
    RegisterAsSetupView(MODEL_PATCH);
}

CSetupPatch::~CSetupPatch() = default;

CPatchData* CSetupPatch::PatchData() const {
    return dynamic_cast<CPatchData*>(Data());
}

void CSetupPatch::OnInitialUpdate() {
    // Must run only once, since the placeholder it looks up is deleted at the end.
    if (!m_bInitialised) {
        QWidget* placeholder = FindControl(this, IDC_PATCH_PLACEHOLDER);
        for (CPatchPanel* panel : m_pPanel) {
            // The data goes in first because OnInitDialog fills the fields from it.
            panel->SetData(PatchData());
            panel->OnInitDialog();
            // The placeholder is a plain label, which PositionAtControl does not find.
            if (placeholder) panel->move(placeholder->pos());
        }
        delete placeholder;
        // Kept for OnDraw, which fills this area behind the group: the box of 452 by 52 pixels
        // grows to 455 by 55.
        m_rcGroup = m_pGroup->geometry().adjusted(-1, -1, 2, 2);
        m_bInitialised = true;
    }
    if (FrameWnd* f = GetParentFrame()) f->setWindowTitle("Setup");
    CVoltarisBaseView::OnInitialUpdate();
    // Has to come after m_bInitialised is set, or OnUpdate would return at once and no panel would
    // appear.
    OnUpdate(nullptr, HINT_REFRESH, nullptr);
    FocusInPane(FindControl(this, IDC_PATCH_SETUP_START));
}

bool CSetupPatch::StoreField(int nID) {
    // The panel of the scheme shown, where the panels share the id.
    CPatchPanel* holder = nullptr;
    // Takes the first panel that has the id, then prefers one that is not hidden. With the
    // antagonist scheme shown, the beta field is first found in the simple panel and then replaced
    // by the antagonist's. isHidden() looks at the panel's own state, so this works even while the
    // whole view is not on screen.
    for (CPatchPanel* panel : m_pPanel)
        if (panel && FindControl(panel, nID) && (!holder || !panel->isHidden())) holder = panel;
    // An id that no panel has leaves nothing to store, which counts as success.
    if (!holder) return true;
    QWidget* refused = nullptr;
    const bool stored = holder->OnFieldKillFocus(nID, &refused);
    // Still showing what was refused: asked again whenever the pane is left.
    m_pRefused = stored ? nullptr : refused;
    return stored;
}

// The panels keep plain pointers to the data, so they must let go of them when it is released.
void CSetupPatch::OnDataReleased() {
    for (CPatchPanel* panel : m_pPanel)
        if (panel) panel->SetData(nullptr);
}

void CSetupPatch::OnActivateView(bool active) {
    if (active)
        if (CVoltarisApp* app = VoltarisApp()) app->m_nActivePane = 2;
}

void CSetupPatch::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_PATCH_SCHEME_FIRST, m_nSchemeRadio);
}

void CSetupPatch::OnUpdate(ViewBase*, long hint, void*) {
    // A hint that FollowRun takes is finished there, and the fields are not refilled.
    if (!m_bInitialised || FollowRun(hint)) return;
    CPatchData* d = PatchData();
    // A loaded document brings a fresh data object: the panels follow it.
    for (CPatchPanel* panel : m_pPanel) {
        // Done before the null test below, so that panels also drop the old object when no new one
        // has come.
        panel->SetData(d);
        panel->RefreshFromData();
    }
    // The refresh has just overwritten whatever text was refused.
    m_pRefused = nullptr;
    if (!d) return;
    // Hides only the choice of scheme; the panel of the current scheme is shown either way.
    const bool allow = d->m_bAllowChangeModel > 0;
    m_pGroup->setVisible(allow);
    for (QRadioButton* r : m_pRadio)
        r->setVisible(allow);
    m_nSchemeRadio = d->m_nScheme;
    for (int s = 0; s < 4; ++s) {
        if (s == d->m_nScheme) m_pPanel[s]->setAttribute(Qt::WA_ShowWithoutActivating);
        m_pPanel[s]->setVisible(s == d->m_nScheme);
    }
    // The General panel is wider than the pane opens: the pane scrolls to
    // its open/shut choices rather than cutting them off.
    setMinimumSize(FormExtent(this));
    // Only the scheme buttons are exchanged here, since the panels have already filled their own
    // fields.
    CDataExchange dx(this, false);
    DoDataExchange(&dx);
    update();
}

void CSetupPatch::OnDraw(CDC* pDC) {
    CPatchData* d = PatchData();
    CVoltarisApp* app = VoltarisApp();
    // The background is filled only when the scheme group can be shown, and before the base class
    // draws.
    if (d && d->m_bAllowChangeModel && app && pDC->Painter())
        pDC->Painter()->fillRect(m_rcGroup, app->m_formBrush);
    CVoltarisBaseView::OnDraw(pDC);
}

void CSetupPatch::OnScheme(int nScheme) {
    CPatchData* d = PatchData();
    if (!d) return;
    d->m_nScheme = nScheme;
    // The null sender leaves no view out: this one needs the refresh too, because its OnUpdate is
    // what switches the panels, while the Results view changes its cartoon.
    if (CDocument* doc = GetDocument()) doc->UpdateAllViews(nullptr, HINT_REFRESH);
}

void CSetupPatch::OnStart() {
    if (CVoltarisApp* app = VoltarisApp())
        if (CRunView* results = app->ResultsView(MODEL_PATCH)) results->ActivateAndRun();
}

// A refresh is enough to apply changed show flags, because OnUpdate has each panel work out its
// visibility again.
void CSetupPatch::ApplyViewConfiguration() {
    if (CDocument* doc = GetDocument()) doc->UpdateAllViews(nullptr, HINT_REFRESH);
}

// Registers a factory per panel class under the class name. The panels are made without a parent
// and without data, and in that state they show all their fields.
void RegisterSetupPatchForms() {
    FormTemplates::Register("CSimpleModelDlg", [] {
        return FormInstance::Of(std::make_unique<CSimpleModelDlg>(nullptr));
    });
    FormTemplates::Register(
        "CAgonistDlg", [] { return FormInstance::Of(std::make_unique<CAgonistDlg>(nullptr)); });
    FormTemplates::Register("CAntagonistDlg", [] {
        return FormInstance::Of(std::make_unique<CAntagonistDlg>(nullptr));
    });
    FormTemplates::Register("CGeneralModelDlg", [] {
        return FormInstance::Of(std::make_unique<CGeneralModelDlg>(nullptr));
    });
}
