// Disabled controls look disabled. The forms colour their controls' text
// with QPalette::setColor, which sets every colour group, so a disabled
// radio or label would keep its enabled colour; this rule gives every
// widget whose disabled text colours were set with its enabled ones the
// application's disabled colours back.
#pragma once

class QWidget;

// Installs the rule once for the whole application (later calls do nothing).
void UseDisabledLook();

// Applies the rule to one widget now; true when its palette changed.
bool ApplyDisabledLook(QWidget* w);
