// Every dialog and form shows its texts whole in the fonts the program maps
// the Windows faces to: a walk over every registered dialog template and
// over the Setup and Results panes of every registered model.

#include <QApplication>
#include <QFontInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>

#include "AppFixture.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/FormTemplates.h"
#include "platform/ui/LayoutCheck.h"

namespace apptest {
namespace {

std::string Report(const std::string& where, const std::vector<ClippedText>& clipped) {
    std::string out;
    for (const ClippedText& c : clipped)
        out += where + ": " + c.Describe().toStdString() + "\n";
    return out;
}

TEST(Fonts, WindowsFacesAreTheMetricCompatibleOnesAndInstalled) {
    const struct {
        const char* face;
        const char* family;
    } cases[] = {{"MS Sans Serif", "Liberation Sans"},
                 {"Ms Sans Serif", "Liberation Sans"},
                 {"Arial", "Liberation Sans"},
                 {"Verdana", "Liberation Sans"},
                 {"Courier New", "Liberation Mono"},
                 {"Times New Roman", "Liberation Serif"},
                 {"", "Liberation Sans"}};
    for (const auto& c : cases) {
        const QFont f = MakeFont(FontSpec{c.face, -11, 400});
        EXPECT_EQ(MappedFamily(c.face).toStdString(), c.family) << c.face;
        // The face is really there: a missing one would fall back to a wider font.
        EXPECT_EQ(QFontInfo(f).family().toStdString(), c.family) << c.face;
    }
    EXPECT_EQ(QFontInfo(QApplication::font()).family().toStdString(), "Liberation Sans");
    EXPECT_EQ(QApplication::font().pixelSize(), 11); // 8 points at 96 pixels per inch
}

class FormLayout : public AppTest {};

TEST_F(FormLayout, EveryDialogTemplateShowsItsTextsWhole) {
    Start({"/1"});
    ASSERT_FALSE(FormTemplates::All().empty());
    std::string failures;
    for (const FormTemplate& t : FormTemplates::All()) {
        SCOPED_TRACE(t.name);
        FormInstance form = t.create();
        ASSERT_TRUE(form.widget) << t.name;
        QWidget* w = form.widget.get();
        if (auto* dlg = dynamic_cast<CDialog*>(w)) dlg->OnInitDialog();
        w->show();
        QCoreApplication::processEvents();
        failures += Report(t.name, FindClippedTexts(w));
        w->hide();
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// The panes as the document opens them, at their start-up rectangles.
TEST_F(FormLayout, EveryModelPaneShowsItsTextsWhole) {
    Start({"/1"});
    std::string failures;
    for (int model = 0; model < kModelCount; ++model) {
        Doc()->SetModel(model);
        QCoreApplication::processEvents();
        for (FrameWnd* f : Main()->Frames()) {
            CView* view = f->GetActiveView();
            if (!view || !Doc()->m_pData) continue;
            if (f == App()->m_pHtmlFrame || f == App()->m_pNotesFrame) continue; // not forms
            failures += Report("model " + std::to_string(model) + " pane \"" +
                                   f->windowTitle().toStdString() + "\"",
                               FindClippedTexts(view));
        }
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// At the start-up size of the main window the Setup form of the first model
// shows whole in its pane: no scroll bar.
TEST_F(FormLayout, SetupFormFitsItsPaneAtStartUp) {
    Start({"/1"});
    Main()->show();
    QCoreApplication::processEvents();
    FrameWnd* setup = Doc()->SetupFrame();
    ASSERT_NE(setup, nullptr);
    auto* scroll = qobject_cast<QScrollArea*>(setup->widget());
    ASSERT_NE(scroll, nullptr);
    CView* form = setup->GetActiveView();
    EXPECT_EQ(setup->geometry(), App()->m_rcSetup);
    EXPECT_LE(form->minimumSize().width(), scroll->viewport()->width());
    EXPECT_LE(form->minimumSize().height(), scroll->viewport()->height());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
}

} // namespace
} // namespace apptest
