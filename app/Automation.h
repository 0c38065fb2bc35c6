#pragma once
// The document's automation methods on the session bus: service
// org.voltaris.Voltaris, object /Document, interface org.voltaris.Document.

#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QObject>

constexpr const char* kAutomationService = "org.voltaris.Voltaris";
constexpr const char* kAutomationPath = "/Document";
constexpr const char* kAutomationInterface = "org.voltaris.Document";

class DocumentAutomation : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.voltaris.Document")
public:
    using QObject::QObject;

public slots:
    void ResultsRun();
    void ResultsClear();
    void ResultsShow();
    void SetupShow();
    ushort FileLoad(const QString& path);

private:
    // Only callers running as our own user may drive the program.
    bool CallerAllowed();
};

// Registers the object and claims the name. False when another instance
// already owns it or there is no session bus.
bool RegisterAutomation(QObject* object);
