// The base form view driven as a user would: annotations placed, dragged and
// edited with the mouse, printing to PDF in both modes, and old-file dispatch.
#include <QCheckBox>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QTimer>
#include <QtTest/QTest>

#include "app/Annotation.h"
#include "app/AnnotationDlg.h"
#include "app/LegacyWarningDlg.h"
#include "app/SerializeHelpers.h"
#include "framework/BaseView.h"
#include "platform/ui/MouseLoop.h"
#include "platform/ui/Printer.h"
#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

// Each test starts the application and sends Qt mouse and key events to a real view. Placing and
// dragging run a modal mouse loop inside the call that starts them, so the events that end the
// loop must be queued with Later beforehand. Dialogs opened on the way are answered by a
// ScopedModalHook.
class BaseViewTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Start();
        Doc()->m_bCheckBeforeClose = 0;
        App()->ActivatePane(2);
    }
    // The result is null when the frame's active view is of another class, which is why the first
    // test asserts it before use.
    CVoltarisBaseView* SetupView() const {
        return qobject_cast<CVoltarisBaseView*>(Doc()->SetupFrame()->GetActiveView());
    }
    // The list is looked up through the document on each call, so a test need not hold a pointer
    // to it across a reload.
    CAddInList* Notes() const { return Doc()->m_pData->m_pAnnotations.get(); }
    CAnnotation* At(int i) const { return dynamic_cast<CAnnotation*>(Notes()->GetAt(i)); }

    // Answers the Annotation dialog with `text` (and OK).
    ScopedModalHook AnswerAnnotation(const QString& text) {
        // The text is captured by value because the hook runs after this function has returned. It
        // answers dialogs for as long as the returned object lives, so callers keep it in a named
        // variable. OnOK is called before returning so that the dialog takes over what was typed.
        return ScopedModalHook([text](CDialog& d) {
            auto* edit = d.findChild<QPlainTextEdit*>();
            if (edit) edit->setPlainText(text);
            d.OnOK();
            return IDOK;
        });
    }
    // Runs `action` once the next modal mouse loop is waiting for input.
    static void Later(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }
};

TEST_F(BaseViewTest, PlaceDragEditAndReloadAnAnnotation) {
    CVoltarisBaseView* view = SetupView();
    ASSERT_NE(view, nullptr);
    {
        // The hook has to exist before the command runs: the click ends the placing loop and the
        // text dialog opens within the same RouteCommand call.
        auto hook = AnswerAnnotation("Axon");
        // The click is queued first because RouteCommand does not return until the annotation is
        // placed. Sent afterwards, it would never reach the loop.
        Later([view] { QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(200, 150)); });
        ASSERT_TRUE(Main()->RouteCommand(ID_ANNOTATION_ADD));
    }
    ASSERT_EQ(Notes()->GetSize(), 1);
    CAnnotation* a = At(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Text(), "Axon");
    // This is a copy of the rectangle before the drag, so the moved annotation can be compared
    // with it.
    const CRect r = a->Rect();
    ASSERT_GT(r.Width(), 0);
    // The hot spot is the middle of the text's bottom edge.
    EXPECT_EQ(r.left, 200 - r.Width() / 2);
    // The click at (200, 150) fixes the bottom edge at 150. With a width of 31, for example, the
    // left edge is 200 - 15 = 185.
    EXPECT_EQ(r.bottom, 150);
    EXPECT_TRUE(Doc()->IsModified());

    // Drag it by (30, 40).
    const QPoint grab(r.left + 2, r.top + 2);
    // Press starts the drag loop and returns only after the release, so the moves and the release
    // are queued before it. The release repeats the last position, and the shift is measured from
    // the grab point.
    Later([view, grab] {
        QTest::mouseMove(view, grab + QPoint(15, 20));
        QTest::mouseMove(view, grab + QPoint(30, 40));
        QTest::mouseRelease(view, Qt::LeftButton, {}, grab + QPoint(30, 40));
    });
    QTest::mousePress(view, Qt::LeftButton, {}, grab);
    EXPECT_EQ(At(0)->Rect().left, r.left + 30);
    EXPECT_EQ(At(0)->Rect().top, r.top + 40);
    EXPECT_EQ(view->findChild<FeedbackOverlay*>(), nullptr); // feedback gone

    // Edit by double click: new text, same place.
    {
        auto hook = AnswerAnnotation("Soma");
        // The grab point moved with the annotation, so the same offset of (30, 40) finds it again.
        QTest::mouseDClick(view, Qt::LeftButton, {}, grab + QPoint(30, 40));
    }
    EXPECT_EQ(At(0)->Text(), "Soma");
    // The rectangle is taken after the edit because the new text may have another width.
    const CRect placed = At(0)->Rect();

    // Save and reload: the same position to the pixel.
    SaveAs(Path("annotated.vtx"));
    Menu(ID_MODEL_GOLDMAN);
    // Qt carries out deleteLater only from an event loop. Flushing here gets rid of the closed
    // model's objects before the file is opened.
    FlushDeferredDeletes();
    ASSERT_TRUE(App()->OpenDocumentFile(Path("annotated.vtx")));
    ASSERT_EQ(Notes()->GetSize(), 1);
    EXPECT_EQ(At(0)->Text(), "Soma");
    EXPECT_EQ(At(0)->Rect(), placed);
}

TEST_F(BaseViewTest, EscapeOrTheRightButtonCancelsPlacing) {
    CVoltarisBaseView* view = SetupView();
    for (int right = 0; right < 2; ++right) {
        // Were the dialog to open, this answer would add an annotation called "Nothing". An empty
        // list therefore shows that cancelling came before the dialog.
        auto hook = AnswerAnnotation("Nothing");
        // The first pass, with right at 0, presses Escape and the second clicks the right button.
        // The value is captured by copy, since the action runs later.
        Later([view, right] {
            if (right)
                QTest::mouseClick(view, Qt::RightButton, {}, QPoint(50, 50));
            else
                QTest::keyClick(view, Qt::Key_Escape);
        });
        Main()->RouteCommand(ID_ANNOTATION_ADD);
        EXPECT_EQ(Notes()->GetSize(), 0);
    }
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(BaseViewTest, CommandsFollowThePermissionAndTheList) {
    // The update is routed through the main window, so the answer includes whatever handler on the
    // route decides it.
    auto state = [this](UINT id) {
        CmdUI ui(id);
        Main()->RouteUpdate(ui);
        return ui.m_enabled;
    };
    EXPECT_TRUE(state(ID_ANNOTATION_ADD));
    EXPECT_FALSE(state(ID_ANNOTATION_DEL));
    EXPECT_FALSE(state(ID_ANNOTATION_EDIT));
    Notes()->Add(new CAnnotation(nullptr, "x", DefaultAnnotationFont(), 0));
    EXPECT_TRUE(state(ID_ANNOTATION_DELALL));
    // The list still holds an annotation here, so the refusals that follow come from the
    // permission and not from an empty list.
    Doc()->m_pData->m_bAnnotationsAllowed = 0;
    EXPECT_FALSE(state(ID_ANNOTATION_ADD));
    EXPECT_FALSE(state(ID_ANNOTATION_DEL));

    // Not allowed: a double click edits nothing.
    int dialogs = 0;
    // The hook counts dialogs and cancels them, so an unexpected one fails the test instead of
    // blocking it.
    ScopedModalHook hook([&dialogs](CDialog& d) {
        ++dialogs;
        d.OnCancel();
        return IDCANCEL;
    });
    const CRect r = At(0)->Rect();
    QTest::mouseDClick(SetupView(), Qt::LeftButton, {}, QPoint(r.left + 1, r.top + 1));
    EXPECT_EQ(dialogs, 0);

    // The speed option is closed while a run is paused and opens again once it has ended. The
    // state is a global, so it is changed back here.
    g_nRunState = RUN_PAUSED;
    EXPECT_FALSE(state(ID_OPTIONS_SPEED));
    g_nRunState = RUN_ENDED;
    EXPECT_TRUE(state(ID_OPTIONS_SPEED));
}

TEST_F(BaseViewTest, ClearingTheTextDeletesTheAnnotation) {
    Notes()->Add(new CAnnotation(nullptr, "gone", DefaultAnnotationFont(), 0));
    Notes()->GetAt(0)->SetPosition(40, 40);
    auto hook = AnswerAnnotation("");
    // The point lies two pixels inside the corner set above, so it hits the text. Confirming the
    // dialog with empty text removes the annotation instead of keeping a blank one.
    QTest::mouseDClick(SetupView(), Qt::LeftButton, {}, QPoint(42, 42));
    EXPECT_EQ(Notes()->GetSize(), 0);
}

TEST_F(BaseViewTest, PrintsPictureAndTextToPdf) {
    DialogSeam seam;
    QString target;
    // The target is captured by reference, so assigning it before each print sends the next output
    // to another file.
    seam.printDialog = [&target](QPrinter* p) {
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(target);
        return true;
    };
    seam.messageBox = [](const QString&, const QString&, UINT) { return IDOK; };
    // The seam is a local object, so the former one is kept and put back before the function ends.
    DialogSeam* old = Dialogs::SetSeam(&seam);
    Notes()->Add(
        new CAnnotation(nullptr, "Printed label", DefaultAnnotationFont(), RGB(255, 0, 0)));
    Notes()->GetAt(0)->SetPosition(100, 100);

    target = Dir() + "/picture.pdf";
    SetupView()->OnFilePrint();
    // The first print used the picture mode; this switches the same view to text.
    Doc()->m_nSetupAsText = 1;
    target = Dir() + "/text.pdf";
    SetupView()->OnFilePrint();
    Dialogs::SetSeam(old);

    for (const char* name : {"/picture.pdf", "/text.pdf"}) {
        QFile f(Dir() + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QByteArray pdf = f.readAll();
        EXPECT_TRUE(pdf.startsWith("%PDF")) << name;
        EXPECT_NE(pdf.indexOf("/Type /Page"), -1) << name;
    }
    {
        QFile f(Dir() + "/picture.pdf");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_NE(f.readAll().indexOf("/Count 1"), -1); // the picture is one page
    }
}

// Print from Print options with the settings as they come, on A4 and letter
// in both orientations: no refusal, and the picture lies inside the
// printable area of the page, stored without lossy compression.
TEST_F(BaseViewTest, ResultsPrintsWithUntouchedDefaultsOnEveryPage) {
    // The pixel check needs the external pdftoppm tool. Without it the test still prints all four
    // pages and checks the messages and the image's encoding.
    const bool render = QProcess::execute("pdftoppm", {"-v"}) == 0;
    auto* results = qobject_cast<CVoltarisBaseView*>(Doc()->ResultsFrame()->GetActiveView());
    ASSERT_NE(results, nullptr);
    App()->ActivatePane(3);
    QString target;
    DialogSeam seam;
    std::vector<QString> messages;
    seam.printDialog = [&target](QPrinter* p) {
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(target);
        return true;
    };
    seam.messageBox = [&](const QString& text, const QString&, UINT) {
        messages.push_back(text);
        return IDOK;
    };
    DialogSeam* old = Dialogs::SetSeam(&seam);
    for (const auto paper : {QPageSize::A4, QPageSize::Letter}) {
        for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
            const std::string name =
                QPageSize(paper).name().toStdString() + (orientation ? " landscape" : " portrait");
            SCOPED_TRACE(name);
            // This printer is shared by the application, so the paper and orientation set here are
            // what the print options start from. It is read again below for the printable area.
            QPrinter* printer = ApplicationPrinter();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setPageSize(QPageSize(paper));
            printer->setPageOrientation(orientation);
            target = Dir() + QString("/print-%1-%2.pdf").arg(int(paper)).arg(int(orientation));
            // Messages are dropped for each page format, so a refusal is reported under the format
            // that caused it.
            messages.clear();
            {
                // Printing happens inside the click, while the dialog is still open. Cancelling
                // afterwards only closes it.
                ScopedModalHook hook([](CDialog& d) {
                    QTest::mouseClick(d.GetControl(4), Qt::LeftButton); // Print
                    d.OnCancel();
                    return IDCANCEL;
                });
                results->OnPrintOptions();
            }
            EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0].toStdString());
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray pdf = f.readAll();
            EXPECT_NE(pdf.indexOf("/Subtype /Image"), -1);
            // DCTDecode is the PDF filter for JPEG data. Its absence, together with an image being
            // present, shows that the picture was stored without that lossy compression.
            EXPECT_EQ(pdf.indexOf("/DCTDecode"), -1);
            if (!render) continue;
            // The page at 20 pixels per inch: where its dark pixels lie.
            const int dpi = 20;
            // The tool adds the page number and suffix to the output name, hence "-1.pgm" below.
            // At 20 pixels per inch an A4 page is about 165 by 234 pixels, small enough to scan
            // pixel by pixel.
            ASSERT_EQ(QProcess::execute("pdftoppm",
                                        {"-r", QString::number(dpi), "-gray", target, target}),
                      0);
            const QImage page(target + "-1.pgm");
            ASSERT_FALSE(page.isNull());
            // The rectangle grows by each dark pixel into the bounding box of everything printed.
            // Grey levels of 240 and above count as paper, so faint smoothing at edges does not
            // widen it.
            QRect ink;
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    if (qGray(page.pixel(x, y)) < 240) ink |= QRect(x, y, 1, 1);
            const QRectF paint = printer->pageLayout().paintRect(QPageLayout::Point);
            // The layout gives points, 72 to the inch, so a margin of 36 points becomes 36 * 20 /
            // 72 = 10 pixels.
            const QRect printable((paint.topLeft() * dpi / 72).toPoint(),
                                  (paint.bottomRight() * dpi / 72).toPoint());
            ASSERT_FALSE(ink.isEmpty());
            // One pixel of slack on each side allows for rounding at this low resolution.
            EXPECT_TRUE(printable.adjusted(-1, -1, 1, 1).contains(ink))
                << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        }
    }
    Dialogs::SetSeam(old);
}

// The picture's place on a page: as the percentages say while it fits,
// shrunk with its aspect kept where it would run off.
TEST(BaseViewPicture, StaysOnThePageWhateverTheViewsShape) {
    const QRect page(0, 0, 4000, 6000);
    // Height, left and top are percentages of the page. In the first case 40% of 6000 is 2400
    // high, so the 3:2 picture is 3600 wide and, starting at 400, ends at 4000. The 10:1 picture
    // would be 24000 wide; held to the 3600 left over, it becomes 360 high. The 1:10 picture has
    // 6000 - 600 = 5400 of height, hence a width of 540.
    const struct {
        QSize picture;
        int height, left, top;
        QRect expected;
    } cases[] = {
        {{300, 200}, 40, 10, 10, {400, 600, 3600, 2400}},  // runs off: 3600 wide fits exactly
        {{200, 300}, 40, 10, 10, {400, 600, 1600, 2400}},  // fits as given
        {{1000, 100}, 40, 10, 10, {400, 600, 3600, 360}},  // very wide: held to the width
        {{100, 1000}, 100, 10, 10, {400, 600, 540, 5400}}, // very tall: held to the height
        {{100, 100}, 40, 0, 0, {0, 0, 2400, 2400}}};
    for (const auto& c : cases)
        EXPECT_EQ(CVoltarisBaseView::PictureRect(page, c.picture, c.height, c.left, c.top),
                  c.expected);
    // A picture without width has no aspect ratio to keep, so the answer is a null rectangle.
    EXPECT_TRUE(CVoltarisBaseView::PictureRect(page, QSize(0, 10), 40, 10, 10).isNull());
}

TEST(BaseViewLines, LinesPerPageIsAtLeastOne) {
    // 12960 / 280 leaves 46 whole lines. A page shorter than the 2880 taken off, or a line height
    // of 0, still gives 1, so paging can advance and nothing is divided by zero.
    EXPECT_EQ(CVoltarisBaseView::LinesPerPage(15840, 280), (15840 - 2880) / 280);
    EXPECT_EQ(CVoltarisBaseView::LinesPerPage(2000, 280), 1);
    EXPECT_EQ(CVoltarisBaseView::LinesPerPage(15840, 0), 1);
}

TEST_F(BaseViewTest, LegacyFileOfferedForTheCurrentModelOnly) {
    // Goldman has no old file type: nothing is asked.
    Menu(ID_MODEL_GOLDMAN);
    FlushDeferredDeletes();
    // Clearing drops whatever the model change recorded, so the check sees only what the next call
    // asks.
    dialogs.Clear();
    Doc()->OnOpenLegacyFile();
    EXPECT_TRUE(dialogs.fileRequests.empty());

    Menu(ID_MODEL_HH);
    FlushDeferredDeletes();
    dialogs.Clear();
    const std::string missing = Path("none.hh");
    // The answer is queued before the command because the file dialog takes it while the command
    // runs.
    dialogs.files.push_back(QString::fromStdString(missing));
    Menu(ID_FILE_OPEN_LEGACY);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].filter, "Hodgkin-Huxley (*.hh)|*.hh||");
    EXPECT_EQ(dialogs.fileRequests[0].defaultExt, "hh");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0],
              QString("Couldn't open hh file ") + QString::fromStdString(missing));
    EXPECT_EQ(dialogs.types[0], MB_OK);

    // The model's reader gets the file: after its warning, a file of the
    // wrong kind is refused with its banner and nothing changes.
    ScopedModalHook warning([](CDialog& d) {
        d.OnOK();
        return IDOK;
    });
    // The file starts with a length byte and the banner "xyz", which the refusal quotes back.
    WriteFile(Path("old.hh"), {3, 'x', 'y', 'z', 0, 0});
    dialogs.Clear();
    dialogs.files.push_back(QString::fromStdString(Path("old.hh")));
    Menu(ID_FILE_OPEN_LEGACY);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back(), "Parameter file not recognized - version reports: xyz.");
    EXPECT_EQ(Doc()->GetTitle(), "default");
    // The reader's module number is back at 0 after a refusal, so a later load is not taken for an
    // old file.
    EXPECT_EQ(g_nLegacyModule, 0);

    // The nerve-cell model's own reader refuses a file of another kind too.
    Menu(ID_MODEL_NEURON);
    FlushDeferredDeletes();
    WriteFile(Path("old.nrn"), {3, 'a', 'b', 'c'});
    dialogs.Clear();
    dialogs.files.push_back(QString::fromStdString(Path("old.nrn")));
    Menu(ID_FILE_OPEN_LEGACY);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back(), "Parameter file not recognized - version reports: abc.");
    EXPECT_EQ(Doc()->GetTitle(), "default");
    EXPECT_EQ(g_nLegacyModule, 0);
}

TEST_F(BaseViewTest, TickingTheBoxSuppressesTheLegacyWarning) {
    int shown = 0;
    ScopedModalHook hook([&shown](CDialog& d) {
        ++shown;
        if (auto* box = d.findChild<QCheckBox*>()) box->setChecked(true);
        d.OnOK();
        return IDOK;
    });
    Doc()->ShowLegacyWarning();
    // The first call ticks the box, so the second returns without a dialog and the count stays at
    // 1.
    Doc()->ShowLegacyWarning();
    EXPECT_EQ(shown, 1);
}

} // namespace
} // namespace apptest
