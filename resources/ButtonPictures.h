#pragma once
// Our own toolbar pictures and program icon, drawn as shapes so that they
// are sharp at every size and scale factor.

#include <QIcon>

#include "platform/core/Types.h"

// The picture of a toolbar command (a null icon when it has none).
QIcon ButtonPicture(UINT commandId);
// The program's icon: an action potential on the Setup form's colour.
QIcon ProgramIcon();
