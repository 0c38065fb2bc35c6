// Alt and a letter: the menu bar's letters are its own, each opens its menu
// in every pane of every model, whatever button of the pane shares it; a
// button's mnemonic acts in the pane that has the focus and in no other.

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QtTest/QTest>
#include <map>
#include <set>

#include "AppFixture.h"
#include "scope/ScopeView.h"

namespace apptest {
namespace {

class MenuKeys : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Start({"/1"});
        Doc()->m_bCheckBeforeClose = 0;
        Main()->show();
        Main()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
    }

    // Every button of the panes given that is pressed, by its text.
    struct ButtonWatch {
        std::vector<QMetaObject::Connection> connections;
        std::string acted;
        explicit ButtonWatch(const std::vector<FrameWnd*>& frames) {
            for (FrameWnd* f : frames)
                for (QAbstractButton* b : f->findChildren<QAbstractButton*>())
                    connections.push_back(
                        QObject::connect(b, &QAbstractButton::pressed, [this, b, f] {
                            acted += (f->Title() + ": " + b->text() + "; ").toStdString();
                        }));
        }
        ~ButtonWatch() {
            for (auto& c : connections)
                QObject::disconnect(c);
        }
    };

    // The buttons of a pane a user can press, with a mnemonic.
    static std::vector<QAbstractButton*> Buttons(FrameWnd* f) {
        std::vector<QAbstractButton*> out;
        for (QAbstractButton* b : f->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && !QKeySequence::mnemonic(b->text()).isEmpty())
                out.push_back(b);
        return out;
    }

    // The focus where a user leaves it: on a button of the pane, clicked
    // last, or on the form.
    static void FocusIn(FrameWnd* f) {
        const auto buttons = Buttons(f);
        QWidget* w = buttons.empty() ? static_cast<QWidget*>(f->GetActiveView())
                                     : static_cast<QWidget*>(buttons.front());
        (w ? w : f)->setFocus();
        QCoreApplication::processEvents();
    }

    static QChar Letter(const QString& text) {
        const QKeySequence m = QKeySequence::mnemonic(text);
        return m.isEmpty() ? QChar() : QChar(m[0].key()).toUpper();
    }

    static void Press(QChar letter) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : QApplication::activeWindow(), Qt::Key(letter.unicode()),
                        Qt::AltModifier);
        QCoreApplication::processEvents();
    }

    static void ClosePopup() {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
        QCoreApplication::processEvents();
    }

    // Run state 3 enables End and Measure, whose letters are those of Edit
    // and Model.
    void SetRunState(int state) {
        g_nRunState = state;
        if (auto* v = dynamic_cast<CScopeView*>(Doc()->ResultsFrame()->GetActiveView()))
            v->UpdateRunButtons();
        QCoreApplication::processEvents();
    }
};

TEST_F(MenuKeys, EveryMenuLetterOpensItsMenuInEveryPane) {
    for (int model = 0; model < kModelCount; ++model) {
        Doc()->SetModel(model);
        QCoreApplication::processEvents();
        for (int state : {int(RUN_IDLE), int(RUN_ENDED)}) {
            SetRunState(state);
            for (int pane : {2, 3}) {
                ASSERT_TRUE(App()->ActivatePane(pane));
                FrameWnd* active = pane == 2 ? Doc()->SetupFrame() : Doc()->ResultsFrame();
                const std::string where = "model " + std::to_string(model) + " " +
                                          active->Title().toStdString() + " run state " +
                                          std::to_string(state);
                std::map<QChar, QString> letters;
                for (QAction* a : Main()->menuBar()->actions()) {
                    const QChar letter = Letter(a->text());
                    if (!a->menu() || letter.isNull()) continue;
                    EXPECT_FALSE(letters.count(letter))
                        << where << ": " << a->text().toStdString() << " and "
                        << letters[letter].toStdString() << " share Alt+" << letter.toLatin1();
                    letters[letter] = a->text();
                    ButtonWatch watch(Main()->Frames());
                    // Twice: a letter shared with a button would go to the
                    // one, then to the other.
                    for (int time = 0; time < 2; ++time) {
                        FocusIn(active);
                        Press(letter);
                        EXPECT_EQ(QApplication::activePopupWidget(), a->menu())
                            << where << ": Alt+" << letter.toLatin1() << " for "
                            << a->text().toStdString();
                        ClosePopup();
                    }
                    EXPECT_EQ(watch.acted, "") << where << ": Alt+" << letter.toLatin1();
                    EXPECT_EQ(g_nRunState, state) << where;
                }
            }
        }
        SetRunState(RUN_IDLE);
    }
}

// With the focus in one pane, the letters of the other pane's buttons that
// no menu takes move none of them.
TEST_F(MenuKeys, AButtonOfAPaneWithoutTheFocusNeverActs) {
    for (int model = 0; model < kModelCount; ++model) {
        Doc()->SetModel(model);
        QCoreApplication::processEvents();
        for (int pane : {2, 3}) {
            ASSERT_TRUE(App()->ActivatePane(pane));
            FrameWnd* active = pane == 2 ? Doc()->SetupFrame() : Doc()->ResultsFrame();
            FrameWnd* other = pane == 2 ? Doc()->ResultsFrame() : Doc()->SetupFrame();
            std::set<QChar> menuLetters;
            for (QAction* a : Main()->menuBar()->actions())
                menuLetters.insert(Letter(a->text()));
            std::set<QChar> ownLetters;
            for (QAbstractButton* b : Buttons(active))
                ownLetters.insert(Letter(b->text()));
            for (QAbstractButton* b : Buttons(other)) {
                const QChar letter = Letter(b->text());
                if (menuLetters.count(letter) || ownLetters.count(letter)) continue;
                ButtonWatch watch({other});
                FocusIn(active);
                Press(letter);
                ClosePopup();
                EXPECT_EQ(watch.acted, "")
                    << "model " << model << " " << active->Title().toStdString() << ": Alt+"
                    << letter.toLatin1();
                EXPECT_EQ(g_nRunState, RUN_IDLE) << "model " << model;
            }
        }
    }
}

// A button's letter that no menu takes is the button's own: Alt+S starts
// the run of the Results pane; Alt+O, the letter of "M&odel" and of the
// Options menu, opens the menu.
TEST_F(MenuKeys, AButtonsOwnLetterActsInItsPane) {
    ASSERT_TRUE(App()->ActivatePane(3));
    FrameWnd* results = Doc()->ResultsFrame();
    FocusIn(results);
    {
        ButtonWatch watch({results});
        Press('O');
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(qobject_cast<QMenu*>(QApplication::activePopupWidget())->title(), "&Options");
        ClosePopup();
        EXPECT_EQ(watch.acted, "");
    }
    FocusIn(results);
    ButtonWatch watch({results});
    Press('S');
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(watch.acted, "Results: &Start; ");
}

// Alt and a menu's letter opens it with its first enabled entry selected, as
// a menu opened by its letter is everywhere: Enter then runs that entry.
TEST_F(MenuKeys, AMenuOpenedByItsLetterHasItsFirstEnabledEntrySelected) {
    for (int pane : {1, 2, 3}) {
        ASSERT_TRUE(App()->ActivatePane(pane));
        FrameWnd* active = Main()->ActiveFrame();
        for (QAction* a : Main()->menuBar()->actions()) {
            const QChar letter = Letter(a->text());
            if (!a->menu() || letter.isNull()) continue;
            FocusIn(active);
            Press(letter);
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_EQ(popup, a->menu()) << a->text().toStdString();
            QAction* first = nullptr;
            for (QAction* entry : popup->actions())
                if (!entry->isSeparator() && entry->isVisible() && entry->isEnabled()) {
                    first = entry;
                    break;
                }
            EXPECT_EQ(popup->activeAction(), first)
                << active->Title().toStdString() << ", Alt+" << letter.toLatin1() << ": "
                << (popup->activeAction() ? popup->activeAction()->text().toStdString() : "nothing")
                << " selected";
            ClosePopup();
        }
    }
    // Alt+F, Enter: File > Open, the File menu's first entry.
    ASSERT_TRUE(App()->ActivatePane(2));
    FocusIn(Doc()->SetupFrame());
    Press('F');
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_Return);
    QCoreApplication::processEvents();
    Main()->RunPendingCommands();
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].title, "Open");
}

} // namespace
} // namespace apptest
