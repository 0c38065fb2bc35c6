#pragma once
// A whole application per test: the shell's resources and the models, one
// CVoltarisApp started with a command line, dialogs answered by a recorder
// (DialogRecorder.h), a fresh folder for the files a test writes (TestFiles.h
// reads and writes them), and document files built byte by byte.

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QStringList>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/ModelRegistry.h"
#include "app/RunState.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisData.h"
#include "app/VoltarisDoc.h"
#include "models/ModelRegistration.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/MdiFrame.h"
#include "platform/ui/OutsideChanges.h"
#include "resources/ShellResources.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestFiles.h"

namespace apptest {

inline void FlushDeferredDeletes() {
    Lifetime::Flush();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- document files, byte by byte ----

inline void Put32(Bytes& b, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        b.push_back(uint8_t(v >> shift));
}

// Fixture strings stay below 255 bytes: a one-byte length, then the bytes.
inline void PutShortString(Bytes& b, const std::string& s) {
    EXPECT_LT(s.size(), 255u) << "fixture strings use the one-byte length";
    b.push_back(uint8_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

inline Bytes ToBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The annotation list of one annotation "Note" at (10, 20) in stored units.
inline Bytes OneAnnotation() {
    Bytes face = ToBytes("Arial");
    face.resize(32, 0x00);
    return Cat({{0x01, 0x00,             // one element
                 0xFF, 0xFF, 0x01, 0x00, // new class, schema 1
                 0x0B, 0x00},            // name length
                ToBytes("CAnnotation"),
                {0x00, 0x00, 0x20, 0x41, // x 10.0f
                 0x00, 0x00, 0xA0, 0x41, // y 20.0f
                 0xD2, 0x04, 0x00, 0x00, // the add-in's marker
                 0x0A},
                ToBytes("Annotation"),
                {0xFF, 0x00, 0x00, 0x00, // red
                 0x04},
                ToBytes("Note"),
                {0xF5, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, // height -11, width
                 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // escapement, orientation
                 0x90, 0x01, 0x00, 0x00,                         // weight 400
                 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
                face,
                {0xD2, 0x04, 0x00, 0x00}}); // the annotation's marker
}

// Every field of a document file, with the values a new document has.
struct DocBytes {
    std::string version = "Voltaris v 4.2";
    uint32_t format = 2;
    uint32_t model = 0;
    uint32_t pane = 2;
    uint32_t readOnly = 0;
    uint32_t marker1 = 1234;
    uint32_t linkKind = 0;
    std::string link;
    uint32_t marker2 = 1234;
    uint32_t annotationsAllowed = 1;
    int32_t slowDown = 0;
    Bytes annotations = {0x00, 0x00};
    uint32_t listMarker = 1234;
    uint32_t blockMarker = 1234;
    // A model's own block in place of the base block fields above, when set.
    Bytes modelBlock;
    std::string endTag = "endCheck";
    Bytes notes = ToBytes("{\\rtf1\\ansi fixture notes\\par}");

    Bytes Build() const {
        Bytes b;
        PutShortString(b, version);
        for (uint32_t v : {format, model, pane, readOnly, marker1, linkKind})
            Put32(b, v);
        if (linkKind != 0) PutShortString(b, link);
        Put32(b, marker2);
        if (!modelBlock.empty()) {
            b.insert(b.end(), modelBlock.begin(), modelBlock.end());
        } else {
            Put32(b, annotationsAllowed);
            Put32(b, uint32_t(slowDown));
            b.insert(b.end(), annotations.begin(), annotations.end());
            Put32(b, listMarker);
            Put32(b, blockMarker);
        }
        PutShortString(b, endTag);
        b.insert(b.end(), notes.begin(), notes.end());
        return b;
    }
    Bytes Prefix(size_t n) const {
        Bytes all = Build();
        all.resize(std::min(n, all.size()));
        return all;
    }
};

// A link as a local path, whether it was kept as a file:// address or a path.
inline QString LocalPathOf(const std::string& link) {
    return QUrl::fromUserInput(QString::fromStdString(link)).toLocalFile();
}

// While it lives, a model's data is the base alone, so a document's block is
// the base block that DocBytes builds.
struct BaseDataFor {
    explicit BaseDataFor(int m) : model(m), saved(GetModelClasses(m)) {
        ModelClasses c = saved;
        c.createData = [] { return std::make_unique<CVoltarisData>(); };
        RegisterModelClasses(model, std::move(c));
    }
    ~BaseDataFor() { RegisterModelClasses(model, saved); }
    BaseDataFor(const BaseDataFor&) = delete;
    BaseDataFor& operator=(const BaseDataFor&) = delete;
    int model;
    ModelClasses saved;
};

// While it lives, the clipboard counts as another program's from its next
// change on, as it may on X11; it is emptied as it goes.
struct ForeignClipboard {
    ForeignClipboard() { ClipboardState::TreatAsForeignForTest(true); }
    ~ForeignClipboard() {
        ClipboardState::TreatAsForeignForTest(false);
        QGuiApplication::clipboard()->clear();
    }
    ForeignClipboard(const ForeignClipboard&) = delete;
    ForeignClipboard& operator=(const ForeignClipboard&) = delete;
};

// ---- the fixture ----

class AppTest : public ::testing::Test {
protected:
    // The program's registrations are made once by the tests' main.
    static void SetUpTestSuite() {
        // The shell registration writes into a scratch data folder, never the real home's.
        static QTemporaryDir xdgData;
        qputenv("XDG_DATA_HOME", QFile::encodeName(xdgData.path()));
    }

    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        g_nRunState = RUN_IDLE;
    }

    void TearDown() override { Stop(); }

    void Start(const QStringList& args = {}) {
        m_app = std::make_unique<CVoltarisApp>();
        ASSERT_TRUE(m_app->InitInstance(args));
    }

    // The program's object goes once its window has closed, as when the
    // event loop ends; teardown with the window still shown has its own test.
    void Stop() {
        FlushDeferredDeletes();
        if (m_app && Main()) Main()->hide();
        m_app.reset();
        FlushDeferredDeletes();
        g_nRunState = RUN_IDLE;
    }

    CVoltarisApp* App() const { return m_app.get(); }
    CVoltarisDoc* Doc() const { return m_app->Document(); }
    CMainFrame* Main() const { return m_app->MainFrame(); }

    // Picks a command from the menu bar, as the user would; the command
    // runs once the menu has finished, here at once.
    void Menu(UINT id) {
        QAction* a = Main()->FindMenuAction(id);
        if (!a) {
            ADD_FAILURE() << "no menu entry " << id;
            return;
        }
        a->trigger();
        Main()->RunPendingCommands();
    }

    void ToolBarButton(UINT id) {
        QAction* a = Main()->FindToolBarAction(id);
        if (!a) {
            ADD_FAILURE() << "no toolbar button " << id;
            return;
        }
        a->trigger();
        Main()->RunPendingCommands();
    }

    // Opens and closes the menu holding a command, which refreshes its entries.
    static void OpenMenuOf(QAction* a) {
        auto* menu = qobject_cast<QMenu*>(a ? a->parent() : nullptr);
        ASSERT_NE(menu, nullptr);
        menu->popup(QPoint(0, 0));
        menu->hide();
    }

    // File > Save into `path`.
    void SaveAs(const std::string& path) {
        dialogs.files.push_back(QString::fromStdString(path));
        Menu(ID_FILE_SAVE);
    }

    std::string Path(const QString& name) const { return m_dir.filePath(name).toStdString(); }
    QString Dir() const { return m_dir.path(); }

    std::vector<QString> FrameTitles() const {
        std::vector<QString> t;
        for (FrameWnd* f : Main()->Frames())
            t.push_back(f->windowTitle());
        std::sort(t.begin(), t.end());
        return t;
    }

    static std::vector<QString> Sorted(std::vector<QString> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    FrameWnd* FrameTitled(const QString& title) const {
        for (FrameWnd* f : Main()->Frames())
            if (f->windowTitle() == title) return f;
        return nullptr;
    }

    QTemporaryDir m_dir;
    DialogRecorder dialogs;
    std::unique_ptr<CVoltarisApp> m_app;
};

} // namespace apptest
