/*
 * Passes calls on through a table of function pointers, copied in by SetAppServices; each entry
 * may be null and is tested before use.
 */
#include "app/AppServices.h"

namespace {
AppServices g_services;
} // namespace

void SetAppServices(const AppServices& services) {
    g_services = services;
}

int AppDocumentFormat() {
    return g_services.documentFormat ? g_services.documentFormat() : 2;
}

void AppSetDocumentFormat(int format) {
    if (g_services.setDocumentFormat) g_services.setDocumentFormat(format);
}

void AppUpdateMainTitle() {
    if (g_services.updateMainTitle) g_services.updateMainTitle();
}
