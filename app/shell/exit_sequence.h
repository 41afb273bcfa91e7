// The end of a regular run, in the order that keeps the user's data.
#pragma once

#include "common/text.h"

namespace ql {

// Removes the hooks through removeHooks first (the thread that owns them
// touches no file while they are installed), then lets the dictionary worker
// finish the saves handed to it (stopWorker), then saves the settings to
// settingsPath and, with learning on, the learned word list. A removal that
// fails (Windows may have removed a hook already) is traced, not fatal: the
// process ends moments later, and its hooks with it. The learned list is
// saved here, so the dictionary need not save it again when it is destroyed.
void UnhookThenSave(const Char* settingsPath, bool (*removeHooks)(), void (*stopWorker)());

}  // namespace ql
