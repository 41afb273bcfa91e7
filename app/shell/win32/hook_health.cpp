#include "shell/win32/hook_health.h"

#include <wtsapi32.h>

#include "common/win32/program_handles.h"
#include "engine/hook_watchdog.h"
#include "engine/win32/click_watch.h"
#include "tapwatch.h"

namespace ql {

HHOOK KeyboardHook = nullptr;
HHOOK MouseHook = nullptr;

bool ReinstallHooks() {
  if (KeyboardHook != nullptr) UnhookWindowsHookEx(KeyboardHook);
  if (MouseHook != nullptr) UnhookWindowsHookEx(MouseHook);
  KeyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, TapWatch, GetModuleHandleW(L"tapwatch.dll"), 0);
  MouseHook = setMouseCallBack(MainWindow);
  // The low-level click watch can be dropped in the same way; its failure
  // only loses click notices.
  RemoveClickWatch();
  InstallClickWatch();
  return KeyboardHook != nullptr && MouseHook != nullptr;
}

void StartHookHealth(HWND window) {
  StartHookWatchdog(ReinstallHooks);
  // Without the notices (no terminal services) the periodic check remains.
  WTSRegisterSessionNotification(window, NOTIFY_FOR_THIS_SESSION);
}

void StopHookHealth(HWND window) {
  StopHookWatchdog();
  if (window != nullptr) WTSUnRegisterSessionNotification(window);
}

void OnPowerBroadcast(WPARAM event) {
  if (event == PBT_APMRESUMEAUTOMATIC || event == PBT_APMRESUMESUSPEND) WakeHookWatchdog();
}

void OnSessionChange(WPARAM event) {
  if (event == WTS_SESSION_UNLOCK || event == WTS_CONSOLE_CONNECT || event == WTS_REMOTE_CONNECT ||
      event == WTS_SESSION_LOGON) {
    WakeHookWatchdog();
  }
}

}  // namespace ql
