// The keystroke handler in the shape the hook library calls it.
#pragma once

#include "common/win32/windows_api.h"

namespace ql {

// Registered with setCallBack. Hands the low-level keyboard record to the
// portable handler and either passes the event on (CallNextHookEx) or
// swallows it (1).
LRESULT CALLBACK KeystrokeCallback(int code, WPARAM wParam, LPARAM lParam);

}  // namespace ql
