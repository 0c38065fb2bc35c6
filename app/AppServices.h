#pragma once
// What the data classes need of the application object, without its window
// system.

// The format number of the document file last read (2 for a new document).
int AppDocumentFormat();
void AppSetDocumentFormat(int format);
// Refreshes the main window's title from the model and the document title.
void AppUpdateMainTitle();

// The application object answers them once it is built into the program
// (VoltarisApp.cpp); without it the format is 2 and nothing is refreshed.
struct AppServices {
    int (*documentFormat)() = nullptr;
    void (*setDocumentFormat)(int format) = nullptr;
    void (*updateMainTitle)() = nullptr;
};
void SetAppServices(const AppServices& services);
