// Start-up, the message loop and shutdown.
#pragma once

#include "common/text.h"
#include "common/win32/windows_api.h"

namespace ql {

// Runs the whole program and returns its exit code; the fatal paths end the
// process inside.
int RunProgram(HINSTANCE instance);

// Shows a message box without owner and ends the process at once with code;
// nothing is saved.
[[noreturn]] void FatalError(const Char* text, const Char* caption, int code);

}  // namespace ql
