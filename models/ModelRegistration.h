#pragma once
// Gives the application the six models: one record each (app/ModelRegistry.h)
// with its data class, views, panes and what the shell shows of it, the
// data's dialogs and old-file reader, what its engine shows through the
// window system, its menus and its dialog templates; also the templates of
// the dialogs the models share and the class of the sweep models' stored
// picture. Called once as the program starts, after RegisterShellResources
// and RegisterShell; calling it again changes nothing.

void RegisterModels();
