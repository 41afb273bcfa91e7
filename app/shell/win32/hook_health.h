// Keeping the hooks alive: the watchdog's re-install of both hooks, and the
// notices after which it checks at once (resume from sleep, unlock, a
// session connected to the console).
#pragma once

#include "common/win32/windows_api.h"

namespace ql {

// The program's two hooks; null while not installed.
extern HHOOK KeyboardHook;
extern HHOOK MouseHook;

// Removes both hooks (Windows may have removed them already, so a failed
// removal is expected) and installs them again through the hook library:
// the keyboard hook with TapWatch, the mouse hook with setMouseCallBack for
// MainWindow; the low-level click watch too. False when either of the first
// two could not be installed; the watchdog then tries again.
bool ReinstallHooks();

// After the hooks exist: the watchdog's timer and the session notices for
// window. Stopped again before the hooks are removed at exit.
void StartHookHealth(HWND window);
void StopHookHealth(HWND window);

// MainWindow's WM_POWERBROADCAST and WM_WTSSESSION_CHANGE.
void OnPowerBroadcast(WPARAM event);
void OnSessionChange(WPARAM event);

}  // namespace ql
