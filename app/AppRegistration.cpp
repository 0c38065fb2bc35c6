/*
 * Connects the shell to code that knows it only through function pointers, then registers the
 * dialog forms. The service lambdas capture nothing, which lets them convert to the plain pointers
 * that AppServices holds.
 */
#include "app/AppRegistration.h"

#include "app/AddIn.h"
#include "app/AddInMouse.h"
#include "app/AnnotationDlg.h"
#include "app/AppServices.h"
#include "app/LegacyWarningDlg.h"
#include "app/LinkHtmlDlg.h"
#include "app/NotesView.h"
#include "app/Password.h"
#include "app/StartupDialogs.h"
#include "app/TutorialDlg.h"
#include "app/VoltarisApp.h"

void RegisterApplication() {
    // Through whichever application object lives at the time.
    SetAppServices({[] {
                        CVoltarisApp* app = VoltarisApp();
                        // The application object may not exist yet or any more; 2 is also what
                        // AppDocumentFormat gives without a service.
                        return app ? app->m_nDocFormat : 2;
                    },
                    [](int format) {
                        if (CVoltarisApp* app = VoltarisApp()) app->m_nDocFormat = format;
                    },
                    [] {
                        if (CVoltarisApp* app = VoltarisApp()) app->UpdateMainTitle();
                    }});
    // Until this is set, dragging an add-in shows no frame.
    SetAddInDragFramePainter(&ShowAddInDragFrame);
    RegisterAnnotationDlgForms();
    RegisterLegacyWarningDlgForms();
    RegisterLinkHtmlDlgForms();
    RegisterNotesViewForms();
    RegisterPasswordForms();
    RegisterStartupDialogsForms();
    RegisterTutorialDlgForms();
}
