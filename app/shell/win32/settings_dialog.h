// The settings dialog with its live quick help.
#pragma once

#include <cstdint>

#include "common/win32/windows_api.h"

namespace ql {

inline constexpr UINT_PTR kQuickHelpTimerId = 1;
inline constexpr UINT kQuickHelpPeriodMs = 100;

// Runs the dialog modally; 1 after OK (settings stored and applied), 2
// after Cancel, 1018 after Help (nothing stored).
INT_PTR SettingsDialog(HWND owner);
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The id of the dialog control under the pointer, looking through group
// boxes and into controls without an id; -2 outside the window or past
// depth 10.
int32_t ControlUnderCursor(HWND window, int depth);

}  // namespace ql
