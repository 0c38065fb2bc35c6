// The circuit editor in a whole application: the default circuit, snapping
// to the grid, symbol places and self-loops, deleting and adding neurons
// and connexions (never in a paused run), the stimulus and drug controls,
// retargeting, and the component palette with its drag and drop.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <random>

#include "models/network/ComponentPalette.h"
#include "models/network/NetworkDialogs.h"
#include "models/network/ResultsNetwork.h"
#include "models/network/SetupNetwork.h"
#include "platform/ui/DC.h"
#include "platform/ui/MouseLoop.h"
#include "platform/ui/OutsideChanges.h"
#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

// Queues the action to run once control is back in an event loop. A pick or drag in the editor
// runs its own loop inside the call that starts it, so that call returns only when the mouse is
// released or Escape is pressed. The tests therefore queue the ending events here first and then
// make the blocking call. Queued after it, they would never be sent.
void Later(std::function<void()> action) {
    QTimer::singleShot(0, std::move(action));
}

class NetworkEditorTest : public AppTest {
protected:
    // The fixed size keeps the pixel positions the tests click and read the same from run to run.
    // Editor() is checked here because the other helpers go through its pointer unchecked.
    void SetUp() override {
        AppTest::SetUp();
        Start({"/5"});
        ASSERT_NE(Editor(), nullptr);
        Main()->ActivateFrame(Doc()->SetupFrame());
        Editor()->resize(900, 700);
        Editor()->grab(); // one paint: the grid's line counts
    }
    CSetupNetwork* Editor() const {
        return dynamic_cast<CSetupNetwork*>(Doc()->SetupFrame()->GetActiveView());
    }
    CResultsNetwork* Results() const {
        return dynamic_cast<CResultsNetwork*>(Doc()->ResultsFrame()->GetActiveView());
    }
    CNetworkData* Data() const { return Editor()->NetData(); }
    // Gives the centre in the editor's own pixels, so it serves both for reading grabbed images
    // and as a mouse position.
    CPoint Centre(int n) const {
        CPoint c;
        Data()->Neuron(n)->GetCentre(&c);
        return c;
    }
    void ClickAt(CPoint p) { QTest::mouseClick(Editor(), Qt::LeftButton, {}, QPoint(p.x, p.y)); }
};

TEST_F(NetworkEditorTest, ANewNetworkShowsTwoJoinedNeuronsOneAndThreeSpacingsFromTheOrigin) {
    ASSERT_EQ(Data()->NeuronCount(), 2);
    const CPoint o = Editor()->GridOrigin();
    EXPECT_EQ(Centre(0), CPoint(o.x + 50, o.y + 50));
    EXPECT_EQ(Centre(1), CPoint(o.x + 150, o.y + 50));
    // X() is the left edge of the symbol's box and 9 is half its width, so the centre lies at 150
    // - 24 = 126 from the origin and the edge at 117.
    ASSERT_EQ(Data()->ConnexionCount(), 1);
    // The symbol of 1 -> 2 sits two base radii left of neuron 2, a diamond
    // in type a's cyan with its letter.
    EXPECT_EQ(Data()->Connexion(0)->X(), o.x + 150 - 24 - 9);
    const QImage shot = Editor()->grab().toImage();
    // Six pixels right of the symbol's centre is still inside the diamond but clear of the letter
    // in its middle.
    EXPECT_EQ(shot.pixel(o.x + 150 - 24 + 6, o.y + 50) & 0xFFFFFF, 0x00FFFFu);
    // Read off the centre of the neuron, so that its number does not hide the fill colour.
    EXPECT_EQ(shot.pixel(o.x + 50 + 5, o.y + 50 - 5) & 0xFFFFFF, 0xFFFF00u);
    EXPECT_EQ(Doc()->SetupFrame()->windowTitle(), "Setup");
}

TEST_F(NetworkEditorTest, PointsSnapToTheNearestGridLineButNeverToTheOrigin) {
    const CPoint o = Editor()->GridOrigin();
    // The offset goes to the nearest multiple of 50, but to no less than 50: 70 is 1.4 spacings
    // and gives 50, 80 is 1.6 and gives 100, 124 is 2.48 and gives 100. For 20 and 0 the nearest
    // line would be the origin itself, so they give 50.
    for (auto [dx, snapped] :
         {std::pair{30, 50}, {20, 50}, {70, 50}, {80, 100}, {0, 50}, {124, 100}})
        EXPECT_EQ(Editor()->Snap(CPoint(o.x + dx, o.y + 120)).x, o.x + snapped) << dx;
    EXPECT_EQ(Editor()->Snap(CPoint(o.x + 30, o.y + 26)).y, o.y + 50);
}

TEST_F(NetworkEditorTest, SymbolsStackAlongTheirLineAndSelfLoopsFanOut) {
    auto& net = *Data();
    // The default connexion goes first, so that the ones added below have the indexes 0 to 4 and
    // no other symbol takes a place in the stacks.
    net.m_Connexions.RemoveAll();
    // Three sources due left of neuron 0.
    net.Neuron(0)->SetCentre(500, 300);
    // The new neurons get the indexes 2, 3 and 4 at x = 300, 260 and 220. All share neuron 0's
    // row, so their lines coincide and the symbols have to stack.
    for (int i = 0; i < 3; ++i) {
        net.AddNeuron(300 - 40 * i, 300);
        net.AddConnexion(2 + i, 0);
    }
    net.AddConnexion(1, 1);
    net.AddConnexion(1, 1);
    // Symbols get their places while the editor is painted, so a paint has to come before the
    // positions are read.
    Editor()->grab();
    for (int i = 0; i < 3; ++i) {
        const CNetworkConnexion* c = net.Connexion(i);
        // Adding 9 turns the box edge into the centre: 476, 464 and 452 for the three symbols,
        // each 12 pixels further from the neuron.
        EXPECT_EQ(c->X() + 9, 500 - 24 - 12 * i) << i;
        EXPECT_EQ(c->Y() + 9, 300);
    }
    const CPoint s = Centre(1);
    // The first self-loop sits straight left of its neuron, the second an eighth of a turn
    // further, up and to the left. 24 x cos(0.7853975) is about 16.97, which after truncation puts
    // it 17 pixels left and 17 up.
    EXPECT_EQ(net.Connexion(3)->X() + 9, s.x - 24);
    EXPECT_EQ(net.Connexion(3)->Y() + 9, s.y);
    EXPECT_EQ(net.Connexion(4)->X() + 9, int(s.x - 24 * std::cos(0.7853975)));
    EXPECT_EQ(net.Connexion(4)->Y() + 9, int(s.y - 24 * std::sin(0.7853975)));
    // A second paint keeps the angles.
    const CRect before = net.Connexion(4)->Rect();
    Editor()->grab();
    EXPECT_EQ(net.Connexion(4)->Rect(), before);
}

TEST_F(NetworkEditorTest, WithoutTypePermissionTheSymbolsCarryNoLetter) {
    const CNetworkConnexion* c = Data()->Connexion(0);
    // Counts dark pixels in a patch 6 wide and 9 high about the symbol's centre. The cyan fill has
    // a grey value of 167 and black has 0, so the limit of 100 counts the letter and not the fill.
    // Each call grabs anew and so sees a flag changed since the last one.
    auto blackInSymbol = [&] {
        const QImage shot = Editor()->grab().toImage();
        int n = 0;
        for (int y = c->Y() + 5; y < c->Y() + 14; ++y)
            for (int x = c->X() + 6; x < c->X() + 12; ++x)
                n += qGray(shot.pixel(x, y)) < 100;
        return n;
    };
    EXPECT_GT(blackInSymbol(), 0);
    Data()->m_bAllowSynTypes = 0;
    EXPECT_EQ(blackInSymbol(), 0);
}

TEST_F(NetworkEditorTest, TheLastNeuronGoesOnlyThroughTheContextMenuAndADefaultOneReplacesIt) {
    // The answer has to be queued before the command, which asks its question and reads the answer
    // before Menu returns.
    dialogs.answers.push_back(IDOK);
    Menu(ID_NEURON_DELALL);
    ASSERT_EQ(Data()->NeuronCount(), 1);
    EXPECT_EQ(Data()->ConnexionCount(), 0);
    QAction* del = Main()->FindMenuAction(ID_NEURON_DEL);
    // Opening the menu brings its items' enabled states up to date; without it isEnabled could
    // report an earlier state.
    OpenMenuOf(del);
    EXPECT_FALSE(del->isEnabled());
    // Marks the neuron as not a default one. The count is 1 before and after the deletion, so only
    // the time constant going back to 5 shows that the neuron was replaced.
    Data()->Neuron(0)->m_dTauM = 9.0;
    // Stands in for a right click on neuron 0: the context menu's commands act on the kind and
    // index stored here.
    Editor()->m_nHitKind = 1;
    Editor()->m_nHitIndex = 0;
    Editor()->OnCmdMsg(ID_CTX_DELETE);
    ASSERT_EQ(Data()->NeuronCount(), 1);
    EXPECT_EQ(Data()->Neuron(0)->m_dTauM, 5.0);
}

TEST_F(NetworkEditorTest, DeleteAllSetsTheTargetsToOneInTheModelAndTheForm) {
    // The third neuron makes 3 a valid stimulus target and 2 a valid trace index. Stimulus targets
    // count from 1 and trace neurons from 0, so after the deletion 1 and 0 mean the same remaining
    // neuron.
    Data()->AddNeuron(400, 400);
    Data()->m_nStim1Neuron = 3;
    Data()->m_nStim2Neuron = 2;
    Data()->m_nTraceNeuron[1] = 2;
    dialogs.answers.push_back(IDOK);
    Menu(ID_NEURON_DELALL);
    EXPECT_EQ(Data()->m_nStim1Neuron, 1);
    EXPECT_EQ(Data()->m_nStim2Neuron, 1);
    EXPECT_EQ(Data()->m_nTraceNeuron[1], 0);
    // The model alone is not enough: a field left at 3 would go on showing a neuron that no longer
    // exists.
    EXPECT_EQ(qobject_cast<QLineEdit*>(FindControl(Editor(), IDC_NETS_TARGET1))->text(), "1");
    EXPECT_EQ(qobject_cast<QLineEdit*>(FindControl(Editor(), IDC_NETS_TARGET2))->text(), "1");
    EXPECT_EQ(dialogs.messages[0].toStdString(),
              "Are you sure that you want to delete all the neurons and connexions in the circuit, "
              "leaving just one "
              "default neuron?");
}

TEST_F(NetworkEditorTest, TheStimulusFieldsStoreMillisecondsAndRefuseOutOfRangeTargets) {
    auto* dur = qobject_cast<QLineEdit*>(FindControl(Editor(), IDC_NETS_DUR1));
    dur->setText("0.25");
    // setText does not emit editingFinished, so the test emits it to have the field stored. The
    // field is in seconds and the model in milliseconds: 0.25 becomes 250.
    emit dur->editingFinished();
    EXPECT_EQ(Data()->m_dStim1Dur, 250.0);
    auto* target = qobject_cast<QLineEdit*>(FindControl(Editor(), IDC_NETS_TARGET2));
    // One more than the two neurons of the circuit. The refusal must give the range and leave the
    // stored target at 1.
    target->setText("3");
    emit target->editingFinished();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "Please enter an integer between 1 and 2.");
    EXPECT_EQ(Data()->m_nStim2Neuron, 1);
}

TEST_F(NetworkEditorTest, HidingTheDrugsHidesTheBoxesAndTheirGroup) {
    {
        // The hook acts in place of the user when the dialog opens. The braces end its life before
        // the rest of the test goes on.
        ScopedModalHook hook([](CDialog& d) {
            qobject_cast<QCheckBox*>(d.GetControl(1201))->setChecked(false);
            d.OnOK();
            return IDOK;
        });
        Menu(ID_VIEW_CONFIGURE);
    }
    EXPECT_FALSE(Data()->m_bShowDrugs);
    for (int id = IDC_NETS_TTX; id < IDC_NETS_TTX + 6; ++id)
        EXPECT_FALSE(FindControl(Editor(), id)->isVisible());
    EXPECT_FALSE(FindControl(Editor(), IDC_NETS_DRUG_GROUP)->isVisible());
    // A drug check box is named after its drug and applies it.
    Data()->m_bShowDrugs = 1;
    // Writing to the model does not touch the controls; the refresh makes the editor show the
    // boxes again, and a hidden box could not be clicked.
    Doc()->UpdateAllViews(nullptr, HINT_REFRESH);
    auto* nem = qobject_cast<QCheckBox*>(FindControl(Editor(), IDC_NETS_DRUG1 + 2));
    EXPECT_EQ(nem->text(), "NEM");
    // Clicked near the left edge, on the box itself: a check box reacts only on its indicator and
    // text, and its middle may lie beyond a short name like this one.
    QTest::mouseClick(nem, Qt::LeftButton, {}, QPoint(5, nem->height() / 2));
    EXPECT_TRUE(Data()->m_bDrugApplied[2]);
    EXPECT_FALSE(qobject_cast<QCheckBox*>(FindControl(Editor(), IDC_NETS_DRUG1 + 3))->isEnabled());
}

TEST_F(NetworkEditorTest, AConnexionIsAddedBetweenAPickedPairWithItsTypesConductance) {
    const CPoint a = Centre(0), b = Centre(1);
    // Pressing on the source and releasing on the target makes the pair. Queued before the menu
    // command, because Menu does not return until the pick and the dialog after it are over.
    Later([this, a, b] {
        QTest::mousePress(Editor(), Qt::LeftButton, {}, QPoint(a.x, a.y));
        QTest::mouseRelease(Editor(), Qt::LeftButton, {}, QPoint(b.x, b.y));
    });
    ScopedModalHook hook([](CDialog& d) {
        qobject_cast<QLineEdit*>(d.GetControl(CSynapticConnexionDlg::IDC_DELAY))->setText("1.5");
        d.OnOK();
        return IDOK;
    });
    Menu(ID_CX_ADD);
    ASSERT_EQ(Data()->ConnexionCount(), 2);
    const CNetworkConnexion* c = Data()->Connexion(1);
    EXPECT_EQ(c->m_nFrom, 0);
    EXPECT_EQ(c->m_nTo, 1);
    EXPECT_EQ(c->m_dDelay, 1.5);
    // The conductance comes from the connexion's type, while the delay is the one typed in the
    // dialog.
    EXPECT_EQ(c->m_dCond, 0.5);
}

TEST_F(NetworkEditorTest, NothingIsAddedOrDeletedInAPausedRun) {
    QTest::mouseClick(qobject_cast<QPushButton*>(FindControl(Results(), IDC_RUN_START)),
                      Qt::LeftButton);
    // One step is taken before the pause, so that the run is really under way and not merely
    // started.
    Results()->IdleStep();
    Results()->OnStart(); // pause
    ASSERT_EQ(g_nRunState, RUN_PAUSED);
    for (UINT id : {ID_NEURON_ADD, ID_NEURON_DEL, ID_CX_ADD, ID_CX_DEL, ID_NEURON_MULTIADD}) {
        QAction* a = Main()->FindMenuAction(id);
        ASSERT_NE(a, nullptr) << id;
        OpenMenuOf(a);
        EXPECT_FALSE(a->isEnabled()) << id;
    }
    // Not by the palette's drop or the context menu either.
    CNetworkNeuronProps props;
    // These calls go past the disabled menu items, so the editor itself has to refuse them while
    // the run is paused.
    Editor()->AddNeuronAt(props, CPoint(300, 300));
    Editor()->m_nHitKind = 1;
    Editor()->m_nHitIndex = 0;
    Editor()->OnCmdMsg(ID_CTX_DELETE);
    EXPECT_EQ(Data()->NeuronCount(), 2);
    EXPECT_EQ(Data()->ConnexionCount(), 1);
    // The run state is global, so the run is ended here and not left paused.
    Results()->OnEnd();
}

TEST_F(NetworkEditorTest, ReleasingARetargetOverEmptySpaceKeepsTheTarget) {
    const CNetworkConnexion* c = Data()->Connexion(0);
    const QPoint symbol(c->X() + 9, c->Y() + 9);
    // Stands 100 pixels below neuron 0, away from the first release point, which is 200 below the
    // symbol and hits no neuron.
    Data()->AddNeuron(Centre(0).x, Centre(0).y + 100);
    Later([this, symbol] {
        QTest::mouseMove(Editor(), symbol + QPoint(0, 200));
        QTest::mouseRelease(Editor(), Qt::LeftButton, {}, symbol + QPoint(0, 200));
    });
    // Returns only when the queued release has ended the drag, so the target can be checked on the
    // next line.
    QTest::mousePress(Editor(), Qt::LeftButton, {}, symbol);
    EXPECT_EQ(c->m_nTo, 1);
    const CPoint third = Centre(2);
    Later([this, third] {
        QTest::mouseRelease(Editor(), Qt::LeftButton, {}, QPoint(third.x, third.y));
    });
    // The symbol is still where it was, because the first drag left the target unchanged.
    QTest::mousePress(Editor(), Qt::LeftButton, {}, symbol);
    EXPECT_EQ(c->m_nTo, 2);
}

TEST_F(NetworkEditorTest, ThePaletteRefusesDuplicatesAndADoubleClickedTypeArmsConnexionsAdd) {
    CComponentPalette* palette = Editor()->Palette();
    Menu(ID_SHOW_PALETTE);
    CNetworkNeuronProps props;
    Data()->Neuron(0)->CopyToProps(props);
    EXPECT_TRUE(palette->AddNeuronProps(props));
    // The same properties a second time are refused, which the return value tells.
    EXPECT_FALSE(palette->AddNeuronProps(props));
    // Both neurons match the item already there, so only spiking type a is added. The palette then
    // holds the neuron at 0 and type a at 1, and the electrical type added next gets index 2.
    palette->LoadAll(); // both neurons alike, type a
    EXPECT_EQ(palette->ItemCount(), 2);
    EXPECT_TRUE(palette->AddElectricalType(Data()->m_ElectricalTypes[1]));
    palette->OnDoubleClick(2);
    EXPECT_EQ(Data()->m_nDefaultKind, NET_ELECTRICAL);
    EXPECT_EQ(Data()->m_nDefaultType, 1);
    EXPECT_EQ(Data()->m_dDefaultDelay, 0.0);
    // The pick that follows: cancelled here with Escape.
    bool picked = false;
    // Records whether a pick was running before Escape is sent; without that, an unchanged
    // connexion count would also pass if no pick had ever begun.
    Later([this, &picked] {
        picked = MouseLoop::Active();
        QTest::keyClick(Editor(), Qt::Key_Escape);
    });
    // The armed pick starts from the event loop, which runs only during this wait. The local flag
    // the action writes to stays alive meanwhile.
    QTest::qWait(50);
    EXPECT_TRUE(picked);
    EXPECT_EQ(Data()->ConnexionCount(), 1);
}

TEST_F(NetworkEditorTest, ADropOfAPaletteNeuronAddsItAtThePointAndForeignDataDoesNothing) {
    CComponentPalette* palette = Editor()->Palette();
    CNetworkNeuronProps props;
    // Size and description differ from the default neuron, so the dropped neuron can be told from
    // one made with default values.
    props.m_dSize = 4.0;
    props.m_strDescription = "big";
    palette->AddNeuronProps(props);
    std::unique_ptr<QMimeData> data = palette->DragData(0);
    const CPoint o = Editor()->GridOrigin();
    EXPECT_TRUE(palette->Drop(data.get(), CPoint(o.x + 170, o.y + 240)));
    ASSERT_EQ(Data()->NeuronCount(), 3);
    EXPECT_EQ(Data()->Neuron(2)->m_strDescription, "big");
    // 170 is 3.4 spacings and snaps to 150; 240 is 4.8 and snaps to 250.
    EXPECT_EQ(Centre(2), CPoint(o.x + 150, o.y + 250)); // snapped
    // Text from another program, a stale item, another process: nothing.
    QMimeData text;
    text.setText("12345");
    EXPECT_FALSE(palette->Drop(&text, CPoint(o.x + 100, o.y + 100)));
    QMimeData stale;
    // The drag data holds the process number and an item number. Here the process is right but the
    // palette has no such item.
    stale.setData(CComponentPalette::kMimeType,
                  QByteArray::number(QCoreApplication::applicationPid()) + ":999");
    EXPECT_FALSE(palette->Drop(&stale, CPoint(o.x + 100, o.y + 100)));
    QMimeData other;
    // An item number means something only in the process that made it, so a different process
    // number must be refused whatever the item.
    other.setData(CComponentPalette::kMimeType,
                  QByteArray::number(QCoreApplication::applicationPid() + 1) + ":1");
    EXPECT_FALSE(palette->Drop(&other, CPoint(o.x + 100, o.y + 100)));
    EXPECT_EQ(Data()->NeuronCount(), 3);
}

// A connexion type dropped from the palette arms the pick as a command of the
// pane: a load from outside that comes before the pick has started waits for
// it as for any command picked before it, then for the pick itself, and once
// it has waited a second the status bar says what for. Escape ends the pick,
// the load runs and the status bar is as it was.
TEST_F(NetworkEditorTest, ALoadWaitingForAPaletteDropsPickSaysSoUntilThePickEnds) {
    const std::string path = Path("waiting.vtx");
    ASSERT_TRUE(Doc()->OnSaveDocument(path));
    // With the path cleared, an empty name means that the load has not run yet, and the saved path
    // means that it has.
    Doc()->SetPathName(std::string());
    auto* message = Main()->findChild<QLabel*>("statusMessage");
    ASSERT_NE(message, nullptr);
    const QString before = message->text();
    CComponentPalette* palette = Editor()->Palette();
    ASSERT_TRUE(palette->AddSpikingType(Data()->m_SpikingTypes[0]));
    std::unique_ptr<QMimeData> data = palette->DragData(palette->ItemCount() - 1);

    bool inPick = false, loadWaited = false, shown = false;
    qint64 waited = 0;
    QElapsedTimer clock;
    // Runs inside the pick and takes its readings before sending Escape, since the load may run as
    // soon as the pick ends. It posts itself again through a reference to this local, which must
    // therefore outlive the pick; the waits below see to that.
    std::function<void()> duringPick = [&] {
        // The pick starts from the event loop after the drop: looked for
        // again until it runs.
        if (!MouseLoop::Active()) return Later(duringPick);
        inPick = true;
        shown = QTest::qWaitFor([&] { return message->text().contains("pick"); }, 10000);
        waited = clock.elapsed();
        loadWaited = OutsideChanges::Waiting() == 1 && Doc()->GetPathName().empty();
        QTest::keyClick(Editor(), Qt::Key_Escape);
    };
    const CPoint o = Editor()->GridOrigin();
    EXPECT_TRUE(palette->Drop(data.get(), CPoint(o.x + 100, o.y + 150)));
    EXPECT_TRUE(Main()->HasPendingCommands()) << "the pick is not armed as a command";
    // Started before the hand-over, so the time measured is never shorter than the load's real
    // wait and the check against 1000 ms cannot fail by a rounding.
    clock.start();
    App()->HandOverDocument(path);
    EXPECT_EQ(message->text(), before) << "a fresh wait shows";
    Later(duringPick);
    // inPick is set before Escape is sent, so the end of the mouse loop is waited for as well. The
    // 15 seconds leave room for the 10 the inner wait may take.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inPick && !MouseLoop::Active(); }, 15000));
    EXPECT_TRUE(shown) << message->text().toStdString();
    EXPECT_GE(waited, 1000) << "shown before a second had passed";
    EXPECT_TRUE(loadWaited) << "the load ran during the pick";
    ASSERT_TRUE(QTest::qWaitFor([&] { return OutsideChanges::Waiting() == 0; }));
    EXPECT_EQ(Doc()->GetPathName(), path);
    EXPECT_EQ(message->text(), before);
}

// Repaints of part of the editor (a step's recolouring, a drag) leave on
// screen what drawing it whole gives. The circuit has stacked symbols,
// self-loops, neurons too small for their numbers and descriptions under
// the neurons; the editor and the Results view stand side by side.
class NetworkRepaintTest : public NetworkEditorTest {
protected:
    void SetUp() override {
        NetworkEditorTest::SetUp();
        // This setting is shared beyond the document, so its old value is kept and put back in
        // TearDown.
        m_bDescriptions = NetworkShared().bShowDescriptions;
        NetworkShared().bShowDescriptions = 1;
        Main()->resize(1800, 900);
        // The two frames meet at x = 1000 without overlapping, so neither hides a part of the
        // editor that is read from the window.
        Doc()->SetupFrame()->MoveWindow(QRect(0, 0, 1000, 820));
        Doc()->ResultsFrame()->MoveWindow(QRect(1000, 0, 780, 700));
        auto& net = *Data();
        // Connexions refer to neurons by index, so they go before the neurons they point to.
        net.m_Connexions.RemoveAll();
        net.m_Neurons.RemoveAll();
        const CPoint o = Editor()->GridOrigin();
        // Twelve columns and four rows. Currents from 18 to 30 make the potentials, and so the
        // colours, change differently from neuron to neuron. The size tests are taken in order:
        // neuron 31 meets both and becomes 0.01, too small for its number.
        for (int i = 0; i < 48; ++i) {
            CNetworkNeuron* n = net.AddNeuron(o.x + 50 + 60 * (i % 12), o.y + 50 + 70 * (i / 12));
            n->m_dConstCurrent = 18.0 + 3 * (i % 5);
            n->m_dSize = i % 9 == 4 ? 0.01 : i % 7 == 3 ? 3.0 : 1.0;
            n->m_strDescription = i % 2 ? "a rather long one" : "n";
        }
        // A fixed seed gives the same circuit in every run, so a difference found once can be
        // found again.
        std::mt19937 rng(11);
        const int kinds[3] = {NET_SPIKING, NET_NONSPIKING, NET_ELECTRICAL};
        for (int i = 0; i < 160; ++i) {
            net.SetDefaultConnexion(kinds[i % 3], i % 4, 1.0);
            net.AddConnexion(int(rng() % 48), int(rng() % 48));
        }
        // These use the default the loop above set last, spiking type 3 from i = 159. Neuron 7
        // gets at least three self-loops, and neuron 20, the one dragged later, at least three
        // incoming connexions whose symbols must move with it.
        for (int i = 0; i < 3; ++i)
            net.AddConnexion(7, 7), net.AddConnexion(i, 20);
        Editor()->update();
        QApplication::processEvents();
    }
    void TearDown() override {
        NetworkShared().bShowDescriptions = m_bDescriptions;
        NetworkEditorTest::TearDown();
    }
    // What the window shows (its backing store) against the editor drawn
    // whole, once the repaints asked for have come (the window's repaints
    // come a few milliseconds after they are asked for).
    int PixelsNotAsDrawnWhole() {
        QElapsedTimer waited;
        waited.start();
        int n = -1;
        // Looks every 10 ms until nothing differs or 3 seconds have passed, so a late repaint is
        // waited for but a lasting difference is still returned. The -1 for unequal sizes counts
        // as a difference too.
        do {
            QTest::qWait(10);
            n = CountDifferences();
        } while (n != 0 && waited.elapsed() < 3000);
        return n;
    }
    int CountDifferences() {
        QWidget* top = Editor()->window();
        const QPoint at = Editor()->mapTo(top, QPoint(0, 0));
        // Reads the pixels the window already shows and causes no repaint, whereas grab() on the
        // editor draws it afresh. Comparing the two finds areas that a partial repaint left out.
        // Both become RGB32 so that only colours are compared.
        const QImage shown =
            top->screen()
                ->grabWindow(top->winId(), at.x(), at.y(), Editor()->width(), Editor()->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        const QImage whole = Editor()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (shown.size() != whole.size()) return -1;
        int n = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                n += shown.pixel(x, y) != whole.pixel(x, y);
        return n;
    }
    BOOL m_bDescriptions = 0;
};

TEST_F(NetworkRepaintTest, AColouredRunLeavesTheEditorAsDrawnWhole) {
    // By potential, by strength, and both.
    for (auto [neuronsByID, synapsesByID] : {std::pair{0, 1}, {1, 0}, {0, 0}}) {
        Data()->m_bNeuronColourFromID = neuronsByID;
        Data()->m_bSynapseColourFromID = synapsesByID;
        Editor()->update(); // as the IDs menu does
        // Checked before the run as well, so that a later difference can be put down to the steps
        // and not to the switch of colouring.
        EXPECT_EQ(PixelsNotAsDrawnWhole(), 0);
        Results()->OnStart();
        // The same command starts, pauses and resumes a run, so each slice below is a pair of
        // these calls around its steps.
        Results()->OnStart(); // paused between slices, so that nothing steps while it paints
        ASSERT_EQ(g_nRunState, RUN_PAUSED);
        for (int slice = 0; slice < 6; ++slice) {
            Results()->OnStart();
            // Slices of 4, 7, 10, 13, 16 and 19 steps, 69 in all, so that repaints are checked
            // after both few and many changes of colour.
            for (int i = 0; i < 4 + 3 * slice; ++i)
                ASSERT_TRUE(Results()->IdleStep());
            Results()->OnStart();
            EXPECT_EQ(PixelsNotAsDrawnWhole(), 0) << neuronsByID << synapsesByID << " " << slice;
        }
        Results()->OnEnd();
        EXPECT_EQ(PixelsNotAsDrawnWhole(), 0) << neuronsByID << synapsesByID << " after the run";
    }
}

TEST_F(NetworkRepaintTest, ADraggedNeuronLeavesTheEditorAsDrawnWhole) {
    Data()->m_bNeuronColourFromID = 0; // shown at rest: one colour, unlike the ID's
    Editor()->update();
    for (bool snap : {true, false}) {
        Data()->m_bSnapToGrid = snap;
        const CPoint from = Centre(20);
        const QPoint grab(from.x + 2, from.y - 1);
        // With snapping on, 87 and 64 are both more than one spacing of 50, so the neuron must
        // reach another grid point. Without it, smaller and partly negative moves do.
        const QPoint to = grab + QPoint(snap ? 87 : 41, snap ? 64 : -23);
        std::vector<int> during;
        // A posted call, not a timer: repaints come through timers, which do
        // not fire inside a timer's own handler.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                // Four moves along the line to the end point, each compared while the button is
                // still down, so that what the neuron leaves behind is checked at every stage.
                for (int step = 1; step <= 4; ++step) {
                    QTest::mouseMove(Editor(), grab + (to - grab) * step / 4);
                    during.push_back(PixelsNotAsDrawnWhole()); // with the drag frame
                }
                QTest::mouseRelease(Editor(), Qt::LeftButton, {}, to);
            },
            Qt::QueuedConnection);
        QTest::mousePress(Editor(), Qt::LeftButton, {}, grab);
        // Four zeros also show that the queued moves ran inside the drag: had they not run before
        // the press returned, the vector would be empty.
        EXPECT_EQ(during, std::vector<int>(4, 0));
        // Without a real move the comparison below would pass with nothing tested.
        ASSERT_NE(Centre(20), from);
        EXPECT_EQ(PixelsNotAsDrawnWhole(), 0) << snap;
    }
}

} // namespace
} // namespace apptest
