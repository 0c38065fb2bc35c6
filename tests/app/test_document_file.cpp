// The document file: what a save writes, what a load restores, how a faulty
// file leaves the open document alone, and how the HTML link is kept.
#include "app/Annotation.h"
#include "app/ModelRegistry.h"
#include "models/neuron/NeuronData.h"
#include "platform/archive/Archive.h"
#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

// The document's frame is tested on the model-data base block: each model's
// own block is tested with that model.
class DocumentFileTest : public AppTest {
protected:
    // The registry entry of each model is copied, given the base class as its data factory and put
    // back, so the other entries such as the frames stay the model's own. A document of any model
    // then stores the same short block, which lets these tests count offsets in the file without
    // knowing the model. It has to run before a test calls Start().
    void SetUp() override {
        AppTest::SetUp();
        for (int m = 0; m < kModelCount; ++m) {
            ModelClasses c = GetModelClasses(m);
            c.createData = [] { return std::make_unique<CVoltarisData>(); };
            RegisterModelClasses(m, std::move(c));
        }
    }
    // The registry outlives a single test, so the models are registered again here. FaultyFileTest
    // derives from AppTest directly and writes a CNeuronData block, which needs the nerve-cell
    // model's own factory back in place.
    void TearDown() override {
        AppTest::TearDown();
        RegisterModels();
    }
};

// The stored link: its kind, then its text for kinds 1 and 2, then the marker.
Bytes LinkBytes(uint32_t kind, const std::string& text = {}) {
    Bytes b;
    Put32(b, kind);
    if (kind != 0) {
        // One length byte serves up to 254 characters. From 255 on, the byte 0xFF announces a
        // two-byte length, low byte first: 300 characters give FF 2C 01. Exactly 255 takes the
        // long form too, since its single byte would read as the announcement.
        if (text.size() < 255) {
            b.push_back(uint8_t(text.size()));
        } else {
            b.push_back(0xFF);
            b.push_back(uint8_t(text.size()));
            b.push_back(uint8_t(text.size() >> 8));
        }
        b.insert(b.end(), text.begin(), text.end());
    }
    // The marker follows every kind, so a link of kind 0 is 8 bytes: the kind and the marker, with
    // no length byte between them.
    Put32(b, 1234);
    return b;
}

// The five are format, model, active pane, notes read-only and the first marker, which puts the
// model at 19 and the pane at 23. The link is the first part of varying length, so fixed offsets
// hold only up to here.
constexpr size_t kLinkOffset = 35; // version (15) and five DWORDs

// Cuts the link out of a saved file for comparison with LinkBytes. A file too short to hold it
// comes back whole, so the failed comparison shows what was written and nothing is read past the
// end.
Bytes StoredLink(const Bytes& file, size_t length) {
    if (file.size() < kLinkOffset + length) return file;
    return Bytes(file.begin() + kLinkOffset, file.begin() + ptrdiff_t(kLinkOffset + length));
}

// What a faulty load must leave alone.
struct Snapshot {
    int model;
    // Kept as an address: a load that replaced the data by a new object with equal values would
    // still be noticed.
    CVoltarisData* data;
    int annotationsAllowed, slowDown, annotations;
    std::string title, pathName, docPath, mainTitle, htmlLink, htmlAddress;
    Bytes notes;
    int readOnly, format;
    // Compared as addresses and in order, so a pane closed and opened again under the same title
    // counts as a change.
    std::vector<FrameWnd*> frames;
    FrameWnd* results;
    FrameWnd* setup;
};

// The expected bytes are written out by hand instead of coming from DocBytes, so a mistake shared
// by the builder and the program could not hide here. Only the notes are taken from the document,
// and their opening is checked separately below.
TEST_F(DocumentFileTest, SavedNewDocumentHasTheExactLayout) {
    Start();
    ToolBarButton(ID_VIEW_RESULTS); // the active pane is stored
    const std::string path = Path("fresh.vtx");
    SaveAs(path);

    const Bytes expected = Cat({
        {0x0E, 'V',  'o',  'l',  't', 'a',  'r',  'i',  's',  ' ',
         'v',  ' ',  '4',  '.',  '2', 0x02, 0x00, 0x00, 0x00, // format
         0x00, 0x00, 0x00, 0x00,                              // Hodgkin-Huxley
         0x03, 0x00, 0x00, 0x00,                              // Results pane
         0x00, 0x00, 0x00, 0x00,                              // notes editable
         0xD2, 0x04, 0x00, 0x00,                              // marker
         0x00, 0x00, 0x00, 0x00,                              // the start page: no link text
         0xD2, 0x04, 0x00, 0x00,                              // marker
         0x01, 0x00, 0x00, 0x00,                              // annotations allowed
         0x00, 0x00, 0x00, 0x00,                              // no slow-down
         0x00, 0x00,                                          // no annotations
         0xD2, 0x04, 0x00, 0x00,                              // list marker
         0xD2, 0x04, 0x00, 0x00,                              // block marker
         0x08, 'e',  'n',  'd',  'C', 'h',  'e',  'c',  'k'},
        Doc()->NotesRtf(),
    });
    EXPECT_EQ(ReadFile(path), expected);
    const std::string notes(Doc()->NotesRtf().begin(), Doc()->NotesRtf().end());
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the notes begin with the rich text opening.
    EXPECT_EQ(notes.rfind("{\\rtf1", 0), 0u) << notes;

    EXPECT_EQ(Doc()->GetTitle(), "fresh.vtx");
    EXPECT_EQ(Main()->windowTitle(), "Voltaris Hodgkin-Huxley model - fresh.vtx");
    EXPECT_FALSE(Doc()->IsModified());
    ASSERT_FALSE(App()->RecentFiles().Files().empty());
    EXPECT_EQ(App()->RecentFiles().Files().front(), path);
    // The File menu lists it.
    OpenMenuOf(Main()->FindMenuAction(ID_FILE_OPEN));
    // The entry is found by its object name, and its text need only contain the path, so anything
    // the menu puts around the path does not matter.
    bool listed = false;
    for (QAction* a : Main()->findChildren<QAction*>())
        if (a->objectName() == "recentFile" && a->text().contains(QString::fromStdString(path)))
            listed = true;
    EXPECT_TRUE(listed);
    EXPECT_TRUE(dialogs.messages.empty());

    // File > Open brings it back into a document switched to another model.
    Menu(ID_MODEL_NEURON);
    FlushDeferredDeletes();
    // The answer for the file dialog is queued before the command, because the dialog is opened
    // and answered within the Menu call.
    dialogs.files.push_back(QString::fromStdString(path));
    Menu(ID_FILE_OPEN);
    FlushDeferredDeletes();
    EXPECT_EQ(Doc()->m_nModel, MODEL_HH);
    EXPECT_EQ(Main()->windowTitle(), "Voltaris Hodgkin-Huxley model - fresh.vtx");
    // The nerve-cell model chosen above has a synapse pane as well. The exact list shows that the
    // load took it away and did not merely change the model number.
    EXPECT_EQ(FrameTitles(), Sorted({"HTML View", "Notes", "Results", "Setup"}));
    EXPECT_EQ(Doc()->SynapseFrame(), nullptr);
    EXPECT_EQ(Main()->ToolBarID(), 110u);
    // This comes from the pane number 3 in the file, as the Results pane was in front when it was
    // saved.
    EXPECT_EQ(Main()->ActiveFrame(), Doc()->ResultsFrame());
    EXPECT_EQ(Doc()->GetPathName(), path);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DocumentFileTest, LoadedDocumentIsSavedBackByteForByte) {
    // The fields are given values unlike those of a new document, so one that the load skipped or
    // the save made up would show as a difference in the final comparison.
    DocBytes d;
    d.model = MODEL_PATCH;
    d.pane = 3;
    d.readOnly = 1;
    d.annotationsAllowed = 0;
    d.slowDown = 7;
    d.annotations = OneAnnotation();
    // The notes carry no length in the file: they are whatever follows the end tag. All 256 byte
    // values in turn show that they pass through untouched, without stopping at a zero or being
    // converted as text.
    d.notes.clear();
    for (int i = 0; i < 256; ++i)
        d.notes.push_back(uint8_t(i)); // not rich text, zeros too
    // A rich text opening that stands behind other bytes: a load that looked for it and began
    // there would lose the 256 bytes before it.
    d.notes.insert(d.notes.end(), {'{', '\\', 'r', 't', 'f', '1', '}'});
    const Bytes original = d.Build();
    const std::string in = Path("lesson.vtx");
    WriteFile(in, original);

    Start();
    ASSERT_TRUE(App()->OpenDocumentFile(in));
    FlushDeferredDeletes();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(Doc()->m_nModel, MODEL_PATCH);
    EXPECT_EQ(Main()->windowTitle(), "Voltaris Membrane patch model - lesson.vtx");
    EXPECT_EQ(Doc()->m_bNotesReadOnly, 1);
    EXPECT_EQ(Doc()->m_pData->m_bAnnotationsAllowed, 0);
    EXPECT_EQ(Doc()->m_pData->m_nSlowDown, 7);
    ASSERT_EQ(Doc()->m_pData->m_pAnnotations->GetSize(), 1);
    // Stored in dialog units: two pixels to a unit both ways.
    EXPECT_EQ(Doc()->m_pData->m_pAnnotations->GetAt(0)->X(), 20);
    // The position 20, 40 in pixels is 10, 20 in the file. The save has to turn it back into
    // units, or the byte comparison at the end fails.
    EXPECT_EQ(Doc()->m_pData->m_pAnnotations->GetAt(0)->Y(), 40);
    // The load builds new model data, so its pointer back to the document has to be set again.
    EXPECT_EQ(Doc()->m_pData->m_pDoc, Doc());
    EXPECT_EQ(Doc()->NotesRtf(), d.notes);
    EXPECT_EQ(Main()->ActiveFrame(), Doc()->ResultsFrame());

    const std::string out = Path("copy.vtx");
    SaveAs(out);
    // Also covers what has no check of its own above, such as the format number, the markers and
    // the end tag.
    EXPECT_EQ(ReadFile(out), original);
}

TEST_F(DocumentFileTest, LoadAcceptsBothVersionsInAnyCaseAndIgnoresMarkersAndEndTag) {
    // Each entry changes only what its name says. The loop adds the model, slow-down and
    // annotation setting that all of them share, so every case can be checked for the same values.
    const struct {
        const char* name;
        DocBytes doc;
    } cases[] = {
        {"4.0 in capitals",
         [] {
             DocBytes d;
             d.version = "VOLTARIS V 4.0";
             return d;
         }()},
        {"4.2 in small letters",
         [] {
             DocBytes d;
             d.version = "voltaris v 4.2";
             return d;
         }()},
        {"4.0",
         [] {
             DocBytes d;
             d.version = "Voltaris v 4.0";
             return d;
         }()},
        {"other markers and end tag",
         [] {
             DocBytes d;
             d.marker1 = 0;
             d.marker2 = 0xFFFFFFFF;
             d.listMarker = 4321;
             d.blockMarker = 1;
             d.endTag = "somethingElse";
             return d;
         }()},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocBytes d = c.doc;
        d.model = MODEL_NETWORK;
        // A negative value shows that the stored DWORD is read back as a signed number: FFFFFFFD
        // has to become -3.
        d.slowDown = -3;
        d.annotationsAllowed = 0;
        // The index is the distance from the start of the table, which works only because c is a
        // reference into it. A copy in the loop header would make the subtraction meaningless.
        const std::string path = Path(QString("accepted-%1.vtx").arg(&c - cases));
        WriteFile(path, d.Build());
        // The case before left the network model open. Without this switch, a load that did
        // nothing would still find the expected model number.
        Menu(ID_MODEL_GOLDMAN);
        dialogs.Clear();

        ASSERT_TRUE(App()->OpenDocumentFile(path));
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(Doc()->m_nModel, MODEL_NETWORK);
        EXPECT_EQ(Doc()->m_pData->m_nSlowDown, -3);
        EXPECT_EQ(Doc()->m_pData->m_bAnnotationsAllowed, 0);
        EXPECT_EQ(Doc()->NotesRtf(), d.notes);
        EXPECT_EQ(Doc()->GetTitle(),
                  QFileInfo(QString::fromStdString(path)).fileName().toStdString());
    }
}

TEST_F(DocumentFileTest, StoredActivePaneIsActivatedWhenItHasAFrame) {
    const struct {
        uint32_t pane;
        const char* active; // null: the pane active before stays so
    } cases[] = {{4, nullptr}, {3, "Results"}, {2, "Setup"}, {0, "HTML View"}};
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pane);
        DocBytes d; // Hodgkin-Huxley, which has no synapse pane
        d.pane = c.pane;
        const std::string path = Path(QString("pane%1.vtx").arg(c.pane));
        WriteFile(path, d.Build());
        // Notes is not the stored pane in any case, so an activation is always visible as a
        // change, and for pane 4 staying put can be told from moving to a default pane.
        ToolBarButton(ID_VIEW_NOTES);
        FrameWnd* before = Main()->ActiveFrame();
        ASSERT_EQ(before, App()->m_pNotesFrame);

        ASSERT_TRUE(App()->OpenDocumentFile(path));
        // A pane number without a frame is no fault in the file: the load succeeds, shows no
        // message and leaves the activation as it was.
        EXPECT_EQ(Main()->ActiveFrame(), c.active ? FrameTitled(c.active) : before);
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

class FaultyFileTest : public AppTest {
protected:
    // An open document with a path, notes and values of its own.
    void OpenBefore() {
        // Opens a document in which the values that Snapshot records are set on purpose, so a
        // faulty load that reset them to defaults would be seen. It has to be called before
        // Take(), which reads the open document and its data.
        Start();
        DocBytes d;
        d.model = MODEL_NEURON;
        d.readOnly = 1;
        // The nerve-cell model's own block, with values of its own in its base part.
        CNeuronData neuron;
        neuron.m_nSlowDown = 5;
        neuron.m_bAnnotationsAllowed = 0;
        neuron.m_pAnnotations->Add(new CAnnotation);
        // The block is made by the model's own Serialize into an empty storing archive, and its
        // buffer becomes the model part of the file. That keeps this file loadable when the
        // nerve-cell model stores more than the base part.
        CArchive block(CArchive::store, {});
        neuron.Serialize(block);
        d.modelBlock = block.Buffer();
        d.linkKind = 2;
        d.link = "http://example.org/before";
        d.notes = ToBytes("{\\rtf1 the notes before}");
        before = Path("before.vtx");
        WriteFile(before, d.Build());
        // The ASSERT macros return from the function they stand in, so this helper has to stay
        // void.
        ASSERT_TRUE(App()->OpenDocumentFile(before));
        FlushDeferredDeletes();
        ASSERT_TRUE(dialogs.messages.empty());
    }

    Snapshot Take() const {
        // Strings and notes are copied, while the data and frames are kept as bare addresses.
        // ExpectSame compares those without following them, so an old snapshot may be compared
        // even after a wrong load has destroyed the objects.
        Snapshot s{};
        s.model = Doc()->m_nModel;
        s.data = Doc()->m_pData;
        s.annotationsAllowed = s.data->m_bAnnotationsAllowed;
        s.slowDown = s.data->m_nSlowDown;
        s.annotations = s.data->m_pAnnotations->GetSize();
        s.title = Doc()->GetTitle();
        s.pathName = Doc()->GetPathName();
        s.docPath = Doc()->m_strDocPath;
        s.mainTitle = Main()->windowTitle().toStdString();
        s.htmlLink = Doc()->m_strHtmlLink;
        s.htmlAddress = App()->HtmlAddress();
        s.notes = Doc()->NotesRtf();
        s.readOnly = Doc()->m_bNotesReadOnly;
        s.format = App()->m_nDocFormat;
        s.frames = Main()->Frames();
        s.results = Doc()->ResultsFrame();
        s.setup = Doc()->SetupFrame();
        return s;
    }

    // Uses EXPECT throughout, so one faulty file reports everything it changed and not just the
    // first difference.
    static void ExpectSame(const Snapshot& a, const Snapshot& b) {
        EXPECT_EQ(a.model, b.model);
        EXPECT_EQ(a.data, b.data);
        EXPECT_EQ(a.annotationsAllowed, b.annotationsAllowed);
        EXPECT_EQ(a.slowDown, b.slowDown);
        EXPECT_EQ(a.annotations, b.annotations);
        EXPECT_EQ(a.title, b.title);
        EXPECT_EQ(a.pathName, b.pathName);
        EXPECT_EQ(a.docPath, b.docPath);
        EXPECT_EQ(a.mainTitle, b.mainTitle);
        EXPECT_EQ(a.htmlLink, b.htmlLink);
        EXPECT_EQ(a.htmlAddress, b.htmlAddress);
        EXPECT_EQ(a.notes, b.notes);
        EXPECT_EQ(a.readOnly, b.readOnly);
        EXPECT_EQ(a.format, b.format);
        EXPECT_EQ(a.frames, b.frames);
        EXPECT_EQ(a.results, b.results);
        EXPECT_EQ(a.setup, b.setup);
    }

    std::string before;
};

TEST_F(FaultyFileTest, FaultyFileLeavesTheDocumentAndNamesTheFile) {
    DocBytes good;
    good.model = MODEL_NETWORK;
    good.format = 9; // a fault after this must not leave it behind
    good.notes = ToBytes("{\\rtf1 never loaded}");
    // Works on a copy, so each case has one fault and the next starts from the same unchanged
    // file.
    auto with = [&](auto change) {
        DocBytes d = good;
        change(d);
        return d.Build();
    };
    auto annotations = [&](Bytes list) { return with([&](DocBytes& d) { d.annotations = list; }); };
    // An annotation list is a two-byte count, then for the first object the tag FFFF, a two-byte
    // schema, a two-byte name length and the class name. Here that is one object of schema 1 with
    // a name of 12 characters. Zeros follow it, so the load meets an unknown name and not just the
    // end of the data.
    const Bytes noSuchClass = Cat({{0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00},
                                   ToBytes("CNoSuchThing"),
                                   Bytes(12, 0x00)});
    // The class name is followed by an empty list with its marker, a plausible body for that
    // class, so what is wrong is the kind of object and not its bytes.
    const Bytes notAnAddIn = Cat({{0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00},
                                  ToBytes("CAddInList"),
                                  {0x00, 0x00, 0xD2, 0x04, 0x00, 0x00}});
    Bytes otherSchema = OneAnnotation();
    // The low byte of the schema, after the count (0 and 1) and the tag (2 and 3).
    otherSchema[4] = 0x02;
    Bytes notFinite = OneAnnotation();
    // The header takes 8 bytes and the name CAnnotation 11, so x is the float at 19 to 22. The
    // bytes 00 00 C0 7F, low byte first, are 7FC00000, a quiet NaN.
    notFinite[19] = 0x00, notFinite[20] = 0x00, notFinite[21] = 0xC0,
    notFinite[22] = 0x7F; // x is NaN
    Bytes cutAddIn = OneAnnotation();
    // 19 + 4 = 23 keeps x and drops everything after it.
    cutAddIn.resize(23);
    DocBytes linked = good;
    linked.linkKind = 2;
    linked.link = "http://example.org/page";

    // The cuts count in the file as DocBytes builds it. With no link text the link ends at 35 + 8
    // = 43 and an empty block of 18 bytes at 61, so 49 lies inside the block and 65 four bytes
    // into the end tag. The linked file cut at 49 keeps the kind, the length byte and 9 of 23
    // characters. The count 00 01 is 256, low byte first.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"model number 7", with([](DocBytes& d) { d.model = 7; })},
        {"model number FFFFFFFF", with([](DocBytes& d) { d.model = 0xFFFFFFFF; })},
        {"cut after the version", good.Prefix(15)},
        {"cut in the header", good.Prefix(25)},
        {"cut in the link text", linked.Prefix(kLinkOffset + 4 + 10)},
        {"cut in the model block", good.Prefix(49)},
        {"cut in the annotation list", annotations(cutAddIn)},
        {"cut before the end tag", good.Prefix(61)},
        {"cut in the end tag", good.Prefix(65)},
        {"annotation count beyond the data", annotations({0x00, 0x01})},
        {"unknown annotation class", annotations(noSuchClass)},
        {"annotation of a class that is no add-in", annotations(notAnAddIn)},
        {"annotation of another schema", annotations(otherSchema)},
        {"annotation position not a number", annotations(notFinite)},
    };
    OpenBefore();
    // One snapshot serves all the cases, so damage that builds up over several faulty loads is
    // caught as well as that of a single one.
    const Snapshot was = Take();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(QString("faulty-%1.vtx").arg(&c - cases));
        WriteFile(path, c.bytes);
        dialogs.Clear();

        EXPECT_FALSE(App()->OpenDocumentFile(path));
        // Objects given up for later deletion have to be gone before the comparison, or a pane
        // that is about to vanish would still be listed.
        FlushDeferredDeletes();
        ExpectSame(Take(), was);
        // Exactly one box is wanted for each fault. This is an ASSERT because the next check reads
        // the first message.
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(
            dialogs.messages[0].contains(QFileInfo(QString::fromStdString(path)).fileName()))
            << dialogs.messages[0].toStdString();
    }
    // The document still saves as what it was.
    const std::string again = Path("again.vtx");
    SaveAs(again);
    const Bytes saved = ReadFile(again);
    ASSERT_GT(saved.size(), 23u);
    // The low byte of the model number: 15 for the version and 4 for the format come before it.
    // The size check above keeps the index inside the file.
    EXPECT_EQ(saved[19], MODEL_NEURON);
    // The notes are the last part of the file and have no fixed offset, so they are compared
    // backwards from the end.
    EXPECT_TRUE(std::equal(was.notes.rbegin(), was.notes.rend(), saved.rbegin()));
}

TEST_F(FaultyFileTest, MissingFileLeavesTheDocumentAndNamesTheFile) {
    OpenBefore();
    const Snapshot was = Take();
    const std::string path = Path("missing.vtx");
    // Nothing is written at this path, so the load fails on opening the file, before there is a
    // version or header to judge.
    EXPECT_FALSE(App()->OpenDocumentFile(path));
    ExpectSame(Take(), was);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].contains("missing.vtx")) << dialogs.messages[0].toStdString();
}

TEST_F(FaultyFileTest, UnrecognisedVersionsAreReported) {
    DocBytes old;
    old.version = "Voltaris v 3.0";
    const std::string html =
        "<HTML>\n<HEAD><TITLE>Membrane potentials</TITLE></HEAD>\n"
        "<BODY><P>The resting potential of a nerve cell.</P></BODY>\n</HTML>\n";
    // The first byte is taken as the length of the version string. For the page it is '<', which
    // is 60, and the page is long enough to supply that many characters. The binary case declares
    // 12 and has 6 printable ones followed by 6 others.
    const struct {
        const char* name;
        Bytes bytes;
        std::vector<QString> messages;
    } cases[] = {
        {"an older version",
         old.Build(),
         {"Parameter file not recognized - version reports: Voltaris v 3.0."}},
        // The '<' reads as the length of the version string; the line end
        // after "HTML>" ends what is shown of it.
        {"an HTML file",
         ToBytes(html),
         {"Parameter file not recognized - version reports: HTML>.",
          "This may be an HTML file. Try File: Open HTML menu."}},
        // Raw bytes: the text before the first unprintable one.
        {"a binary file",
         Cat({{12}, ToBytes("GIF89a"), {0x01, 0x00, 0xFF, 0x80, 0x00, 0x1B}}),
         {"Parameter file not recognized - version reports: GIF89a."}},
        // A long printable line is cut at 60 characters.
        {"a long line",
         Cat({{100}, ToBytes(std::string(100, 'v'))}),
         {"Parameter file not recognized - version reports: " + QString(60, 'v') + "."}},
    };
    OpenBefore();
    const Snapshot was = Take();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(QString("version-%1.vtx").arg(&c - cases));
        WriteFile(path, c.bytes);
        dialogs.Clear();
        EXPECT_FALSE(App()->OpenDocumentFile(path));
        ExpectSame(Take(), was);
        // The whole list is compared, so the hint about HTML files has to come second for the page
        // and must not appear for the others.
        EXPECT_EQ(dialogs.messages, c.messages);
    }
}

TEST_F(DocumentFileTest, HtmlLinkIsStoredByNameBesideTheDocumentElseWhole) {
    const std::string longAddress = "http://example.org/" + std::string(281, 'a'); // 300 characters
    const std::string here = QUrl::fromLocalFile(Dir() + "/page.html").toString().toStdString();
    const std::string elsewhere =
        QUrl::fromLocalFile(Dir() + "/pages/page.html").toString().toStdString();
    // The start page is kind 0, a local page kind 1 and a web address kind 2. Kind 1 covers both a
    // bare name and a whole address, so the load has to tell them apart by the text. The long
    // address is spelled out in bytes instead of going through LinkBytes: 2C 01 is 300.
    const struct {
        const char* name;
        std::string address;
        Bytes link;         // as stored
        std::string loaded; // the document's link once read back
    } cases[] = {
        {"start page", "res://voltaris/239", LinkBytes(0), ""},
        {"page beside the document", here, LinkBytes(1, "page.html"), here},
        {"page in another folder", elsewhere, LinkBytes(1, elsewhere), elsewhere},
        {"web address", "http://example.org/x", LinkBytes(2, "http://example.org/x"),
         "http://example.org/x"},
        {"long web address", longAddress,
         Cat({{0x02, 0x00, 0x00, 0x00, 0xFF, 0x2C, 0x01},
              ToBytes(longAddress),
              {0xD2, 0x04, 0x00, 0x00}}),
         longAddress},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Menu(ID_MODEL_HH);
        // The link is taken from the page on show when the document is saved, so navigating is all
        // it takes to set it.
        App()->HtmlNavigate(c.address);
        const std::string path = Path(QString("link-%1.vtx").arg(&c - cases));
        SaveAs(path);
        const Bytes file = ReadFile(path);
        // The expected length is used for the cut, so a stored link that is too long would show
        // here only in its marker; the file size below settles it.
        EXPECT_EQ(StoredLink(file, c.link.size()), c.link);
        // Version, five DWORDs, the link, the model block, the end tag, the notes.
        EXPECT_EQ(file.size(), kLinkOffset + c.link.size() + 18 + 9 + Doc()->NotesRtf().size());

        Menu(ID_MODEL_GOLDMAN);
        ASSERT_TRUE(App()->OpenDocumentFile(path));
        if (c.loaded.empty()) {
            // Kind 0 leaves the document without a link of its own, and the HTML pane shows the
            // built-in start page.
            EXPECT_EQ(Doc()->m_strHtmlLink, "");
            EXPECT_EQ(App()->HtmlAddress(), "res://voltaris/239");
        } else {
            // The link may come back in another spelling, as a plain path or as a file address, so
            // both sides are brought to a common form before they are compared.
            EXPECT_EQ(LocalPathOf(Doc()->m_strHtmlLink), LocalPathOf(c.loaded));
            EXPECT_EQ(QUrl::fromUserInput(QString::fromStdString(Doc()->m_strHtmlLink)),
                      QUrl::fromUserInput(QString::fromStdString(c.loaded)));
            // Here the spelling must agree, since the pane has to show exactly the address the
            // document holds.
            EXPECT_EQ(App()->HtmlAddress(), Doc()->m_strHtmlLink);
        }
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DocumentFileTest, PageBesideTheDocumentMovesWithIt) {
    ASSERT_TRUE(QDir(Dir()).mkpath("a") && QDir(Dir()).mkpath("b"));
    const QString a = Dir() + "/a", b = Dir() + "/b";
    WriteFile((a + "/page.html").toStdString(), ToBytes("<html><body>A page</body></html>"));
    Start();
    App()->HtmlNavigate(QUrl::fromLocalFile(a + "/page.html").toString().toStdString());
    SaveAs((a + "/doc.vtx").toStdString());
    // 4 bytes of kind, 1 of length, 9 for page.html and 4 of marker make 18.
    EXPECT_EQ(StoredLink(ReadFile((a + "/doc.vtx").toStdString()), 18), LinkBytes(1, "page.html"));

    ASSERT_TRUE(QFile::rename(a + "/doc.vtx", b + "/doc.vtx"));
    // Both files are moved and not copied, so nothing is left in the first folder for a link still
    // pointing there to find.
    ASSERT_TRUE(QFile::rename(a + "/page.html", b + "/page.html"));
    Menu(ID_MODEL_CABLE);
    ASSERT_TRUE(App()->OpenDocumentFile((b + "/doc.vtx").toStdString()));
    // The stored name is resolved against the folder the document is opened from, not the one it
    // was saved in.
    EXPECT_EQ(LocalPathOf(Doc()->m_strHtmlLink), b + "/page.html");
    EXPECT_EQ(LocalPathOf(App()->HtmlAddress()), b + "/page.html");

    // Saved again where it now lies, the page is still stored by its name.
    SaveAs((b + "/doc.vtx").toStdString());
    // This needs the link to have been turned into a full address in the new folder. With the old
    // folder still in it, the page would count as lying elsewhere and be stored whole.
    EXPECT_EQ(StoredLink(ReadFile((b + "/doc.vtx").toStdString()), 18), LinkBytes(1, "page.html"));
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
} // namespace apptest
