// The configure-view dialogs: the network grid spacing's range check, and
// the labels a user clicks reaching the members they stand for.

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/ConfigDialogs.h"
#include "platform/ui/Dialogs.h"

namespace {

// Drives real dialogs through a modal run and checks what comes back. Run executes a test's script
// of clicks and keys while DoModal is in progress, Click presses one control by its id, and the
// message box seam collects warning texts in messages instead of showing them. The tests set
// members before the run and compare them after it, so both directions of the transfer between
// members and controls are covered.
class ConfigDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        m_seam.messageBox = [this](const QString& text, const QString&, UINT) {
            messages.push_back(text);
            return IDOK;
        };
        m_previous = Dialogs::SetSeam(&m_seam);
    }
    // Puts back the seam that SetUp replaced, since m_seam dies with the fixture and must not stay
    // installed.
    void TearDown() override { Dialogs::SetSeam(m_previous); }

    static int Run(CDialog& dlg, const std::function<void()>& user) {
        ScopedModalHook hook([&](CDialog& d) {
            d.activateWindow();
            // QApplication::focusWidget() is null while no window of the program is active, so the
            // focus check in the script depends on this wait.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            user();
            // A script that clicks OK successfully still makes DoModal give IDOK, as the tests
            // expect, despite this value.
            return IDCANCEL;
        });
        return static_cast<int>(dlg.DoModal());
    }

    static void Click(CDialog& dlg, int id) {
        auto* b = dlg.GetControlAs<QAbstractButton>(id);
        ASSERT_NE(b, nullptr) << id;
        // Presses near the left edge, because a check box or radio button wider than its label
        // ignores clicks beyond the label.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    }

    std::vector<QString> messages;

private:
    DialogSeam m_seam;
    DialogSeam* m_previous = nullptr;
};

TEST_F(ConfigDialogs, NetworkGridSpacingMustLieFrom10To200) {
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {{"9", false}, {"10", true}, {"200", true}, {"201", false}, {"", false}};
    for (const auto& c : cases) {
        messages.clear();
        CNetworkConfigDlg dlg;
        dlg.m_nGridSpacing = 20;
        dlg.m_bShowGrid = 1;
        bool stayedOpen = false;
        const int result = Run(dlg, [&] {
            auto* edit = dlg.GetControlAs<QLineEdit>(1200);
            EXPECT_EQ(edit->text(), "20");
            edit->setFocus();
            edit->selectAll();
            // Removes the selected "20", so the row with empty text really leaves the field empty.
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, c.text);
            Click(dlg, IDOK);
            // Read before Cancel is clicked: a refused OK leaves the dialog open, and the Cancel
            // that follows gives the IDCANCEL expected below.
            stayedOpen = !dlg.IsEnded();
            if (stayedOpen) {
                EXPECT_EQ(QApplication::focusWidget(), edit) << c.text;
                Click(dlg, IDCANCEL);
            }
        });
        EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL) << c.text;
        EXPECT_EQ(stayedOpen, !c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_TRUE(messages.empty()) << c.text;
            EXPECT_EQ(dlg.m_nGridSpacing, QString(c.text).toInt());
            EXPECT_EQ(dlg.m_bShowGrid, 1);
        } else {
            // An empty field gets its own message, while 9 and 201 get the one naming the range.
            const QString expected = *c.text ? "Please enter an integer between 10 and 200."
                                             : "Please enter an integer.";
            EXPECT_EQ(messages, std::vector<QString>{expected}) << c.text;
        }
    }
}

// The nerve-cell dialog has the most groups: each click lands on its member,
// and a group left without a choice reads back as -1.
TEST_F(ConfigDialogs, NeuronChoicesReachTheirMembers) {
    CNeuronConfigDlg dlg;
    // Starts checked, so the single click on it must bring it back to 0.
    dlg.m_bDrugs = 1;
    EXPECT_EQ(dlg.m_nActiveChannels, -1);
    EXPECT_EQ(dlg.m_nStimulusDisplay, -1);
    const int result = Run(dlg, [&] {
        Click(dlg, 1006); // "Channels only"
        Click(dlg, 1328); // "Size"
        Click(dlg, 1327); // "Internal Ca"
        Click(dlg, 1048); // "Drugs" off
        Click(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // Radio choices count from 0, so 2 is the group's third button.
    EXPECT_EQ(dlg.m_nActiveChannels, 2);
    EXPECT_EQ(dlg.m_nStimulusDisplay, -1);
    EXPECT_EQ(dlg.m_bSize, 1);
    EXPECT_EQ(dlg.m_bInternalCa, 1);
    EXPECT_EQ(dlg.m_bDrugs, 0);
    EXPECT_EQ(dlg.m_bCaExt, 0);
    EXPECT_EQ(dlg.m_bPassive, 0);
    EXPECT_EQ(dlg.windowTitle(), "Configure Setup View");
}

} // namespace
