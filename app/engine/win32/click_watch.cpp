#include "engine/win32/click_watch.h"

#include "engine/suggestions.h"

namespace ql {

namespace {

HHOOK ClickHook = nullptr;

// The low-level hook reports presses and releases only (no double-clicks,
// no frame variants).
bool IsButtonMessage(WPARAM message) { return message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK; }

}  // namespace

LRESULT CALLBACK ClickWatchProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && IsButtonMessage(wParam)) OnMouseClicked();
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool InstallClickWatch() {
  if (ClickHook != nullptr) return true;
  ClickHook = SetWindowsHookExW(WH_MOUSE_LL, ClickWatchProc, GetModuleHandleW(nullptr), 0);
  return ClickHook != nullptr;
}

void RemoveClickWatch() {
  if (ClickHook == nullptr) return;
  UnhookWindowsHookEx(ClickHook);
  ClickHook = nullptr;
}

}  // namespace ql
