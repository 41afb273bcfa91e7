/*
 * Holds one WinEvent hook handle for the process and forwards each foreground change to
 * NoteForegroundWindow. The handle doubles as the installed flag: a second install changes
 * nothing, and removal returns early when no hook is set.
 */
#include "engine/win32/foreground_watch.h"

#include "common/win32/windows_api.h"
#include "engine/foreground.h"

namespace ql {

namespace {

HWINEVENTHOOK ForegroundHook = nullptr;

void CALLBACK ForegroundEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG, LONG, DWORD, DWORD) {
  if (event == EVENT_SYSTEM_FOREGROUND) NoteForegroundWindow(reinterpret_cast<WindowId>(window));
}

}  // namespace

bool InstallForegroundWatch() {
  if (ForegroundHook != nullptr) return true;
  ForegroundHook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, ForegroundEvent, 0, 0,
                                   WINEVENT_OUTOFCONTEXT);
  return ForegroundHook != nullptr;
}

void RemoveForegroundWatch() {
  if (ForegroundHook == nullptr) return;
  // UnhookWinEvent works only on the thread that called SetWinEventHook, so install and removal
  // belong together.
  UnhookWinEvent(ForegroundHook);
  ForegroundHook = nullptr;
}

}  // namespace ql
