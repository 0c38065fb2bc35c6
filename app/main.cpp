// Voltaris: starts the application object and runs the event loop.
#include <QApplication>
#include <QGuiApplication>

#include "app/AppRegistration.h"
#include "app/VoltarisApp.h"
#include "models/ModelRegistration.h"
#include "platform/ui/ClipboardPaste.h"
#include "platform/ui/Fonts.h"
#include "resources/ShellResources.h"

int main(int argc, char** argv) {
    // Started by itself to read another program's clipboard: nothing else.
    if (ClipboardPaste::IsReaderCall(argc, argv)) {
        QGuiApplication reader(argc, argv);
        return ClipboardPaste::ReadForCaller();
    }
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("Voltaris");
    UseDialogFont();
    RegisterShellResources();
    RegisterApplication();
    RegisterModels();
    int rc = 0;
    {
        CVoltarisApp app;
        if (!app.InitInstance(QApplication::arguments().mid(1))) return 0;
        rc = QApplication::exec();
    }
    return rc;
}
