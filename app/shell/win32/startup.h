// Start-up, the message loop and shutdown.
#pragma once

#include "common/text.h"
#include "common/win32/windows_api.h"

namespace ql {

// Runs the whole program and returns its exit code; the fatal paths end the
// process inside.
int RunProgram(HINSTANCE instance);

// The session is ending and the process may be ended at any moment, without
// leaving the message loop: removes the hooks, then saves the settings and
// the learned list (the regular exit does the same again, harmlessly).
void SaveForEndOfSession();

// Shows a message box without owner and ends the process at once with code;
// nothing is saved.
[[noreturn]] void FatalError(const Char* text, const Char* caption, int code);

}  // namespace ql
