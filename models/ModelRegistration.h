#pragma once
// Gives the application the six models: one record each (app/ModelRegistry.h)
// with its data class, views, the data's dialogs and old-file reader, and
// what its engine shows through the window system; also the models' menus
// and the class of the sweep models' stored picture.

void RegisterModels();
