// The end of a regular run, in the order that keeps the user's data.
#pragma once

#include "common/text.h"

namespace ql {

// Saves the settings to settingsPath and, with learning on, the learned word
// list; only then removes the hooks through removeHooks. A removal that fails
// (Windows may have removed a hook already) is traced, not fatal: the
// process ends moments later, and its hooks with it. The learned list is
// saved here, so the dictionary need not save it again when it is destroyed.
void SaveThenUnhook(const Char* settingsPath, bool (*removeHooks)());

}  // namespace ql
