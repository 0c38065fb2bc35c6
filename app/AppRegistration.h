#pragma once
// What the shell gives the rest of the program as it starts: the services
// the model data reach (AppServices.h), the add-ins' drag frame
// (AddInMouse.h) and the shell's dialog templates. Called once by the
// program, after RegisterShellResources and before RegisterModels; calling
// it again changes nothing.
void RegisterApplication();
