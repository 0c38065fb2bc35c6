#include "app/Automation.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <unistd.h>

#include "app/VoltarisApp.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/OutsideChanges.h"

bool DocumentAutomation::CallerAllowed() {
    if (!calledFromDBus()) return true;
    QDBusConnectionInterface* bus = connection().interface();
    if (!bus) return false;
    const QDBusReply<uint> uid = bus->serviceUid(message().service());
    if (uid.isValid() && uid.value() == uint(::getuid())) return true;
    sendErrorReply(QDBusError::AccessDenied, "Voltaris accepts calls only from its own user.");
    return false;
}

// Every method answers at once. What it changes (the pane, the document,
// the run) follows from the event loop once no dialog, modal loop or menu is
// open, in the order the calls came: a dialog open now stays on the data it
// was opened for, and a message the change causes never holds up the caller.

void DocumentAutomation::ResultsRun() {
    if (!CallerAllowed()) return;
    OutsideChanges::RunWhenSafe([] {
        if (CVoltarisApp* app = VoltarisApp()) app->RunResults();
    });
}

void DocumentAutomation::ResultsClear() {
    if (!CallerAllowed()) return;
    OutsideChanges::RunWhenSafe([] {
        if (CVoltarisApp* app = VoltarisApp()) app->ClearResults();
    });
}

void DocumentAutomation::ResultsShow() {
    if (!CallerAllowed()) return;
    OutsideChanges::RunWhenSafe([] {
        if (CVoltarisApp* app = VoltarisApp()) app->OnViewResults();
    });
}

void DocumentAutomation::SetupShow() {
    if (!CallerAllowed()) return;
    OutsideChanges::RunWhenSafe([] {
        if (CVoltarisApp* app = VoltarisApp()) app->OnViewSetup();
    });
}

ushort DocumentAutomation::FileLoad(const QString& path) {
    if (!CallerAllowed()) return 0;
    // The answer is always 0 and comes at once: a script is not held up
    // behind a message or the question whether to save.
    if (CVoltarisApp* app = VoltarisApp()) app->HandOverDocument(path.toStdString());
    return 0;
}

bool RegisterAutomation(QObject* object) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    if (!bus.registerService(kAutomationService)) return false;
    return bus.registerObject(kAutomationPath, object, QDBusConnection::ExportAllSlots);
}
