// Voltaris: starts the application object and runs the event loop.
#include <QApplication>

#include "app/AppRegistration.h"
#include "app/VoltarisApp.h"
#include "models/ModelRegistration.h"
#include "platform/ui/Fonts.h"
#include "resources/ShellResources.h"

int main(int argc, char** argv) {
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
