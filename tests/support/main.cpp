// Test entry: a QApplication on the offscreen platform, then every test.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "platform/ui/ClipboardPaste.h"
#include "platform/ui/Fonts.h"
#ifdef VOLTARIS_TEST_MODELS
#include "app/AppRegistration.h"
#include "models/ModelRegistration.h"
#include "resources/ShellResources.h"
#endif

int main(int argc, char** argv) {
    // A paste's clipboard reader, started by a test: on the offscreen
    // platform its clipboard is its own, holding what the test gave it,
    // and it answers as late as the test says, as a slow owner would.
    if (ClipboardPaste::IsReaderCall(argc, argv)) {
        QGuiApplication reader(argc, argv);
        if (const int ms = qEnvironmentVariableIntValue("VOLTARIS_TEST_READER_WAIT_MS"); ms > 0)
            QThread::msleep(ms);
        if (const QByteArray text = qgetenv("VOLTARIS_TEST_READER_TEXT"); !text.isEmpty())
            QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
        return ClipboardPaste::ReadForCaller();
    }
    // The offscreen platform, with the options given to it (a screen of
    // another size, for the runs at a scale factor).
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The profile (recent files and settings) lives in a fresh folder, never
    // in the real home; it must be set before Qt first looks it up.
    QTemporaryDir config;
    if (!config.isValid()) return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    // The forms are laid out for the font the program itself uses.
    UseDialogFont();
#ifdef VOLTARIS_TEST_MODELS
    // What the program registers as it starts, once for every test.
    RegisterShellResources();
    RegisterApplication();
    RegisterModels();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
