// The notes pane as a user meets it: typing, the Format menu and format
// bar, the font dialogs, the read-only lock, saving and loading the notes,
// and printing them.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QTest>
#include <QTextBlock>
#include <QTextList>
#include <QtEndian>

#include "AppFixture.h"
#include "app/NotesView.h"
#include "app/Password.h"
#include "app/Rtf.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Lifetime.h"
#include "tests/support/CountingMime.h"

namespace apptest {
namespace {

// Opens an RTF group and leaves it open, so each text appended to it must bring the closing brace.
// Text with no font command is Arial through \deff0. \fs counts half points: \fs24 is 12 points,
// which the tests read back as 240 twips.
const std::string kNotesHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
    "{\\f1\\froman\\fcharset2 Symbol;}{\\f2\\fmodern\\fcharset0 Courier New;}}"
    "\\viewkind4\\uc1\\pard ";

// Runs each test on a started application with the notes pane active. Tests put text in with
// LoadNotes, select by word, act through menu commands or the format bar, then read the formats
// back from the live QTextEdit. A load can replace the editor's document, so cursors, blocks and
// document pointers taken before LoadNotes or SaveAndReload must be fetched again.
class NotesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The password record is kept outside the document, so it is emptied before the start;
        // otherwise a record left by another test would change what the read-only command says and
        // asks.
        PasswordStore::Store(QString());
        Start({"/1"});
        App()->ActivatePane(1);
    }
    void TearDown() override {
        PasswordStore::Store(QString());
        AppTest::TearDown();
    }

    CVoltarisView* View() const { return App()->m_pNotesView; }
    QTextEdit* Edit() const { return View()->Edit(); }
    CFormatBar* Bar() const {
        return qobject_cast<CVoltascopeFrame*>(App()->m_pNotesFrame)->FormatBar();
    }

    // Notes as a load leaves them: the document's rich text replaced, then
    // the full refresh.
    void LoadNotes(const std::string& rtf) {
        // The order matters: the refresh makes the view take up the new bytes, and the modified
        // mark is cleared last, so a later IsModified speaks only for what the test did after the
        // load.
        Doc()->SetNotesRtf(ToBytes(rtf));
        Doc()->UpdateAllViews(nullptr, HINT_REFRESH);
        Doc()->SetModifiedFlag(false);
        App()->ActivatePane(1);
    }

    void SelectAll() {
        // textCursor returns a copy, so the selection reaches the editor only through
        // setTextCursor.
        QTextCursor c = Edit()->textCursor();
        c.select(QTextCursor::Document);
        Edit()->setTextCursor(c);
    }
    // Selects the first occurrence of `text`.
    void Select(const QString& text) {
        QTextCursor c = Edit()->document()->find(text);
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with the old selection and reports further failures.
        ASSERT_FALSE(c.isNull()) << text.toStdString();
        Edit()->setTextCursor(c);
    }
    QTextCharFormat FormatAt(const QString& text) {
        QTextCursor c = Edit()->document()->find(text);
        EXPECT_FALSE(c.isNull()) << text.toStdString();
        // charFormat gives the format of the character before the cursor, so the cursor goes one
        // past the start of the match. In "plain bold" the match for "bold" starts at 6, and
        // position 7 reads its "b"; position 6 would read the space. Only the first letter of the
        // word is examined.
        c.setPosition(c.selectionStart() + 1);
        return c.charFormat();
    }
    bool PasteOffered() {
        // The button's state is brought up to date first; without that, isEnabled would tell what
        // held at some earlier update.
        Main()->UpdateToolBarState();
        QAction* a = Main()->FindToolBarAction(ID_EDIT_PASTE);
        return a && a->isEnabled();
    }
    // Sizes and offsets are in twips, 20 to the point. intProperty gives 0 for a property that is
    // not set, so an offset of 0 means either no offset or none recorded.
    int Twips(const QString& text) { return FormatAt(text).intProperty(Rtf::kSizeTwips); }
    int Offset(const QString& text) { return FormatAt(text).intProperty(Rtf::kOffsetTwips); }

    // Writes the document and opens it again in its place, so the checks that follow see only what
    // the file carried. The name is the same each time, and a second call in one test overwrites
    // the first file.
    std::string SaveAndReload() {
        const std::string path = Path("saved.vtx");
        SaveAs(path);
        EXPECT_TRUE(Doc()->OnOpenDocument(path));
        App()->ActivatePane(1);
        return path;
    }

    std::string Text() const { return Edit()->toPlainText().toStdString(); }
};

TEST_F(NotesTest, SuperscriptAndSubscriptKeepTheirTwipsAcrossASave) {
    // 12-point text: superscript is 8 points raised 6; again restores it;
    // subscript of the superscript is 8 points lowered 2.4 (48 twips).
    LoadNotes(kNotesHead + "\\f0\\fs24 twelve \\fs22 eleven\\par}");
    Select("twelve");
    Menu(ID_CHAR_SUPERSCRIPT);
    // Two thirds of 240 twips is 160, and the rise is half of 240, 120.
    EXPECT_EQ(Twips("twelve"), 160);
    EXPECT_EQ(Offset("twelve"), 120);
    Menu(ID_CHAR_SUPERSCRIPT);
    EXPECT_EQ(Twips("twelve"), 240);
    EXPECT_EQ(Offset("twelve"), 0);
    Menu(ID_CHAR_SUPERSCRIPT);
    Menu(ID_CHAR_SUBSCRIPT);
    // The subscript is worked out from the full size, not from the raised one: 240 * 2 / 3 is 160,
    // where starting from the superscript's 160 would give 106. The drop is a fifth of 240, 48,
    // with a minus sign.
    EXPECT_EQ(Twips("twelve"), 160);
    EXPECT_EQ(Offset("twelve"), -48);

    // 11 points: the superscript is 7.3 points (146 twips), no whole half point.
    Select("eleven");
    Menu(ID_CHAR_SUPERSCRIPT);
    // 220 * 2 / 3 is 146.67, cut to 146. \fs could only say 140 or 150 twips here, so the checks
    // after the reload fail if the size is saved in half points alone.
    EXPECT_EQ(Twips("eleven"), 146);
    EXPECT_EQ(Offset("eleven"), 110);

    SaveAndReload();
    EXPECT_EQ(Twips("twelve"), 160);
    EXPECT_EQ(Offset("twelve"), -48);
    EXPECT_EQ(Twips("eleven"), 146);
    // Toggled off after the load, both come back to their sizes exactly.
    Select("twelve");
    Menu(ID_CHAR_SUBSCRIPT);
    EXPECT_EQ(Twips("twelve"), 240);
    EXPECT_EQ(Offset("twelve"), 0);
    Select("eleven");
    Menu(ID_CHAR_SUPERSCRIPT);
    // Undoing the ratio on the rounded size would give 146 * 3 / 2 = 219; the full size has to
    // come back as 220.
    EXPECT_EQ(Twips("eleven"), 220);
    EXPECT_EQ(Offset("eleven"), 0);

    // The check marks follow the offset.
    Select("twelve");
    // The bar takes its check marks from the selection when it is updated, so each test calls this
    // itself before looking at the bar.
    Bar()->OnIdleUpdate();
    EXPECT_FALSE(Bar()->FindAction(ID_CHAR_SUPERSCRIPT)->isChecked());
    Menu(ID_CHAR_SUBSCRIPT);
    Bar()->OnIdleUpdate();
    EXPECT_TRUE(Bar()->FindAction(ID_CHAR_SUBSCRIPT)->isChecked());
}

TEST_F(NotesTest, EffectsToggleOverUniformSelectionsAndSetOverMixedOnes) {
    LoadNotes(kNotesHead + "\\f0\\fs20 plain \\b bold\\b0  end\\par}");
    SelectAll();
    Menu(ID_CHAR_BOLD); // mixed: set
    for (const char* w : {"plain", "bold", "end"})
        EXPECT_EQ(FormatAt(w).fontWeight(), QFont::Bold) << w;
    Menu(ID_CHAR_BOLD); // uniform: flip
    for (const char* w : {"plain", "bold", "end"})
        EXPECT_EQ(FormatAt(w).fontWeight(), QFont::Normal) << w;
    Select("end");
    Menu(ID_CHAR_ITALIC);
    Menu(ID_CHAR_UNDERLINE);
    EXPECT_TRUE(FormatAt("end").fontItalic());
    EXPECT_TRUE(FormatAt("end").fontUnderline());
    EXPECT_FALSE(FormatAt("plain").fontItalic());
    // The selection is still "end", which is italic and no longer bold; the bar must show the
    // selected text's state, not that of the last command on the whole text.
    Bar()->OnIdleUpdate();
    EXPECT_TRUE(Bar()->FindAction(ID_CHAR_ITALIC)->isChecked());
    EXPECT_FALSE(Bar()->FindAction(ID_CHAR_BOLD)->isChecked());

    // Colour: the chosen one; Cancel sets the current colour, no longer automatic.
    DialogSeam seam = {};
    seam.messageBox = [](const QString&, const QString&, UINT) { return IDOK; };
    bool answer = true;
    seam.colourDialog = [&answer](COLORREF* c) {
        // On Cancel the colour passed in is left as it was, so the command goes on with the
        // current colour, black for this text.
        if (answer) *c = RGB(200, 0, 0);
        return answer;
    };
    DialogSeam* previous = Dialogs::SetSeam(&seam);
    Select("plain");
    Menu(ID_CHAR_COLOUR);
    EXPECT_EQ(FormatAt("plain").foreground().color(), QColor(200, 0, 0));
    answer = false;
    Select("bold");
    Menu(ID_CHAR_COLOUR);
    // The colour alone cannot tell the two cases apart, since a format with no brush also reads as
    // black. The property shows that black is now set explicitly.
    EXPECT_TRUE(FormatAt("bold").hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(FormatAt("bold").foreground().color(), QColor(0, 0, 0));
    Dialogs::SetSeam(previous);
}

TEST_F(NotesTest, TheFormatBarBoxesShowAndSetFaceAndSize) {
    LoadNotes(kNotesHead + "\\f0\\fs20 arial \\f2\\fs27 courier\\par}");
    QComboBox* names = Bar()->m_wndFontNameBox;
    QComboBox* sizes = Bar()->m_wndFontSizeBox;
    ASSERT_GT(names->count(), 1);
    // The last entry, a single space, is what the box shows when the selection mixes faces; the
    // size box uses the same mark.
    EXPECT_EQ(names->itemText(names->count() - 1), " ");
    EXPECT_EQ(sizes->itemText(0), "8");
    EXPECT_EQ(sizes->itemText(15), "72");

    Select("courier");
    Bar()->OnIdleUpdate();
    EXPECT_EQ(sizes->currentText(), "13"); // 13.5 points show truncated, added to the list
    SelectAll();
    Bar()->OnIdleUpdate();
    EXPECT_EQ(names->currentText(), " ");
    EXPECT_EQ(sizes->currentText(), " ");

    // Choosing " " changes nothing; a face or a size applies to the selection.
    emit names->activated(names->count() - 1);
    EXPECT_EQ(FormatAt("arial").property(Rtf::kFace).toString(), "Arial");
    EXPECT_EQ(FormatAt("courier").property(Rtf::kFace).toString(), "Courier New");
    const int first = 0;
    const QString face = names->itemText(first);
    emit names->activated(first);
    EXPECT_EQ(FormatAt("arial").property(Rtf::kFace).toString(), face);
    EXPECT_EQ(FormatAt("courier").property(Rtf::kFace).toString(), face);
    emit sizes->activated(sizes->findText("18"));
    EXPECT_EQ(Twips("arial"), 360);
    EXPECT_EQ(Twips("courier"), 360);
}

// A face that is not installed shows as itself in the text's colour, not
// greyed, while the box is enabled.
TEST_F(NotesTest, AFaceNotInstalledShowsInTheTextColour) {
    LoadNotes("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Nowhere Sans;}}"
              "\\pard\\f0\\fs20 words\\par}");
    QComboBox* names = Bar()->m_wndFontNameBox;
    Select("words");
    Bar()->OnIdleUpdate();
    // With no current entry the combo box draws its placeholder text, and that is where the
    // missing face's name is put. A current entry would hide it and the pixel check would measure
    // something else.
    ASSERT_EQ(names->currentIndex(), -1);
    ASSERT_EQ(names->placeholderText(), "Nowhere Sans");
    ASSERT_TRUE(names->isEnabled());
    const QImage shot = names->grab().toImage();
    // Finds the darkest pixel in the left two thirds, which keeps the drop-down arrow at the right
    // out of it. With black text (grey 0) it must be below 40; a name drawn in a paler placeholder
    // colour stays above.
    int darkest = 255;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width() * 2 / 3; ++x)
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    EXPECT_LT(darkest, qGray(names->palette().color(QPalette::Text).rgb()) + 40);
}

// A second copy of an installed family from another foundry (its vendor tag
// changed) makes Qt list both as "Family [foundry]": the list offers the
// family name once, as saved notes must carry it.
TEST(NotesFontNames, FamiliesFromTwoFoundriesAreOfferedByNameOnce) {
    QFile file("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray font = file.readAll();
    // The font header holds its table count as a big-endian 16-bit number at byte 4. The uchar
    // casts keep bytes of 128 and more from turning negative where char is signed.
    const int tables = (uchar(font[4]) << 8) | uchar(font[5]);
    for (int i = 0; i < tables; ++i) {
        const int entry = 12 + 16 * i;
        if (font.mid(entry, 4) != "OS/2") continue;
        // Table records are 16 bytes each from byte 12: tag, checksum, offset, length. The offset
        // at byte 8 of the record leads to the table, and the vendor tag lies 58 bytes into it.
        // Four bytes replace four, so the other tables stay where their records say.
        const int at = int(qFromBigEndian<quint32>(font.constData() + entry + 8));
        font.replace(at + 58, 4, "ZQXV"); // the vendor tag
    }
    const int id = QFontDatabase::addApplicationFontFromData(font);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(QFontDatabase::families().contains("Liberation Sans [ZQXV]"));

    std::vector<QString> names;
    // The names are gathered while the second copy is still registered; once it is removed, Qt has
    // no reason to add the bracketed foundry and the test would prove nothing.
    CVoltarisView::EnumFontNames(&names);
    QFontDatabase::removeApplicationFont(id);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Liberation Sans"), 1);
    for (const QString& n : names)
        EXPECT_FALSE(n.contains('[')) << n.toStdString();
}

TEST_F(NotesTest, TheFontDialogsSetFaceAndSizeWithinTheirRange) {
    LoadNotes(kNotesHead + "\\f0\\fs20 words\\par}");
    Select("words");
    // 7 is below the range, so OnOK must show the message and leave the dialog open for 14. Were 7
    // accepted, the loop would stop there and the text would not reach 14 points, 280 twips.
    std::vector<QString> typed = {"7", "14"};
    // The hook stands in for the user in both dialogs and tells them apart by type. It returns
    // IDCANCEL even after an OnOK, yet the size and the face are expected to be applied.
    ScopedModalHook hook([&](CDialog& d) {
        if (auto* size = dynamic_cast<CFontSizeDlg*>(&d)) {
            EXPECT_EQ(size->GetControlAs<QLineEdit>(1002)->text(), "10");
            for (const QString& t : typed) {
                size->GetControlAs<QLineEdit>(1002)->setText(t);
                size->OnOK();
                if (size->IsEnded()) break;
            }
        } else if (auto* font = dynamic_cast<CSelectFontDlg*>(&d)) {
            auto* list = font->GetControlAs<QComboBox>(1006);
            EXPECT_EQ(list->count(), int(View()->m_strFontNames.size()));
            list->setCurrentIndex(list->count() - 1);
            font->OnOK();
        }
        return IDCANCEL;
    });
    Menu(ID_FORMAT_SIZE);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back(), "Please enter an integer between 8 and 72.");
    EXPECT_EQ(Twips("words"), 280);
    Menu(ID_FORMAT_FONT);
    EXPECT_EQ(FormatAt("words").property(Rtf::kFace).toString(), View()->m_strFontNames.back());
}

TEST_F(NotesTest, BulletsAndAlignmentFollowTheParagraphCommands) {
    LoadNotes(kNotesHead + "\\f0\\fs20 one\\par two\\par three\\par}");
    Select("one");
    QTextCursor c = Edit()->textCursor();
    // find leaves the anchor at the start of "one", so keeping it while moving to the end of "two"
    // selects across both paragraphs and not the third.
    c.setPosition(Edit()->document()->find("two").selectionEnd(), QTextCursor::KeepAnchor);
    Edit()->setTextCursor(c);
    Menu(ID_INSERT_BULLET);
    const QTextBlock one = Edit()->document()->begin();
    ASSERT_NE(one.textList(), nullptr);
    // Both paragraphs must belong to one list object, not to two lists of one entry each. The
    // third, outside the selection, stays without a list.
    EXPECT_EQ(one.next().textList(), one.textList());
    EXPECT_EQ(one.blockFormat().intProperty(Rtf::kOffset), 4);
    EXPECT_EQ(one.next().next().textList(), nullptr);
    Bar()->OnIdleUpdate();
    EXPECT_TRUE(Bar()->FindAction(ID_INSERT_BULLET)->isChecked());

    Select("three");
    Menu(ID_PARA_CENTER);
    // The mask drops the vertical bits, which an alignment value may also carry, so only left,
    // right, centre or justify is compared.
    EXPECT_EQ(Edit()->document()->findBlockByNumber(2).blockFormat().alignment() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    Bar()->OnIdleUpdate();
    EXPECT_TRUE(Bar()->FindAction(ID_PARA_CENTER)->isChecked());
    EXPECT_FALSE(Bar()->FindAction(ID_PARA_LEFT)->isChecked());

    SaveAndReload();
    const QTextBlock b = Edit()->document()->begin();
    EXPECT_NE(b.textList(), nullptr);
    EXPECT_EQ(b.next().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    // Bullet line again takes the bullet off.
    Select("one");
    Menu(ID_INSERT_BULLET);
    EXPECT_EQ(Edit()->document()->begin().textList(), nullptr);
    EXPECT_EQ(Edit()->document()->begin().blockFormat().intProperty(Rtf::kOffset), 0);
}

TEST_F(NotesTest, UneditedNotesAreWrittenBackUnchangedAndTypingMarksTheDocument) {
    // Outside what the editor makes: kept byte for byte until an edit.
    const std::string notes = kNotesHead +
                              "{\\*\\generator Other 1.0;}\\f0\\fs20 Keep {\\field{\\*\\fldinst x}"
                              "{\\fldrslt this}}{\\pict\\wmetafile8\\picw100\\pich100 0100}\\par}";
    LoadNotes(notes);
    EXPECT_FALSE(Doc()->IsModified());
    const std::string path = Path("same.vtx");
    SaveAs(path);
    const Bytes saved = ReadFile(path);
    // Guards the subtraction below, which would step in front of the buffer if the file were
    // shorter than the notes. The comparison also pins the notes as the last bytes of the file.
    ASSERT_GE(saved.size(), notes.size());
    EXPECT_EQ(std::string(saved.end() - long(notes.size()), saved.end()), notes);

    Edit()->setFocus();
    Edit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(Edit(), "typed");
    EXPECT_TRUE(Doc()->IsModified());
    SaveAndReload();
    EXPECT_NE(Text().find("typed"), std::string::npos);
    EXPECT_NE(Text().find("Keep this"), std::string::npos);
    // The picture rides along through the edit.
    const std::string rtf(Doc()->NotesRtf().begin(), Doc()->NotesRtf().end());
    EXPECT_NE(rtf.find("{\\pict\\wmetafile8\\picw100\\pich100 0100}"), std::string::npos) << rtf;
}

// Every new document and a load of a default one: the notes are one empty
// line, a click below it and a letter typed land on that line, in the notes'
// 10-point Arial; a line ended with Enter at the end survives a save.
TEST_F(NotesTest, EmptyNotesAreOneLineThatAClickBelowItTypesInto) {
    // Leaves an "x" behind in the notes, so each later round first loads "old" text: an empty line
    // afterwards then shows that the new document emptied the notes. The load also clears the
    // modified mark the typing made. An ASSERT here ends this call only.
    auto expectOneEmptyLineTypedInto = [this] {
        QTextDocument* doc = Edit()->document();
        ASSERT_EQ(doc->blockCount(), 1);
        EXPECT_TRUE(doc->toPlainText().isEmpty());
        Edit()->resize(300, 200);
        const QRect line = Edit()->cursorRect(QTextCursor(doc));
        // Four line heights below the only line is empty space; the ASSERT makes sure the point
        // still lies in the 200-pixel editor, as a click outside it would test nothing.
        const QPoint below(line.left() + 20, line.bottom() + 4 * line.height());
        ASSERT_TRUE(Edit()->viewport()->rect().contains(below));
        QTest::mouseClick(Edit()->viewport(), Qt::LeftButton, Qt::NoModifier, below);
        QTest::keyClicks(Edit(), "x");
        ASSERT_EQ(doc->blockCount(), 1);
        EXPECT_EQ(doc->firstBlock().text(), "x");
        EXPECT_EQ(Twips("x"), 200);
        EXPECT_EQ(FormatAt("x").property(Rtf::kFace).toString(), "Arial");
    };
    {
        SCOPED_TRACE("start-up");
        expectOneEmptyLineTypedInto();
    }
    for (UINT command : {ID_MODEL_HH, ID_MODEL_GOLDMAN, ID_MODEL_PATCH, ID_MODEL_CABLE,
                         ID_MODEL_NETWORK, ID_MODEL_NEURON}) {
        SCOPED_TRACE(command);
        LoadNotes(kNotesHead + "\\f0\\fs20 old\\par}");
        Menu(command);
        FlushDeferredDeletes();
        App()->ActivatePane(1);
        expectOneEmptyLineTypedInto();
    }
    for (const char* model : {"hh", "goldman", "patch", "cable", "network", "neuron"}) {
        SCOPED_TRACE(model);
        const std::string path = Path(QString("default_%1.vtx").arg(model));
        // The golden file is copied and the copy is opened, so nothing the test does to the open
        // document touches the original.
        WriteFile(path, ReadFile(std::string(VOLTARIS_SOURCE_DIR) + "/tests/app/golden/default_" +
                                 model + ".vtx"));
        LoadNotes(kNotesHead + "\\f0\\fs20 old\\par}");
        ASSERT_TRUE(App()->OpenDocumentFile(path));
        FlushDeferredDeletes();
        App()->ActivatePane(1);
        expectOneEmptyLineTypedInto();
    }

    SaveAndReload();
    // The paragraph mark that closes the saved text must not come back as a second, empty line.
    // After Enter there are two paragraphs, and then the empty one has to survive the same trip.
    ASSERT_EQ(Edit()->document()->blockCount(), 1);
    EXPECT_EQ(Text(), "x");
    Edit()->moveCursor(QTextCursor::End);
    QTest::keyClick(Edit(), Qt::Key_Return);
    SaveAndReload();
    ASSERT_EQ(Edit()->document()->blockCount(), 2);
    EXPECT_EQ(Text(), "x\n");
}

TEST_F(NotesTest, ALoadInAModalLoopKeepsTheOldNotesUntilItEnds) {
    LoadNotes(kNotesHead + "first\\par}");
    // A QPointer turns null when its object is destroyed, so it can be asked safely whether the
    // old document is still there.
    QPointer<QTextDocument> old = Edit()->document();
    {
        // A load from inside a dialog or a menu of the notes.
        ModalState::ModalScope modal;
        LoadNotes(kNotesHead + "second\\par}");
        // Delivers pending deletions as a nested event loop would. If the load had simply queued
        // the old document for deletion, it would die here, while code further up the stack may
        // still be using it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(old.isNull());
        EXPECT_NE(Edit()->document(), old.data());
        // The retired notes mark nothing.
        QTextCursor(old.data()).insertText("late");
        EXPECT_FALSE(Doc()->IsModified());
    }
    EXPECT_EQ(Text().find("first"), std::string::npos);
    EXPECT_NE(Text().find("second"), std::string::npos);
    // The modal scope has ended, so the old document is now free to go; if it were still there
    // after this, each load in a modal loop would leak one.
    FlushDeferredDeletes();
    EXPECT_TRUE(old.isNull());
}

TEST_F(NotesTest, ReadOnlyNotesTakeNoTypingPasteOrFormatAcrossASave) {
    LoadNotes(kNotesHead + "\\f0\\fs20 locked\\par}");
    // No password: the note, then the lock.
    Menu(ID_VIEW_READ_ONLY);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back(),
              "NOTE: there is no password. You may want to set one to protect your selection.");
    EXPECT_TRUE(Edit()->isReadOnly());
    SaveAndReload();
    ASSERT_TRUE(Edit()->isReadOnly());
    EXPECT_EQ(Doc()->m_bNotesReadOnly, 1);

    // Compared as RTF and not as plain text, because bold, alignment or a bullet would leave the
    // text "locked" unchanged.
    const std::vector<uint8_t> before = Rtf::WriteRtf(*Edit()->document());
    Edit()->setFocus();
    QTest::keyClicks(Edit(), "xyz");
    QApplication::clipboard()->setText("pasted");
    Menu(ID_EDIT_PASTE);
    Edit()->paste();
    SelectAll();
    // The commands go straight to the view, past the menu and bar whose entries may be disabled,
    // so the view itself has to refuse them. The two setters below check the same for direct
    // calls.
    for (UINT id :
         {ID_CHAR_BOLD, ID_CHAR_ITALIC, ID_CHAR_UNDERLINE, ID_CHAR_SUPERSCRIPT, ID_CHAR_SUBSCRIPT,
          ID_CHAR_COLOUR, ID_PARA_RIGHT, ID_INSERT_BULLET, ID_FORMAT_SIZE, ID_FORMAT_FONT})
        View()->OnCmdMsg(id);
    View()->SetFontSize(30);
    View()->SetFontName("Courier New");
    EXPECT_EQ(Rtf::WriteRtf(*Edit()->document()), before);
    EXPECT_EQ(Text(), "locked");
    EXPECT_FALSE(Doc()->IsModified());
    Bar()->OnIdleUpdate();
    EXPECT_FALSE(Bar()->FindAction(ID_CHAR_BOLD)->isEnabled());

    // With a password: a wrong one keeps the lock, the right one lifts it.
    PasswordStore::Store(PasswordStore::MakeRecord("teach"));
    QString entry = "wrong";
    // entry is captured by reference, so changing it changes what the next password dialog
    // receives. The same menu command that locked the notes asks for the password when they are
    // locked.
    ScopedModalHook hook([&](CDialog& d) {
        d.findChild<QLineEdit*>()->setText(entry);
        d.OnOK();
        return IDOK;
    });
    Menu(ID_VIEW_READ_ONLY);
    EXPECT_EQ(dialogs.messages.back(), "PASSWORD INCORRECT!");
    EXPECT_TRUE(Edit()->isReadOnly());
    entry = "teach";
    Menu(ID_VIEW_READ_ONLY);
    EXPECT_FALSE(Edit()->isReadOnly());
    QTest::keyClicks(Edit(), "open");
    EXPECT_NE(Text().find("open"), std::string::npos);
}

TEST_F(NotesTest, PasteFollowsTheClipboardWithoutAskingItOnPaneSwitches) {
    auto paste = [this] { return PasteOffered(); };
    auto* mime = new CountingMime;
    mime->setText("pasted");
    QApplication::clipboard()->setMimeData(mime);
    // Putting the data on the clipboard may itself have queried it, so the count starts from here
    // and covers only the pane switches, the menus and the toolbar updates.
    mime->asked = 0;
    for (int pane : {2, 1, 3, 1, 2, 1}) {
        App()->ActivatePane(pane);
        Main()->UpdateToolBarState();
        OpenMenuOf(Main()->FindMenuAction(ID_EDIT_PASTE));
    }
    EXPECT_TRUE(paste());
    // Read before the clear: the clipboard owns the mime object and destroys it when its contents
    // are replaced.
    EXPECT_EQ(mime->asked, 0);
    // Its changes are followed: emptied, then text again.
    QApplication::clipboard()->clear();
    EXPECT_FALSE(paste());
    QApplication::clipboard()->setText("again");
    EXPECT_TRUE(paste());
    Menu(ID_EDIT_PASTE);
    EXPECT_NE(Text().find("again"), std::string::npos);
}

TEST_F(NotesTest, AnotherProgramsClipboardIsAskedOnlyWhenTheUserPastes) {
    // Its change, the pane switches and the menus that show Paste ask it
    // nothing; Paste is offered, and the paste itself finds out.
    ForeignClipboard foreign;
    for (const bool withText : {true, false}) {
        SCOPED_TRACE(withText ? "text" : "no text");
        LoadNotes(kNotesHead + "\\f0\\fs20 base\\par}");
        auto* mime = new CountingMime;
        if (withText) mime->setText("theirs ");
        // Unlike the test above, the count is not reset after this, so even the notice that the
        // clipboard changed must not query the data.
        QApplication::clipboard()->setMimeData(mime);
        for (int pane : {2, 1, 3, 1}) {
            App()->ActivatePane(pane);
            OpenMenuOf(Main()->FindMenuAction(ID_EDIT_PASTE));
        }
        // Holds in the round without text too: whether there is text cannot be known without
        // asking. The paste then asks, finds nothing and must leave both the text and the modified
        // mark alone.
        EXPECT_TRUE(PasteOffered());
        EXPECT_EQ(mime->asked, 0);
        Menu(ID_EDIT_PASTE);
        EXPECT_GT(mime->asked, 0);
        EXPECT_EQ(Text(), withText ? "theirs base" : "base");
        EXPECT_EQ(Doc()->IsModified(), withText);
    }
}

TEST_F(NotesTest, ADroppedTextIsPastedWhereItFalls) {
    LoadNotes(kNotesHead + "\\f0\\fs20 base\\par}");
    QMimeData mime;
    mime.setText("dropped ");
    QWidget* area = Edit()->viewport();
    // The middle of the cursor's rectangle at position 0, so the text must land before "base". The
    // events go to the viewport, where a scroll area receives its drags.
    const QPoint at = Edit()->cursorRect(QTextCursor(Edit()->document())).center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &drop);
    EXPECT_EQ(Text(), "dropped base");
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(NotesTest, PastedRichTextKeepsItsFormats) {
    LoadNotes(kNotesHead + "\\f0\\fs20 base\\par}");
    auto* mime = new QMimeData;
    const std::string rtf = kNotesHead + "\\b strong\\b0  {\\f1 abg}}";
    mime->setData("text/rtf", QByteArray::fromStdString(rtf));
    mime->setText("strong abg");
    QApplication::clipboard()->setMimeData(mime);
    Edit()->moveCursor(QTextCursor::End);
    Menu(ID_EDIT_PASTE);
    // The data offers both forms, and the Greek letters show that the rich one was used: "abg" in
    // the Symbol font reads as αβγ, while the plain text would have come in as "abg".
    EXPECT_EQ(Edit()->toPlainText(), QString::fromUtf8("basestrong αβγ"));
    EXPECT_EQ(FormatAt("strong").fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatAt(QString::fromUtf8("αβγ")).intProperty(Rtf::kCharset), Rtf::kSymbolCharset);
}

TEST_F(NotesTest, APastedStreamBringsItsParagraphsAndNoMore) {
    // Its closing mark ends its last paragraph: a lone paragraph comes in as
    // text, a paragraph ended with Enter as a line with its end.
    const struct {
        std::string rtf;
        const char* text;
    } cases[] = {
        {kNotesHead + "\\f0\\fs20 x\\par}", "baxse"},
        {kNotesHead + "\\f0\\fs20 x}", "baxse"},
        {kNotesHead + "\\f0\\fs20 x\\par\\par}", "bax\nse"},
        {kNotesHead + "\\f0\\fs20 x\\par y\\par}", "bax\nyse"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        LoadNotes(kNotesHead + "\\f0\\fs20 base\\par}");
        auto* mime = new QMimeData;
        mime->setData("text/rtf", QByteArray::fromStdString(c.rtf));
        QApplication::clipboard()->setMimeData(mime);
        QTextCursor at(Edit()->document());
        // Between "ba" and "se", so the expected text shows on which side of the break each part
        // falls: "x" with one closing mark gives "baxse", with two "bax\nse".
        at.setPosition(2);
        Edit()->setTextCursor(at);
        Menu(ID_EDIT_PASTE);
        EXPECT_EQ(Text(), c.text);
    }
    // A whole line copied with its end, pasted at the start: the line and its end.
    LoadNotes(kNotesHead + "\\f0\\fs20 one\\par two\\par}");
    QTextCursor line(Edit()->document());
    // Moving to the next block with the anchor kept selects "one" and its paragraph break, so the
    // copied stream carries a line with its end. Going back to the start then drops the selection,
    // and the paste inserts instead of replacing.
    line.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    Edit()->setTextCursor(line);
    Menu(ID_EDIT_COPY);
    Edit()->moveCursor(QTextCursor::Start);
    Menu(ID_EDIT_PASTE);
    EXPECT_EQ(Text(), "one\none\ntwo");
}

// ---- printing ----

struct PdfSeam {
    // Answers the print dialog with OK and sends the output to a PDF file, and collects messages
    // here instead of in the fixture's dialogs. The message handler captures this, so the object
    // must not be copied or moved while it is installed. Destroying it puts the previous seam
    // back, so nested ones must end in reverse order.
    PdfSeam(QString file, QPageSize size) {
        seam.messageBox = [this](const QString& text, const QString&, UINT) {
            messages.push_back(text);
            return IDOK;
        };
        seam.printDialog = [file, size](QPrinter* p) {
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(file);
            p->setPageSize(size);
            return true;
        };
        previous = Dialogs::SetSeam(&seam);
    }
    ~PdfSeam() { Dialogs::SetSeam(previous); }
    DialogSeam seam;
    DialogSeam* previous = nullptr;
    std::vector<QString> messages;
};

TEST_F(NotesTest, ALongTextPrintsOnLetterPagesWithinTheirMargins) {
    std::string body;
    for (int i = 0; i < 300; ++i)
        body += "Line " + std::to_string(i) + " of the lesson notes\\par ";
    LoadNotes(kNotesHead + "\\f0\\fs24 " + body + "}");
    const QString file = Dir() + "/notes.pdf";
    {
        PdfSeam pdf(file, QPageSize(QPageSize::Letter));
        Menu(ID_FILE_PRINT);
        EXPECT_TRUE(pdf.messages.empty());
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // 300 lines of 12 points on 9-inch text heights: more than one page,
    // fewer than one a line; the pages are the printer's Letter sheets.
    const int pages = int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                          bytes.count("/Type /Page/"));
    EXPECT_GE(pages, 5);
    EXPECT_LE(pages, 12);
    // Letter in points: 8.5 * 72 is 612 and 11 * 72 is 792.
    EXPECT_NE(bytes.indexOf("/MediaBox [0 0 612.000000 792.000000]"), -1);
}

TEST_F(NotesTest, APageWithoutRoomPrintsNothingAndAnOversizedPictureStillEnds) {
    // A picture taller than any page: each page takes at least it, clipped.
    LoadNotes(kNotesHead +
              "\\f0\\fs20 before{\\pict\\wmetafile8\\picwgoal2000\\pichgoal30000 0100}after\\par}");
    const QString big = Dir() + "/big.pdf";
    {
        PdfSeam pdf(big, QPageSize(QPageSize::Letter));
        Menu(ID_FILE_PRINT);
        EXPECT_TRUE(pdf.messages.empty());
    }
    EXPECT_TRUE(QFile::exists(big));

    // Two inches square leaves no text rectangle inside one-inch margins.
    const QString small = Dir() + "/small.pdf";
    // One inch off each side of a two-inch sheet leaves a width and height of zero. The command
    // must say so once and stop before the file is created.
    PdfSeam pdf(small, QPageSize(QSizeF(2, 2), QPageSize::Inch, "two inches"));
    Menu(ID_FILE_PRINT);
    ASSERT_EQ(pdf.messages.size(), 1u);
    EXPECT_FALSE(QFile::exists(small));
}

TEST_F(NotesTest, TheFormatBarHidesAndShowsFromTheViewMenu) {
    ASSERT_NE(Main()->FindMenuAction(ID_VIEW_FORMAT_BAR), nullptr);
    // isVisibleTo asks whether the bar would show if its frame did, so the result does not depend
    // on the window being on screen.
    EXPECT_TRUE(Bar()->isVisibleTo(App()->m_pNotesFrame));
    Menu(ID_VIEW_FORMAT_BAR);
    EXPECT_FALSE(Bar()->isVisibleTo(App()->m_pNotesFrame));
    Menu(ID_VIEW_FORMAT_BAR);
    EXPECT_TRUE(Bar()->isVisibleTo(App()->m_pNotesFrame));
    EXPECT_EQ(App()->m_pNotesFrame->windowTitle(), "Notes");
}

} // namespace
} // namespace apptest
