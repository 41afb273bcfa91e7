#include "engine/win32/foreground_watch.h"

#include "common/win32/windows_api.h"
#include "engine/foreground.h"
#include "engine/typing_guard.h"

namespace ql {

namespace {

HWINEVENTHOOK ForegroundHook = nullptr;
HWINEVENTHOOK FocusHook = nullptr;
DWORD FocusProcess = 0;

// The event's window may be a transient one that was in front for a moment
// (the Alt+Tab switcher) and is gone when the late event is served: the
// window in front now is the one that counts.
void CALLBACK ForegroundEvent(HWINEVENTHOOK, DWORD event, HWND, LONG, LONG, DWORD, DWORD) {
  if (event == EVENT_SYSTEM_FOREGROUND) NoteForegroundWindow(reinterpret_cast<WindowId>(GetForegroundWindow()));
}

void CALLBACK FocusEvent(HWINEVENTHOOK, DWORD event, HWND, LONG, LONG, DWORD, DWORD) {
  if (event == EVENT_OBJECT_FOCUS) OnFocusMovedInForeground();
}

// Focus changes are followed in the foreground process alone, out of
// context, so that a field of a browser page tells its password answer.
void WatchFocusOf(WindowId window) {
  DWORD process = 0;
  if (window != 0) GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &process);
  if (process == GetCurrentProcessId()) process = 0;
  if (FocusHook != nullptr && process == FocusProcess) return;
  if (FocusHook != nullptr) UnhookWinEvent(FocusHook);
  FocusHook = nullptr;
  FocusProcess = 0;
  if (process == 0) return;
  FocusHook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, FocusEvent, process, 0,
                              WINEVENT_OUTOFCONTEXT);
  if (FocusHook != nullptr) FocusProcess = process;
}

}  // namespace

bool InstallForegroundWatch() {
  if (ForegroundHook != nullptr) return true;
  ForegroundHook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, ForegroundEvent, 0, 0,
                                   WINEVENT_OUTOFCONTEXT);
  AddForegroundListener(WatchFocusOf);
  WatchFocusOf(reinterpret_cast<WindowId>(GetForegroundWindow()));
  return ForegroundHook != nullptr;
}

void RemoveForegroundWatch() {
  WatchFocusOf(0);
  if (ForegroundHook == nullptr) return;
  UnhookWinEvent(ForegroundHook);
  ForegroundHook = nullptr;
}

}  // namespace ql
