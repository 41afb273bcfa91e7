#pragma once

#include <cstdint>

#include "shell/layout_warnings.h"

namespace ql {

// Pushes the current settings into the running program; called once at
// start-up and after every change of settings.
void ApplySettings();

// Warns, unless the user silenced it, when the thread's keyboard layout is of
// a language without a dictionary; returns the warning box's result, 0 when
// nothing was shown.
int CheckKeyboardLayout();

}  // namespace ql
