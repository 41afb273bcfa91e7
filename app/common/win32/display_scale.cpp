/*
 * Answers which DPI applies at a point or to a window, by picking a monitor and asking
 * DpiOfMonitor. That tries the per-monitor function first and falls back to the screen's DPI.
 */
#include "common/win32/display_scale.h"

namespace ql {

namespace {

using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

// The lookup runs on the first call only, and a null result is kept too, so a missing function is
// not searched for again.
GetDpiForMonitorFn DpiForMonitorFunction() {
  // shcore.dll is loaded once and stays for the life of the process.
  static GetDpiForMonitorFn fn = [] {
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    return shcore != nullptr ? reinterpret_cast<GetDpiForMonitorFn>(
                                   reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                             : nullptr;
  }();
  return fn;
}

uint32_t ScreenDpi() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return 96;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<uint32_t>(dpi) : 96;
}

uint32_t DpiOfMonitor(HMONITOR monitor) {
  GetDpiForMonitorFn fn = DpiForMonitorFunction();
  UINT x = 0;
  UINT y = 0;
  // The vertical value is used, matching LOGPIXELSY in the fallback; a failed call or a zero ends
  // in ScreenDpi, which itself never returns 0.
  if (fn != nullptr && monitor != nullptr && SUCCEEDED(fn(monitor, kEffectiveDpi, &x, &y)) && y > 0) return y;
  return ScreenDpi();
}

}  // namespace

uint32_t DpiAtPoint(int32_t x, int32_t y) {
  return DpiOfMonitor(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST));
}

uint32_t DpiOfWindowMonitor(HWND window) {
  if (window == nullptr) return DpiOfMonitor(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
  return DpiOfMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

}  // namespace ql
