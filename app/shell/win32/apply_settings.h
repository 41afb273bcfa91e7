#pragma once

#include <cstdint>

#include "shell/layout_warnings.h"

namespace ql {

// Pushes the current settings into the running program; called once at
// start-up and after every change of settings.
void ApplySettings();

}  // namespace ql
