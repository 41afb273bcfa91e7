// How long the target filter takes per keystroke with the real foreground
// lookups: the process name (open, first module, its name, close) and the
// window title. Prints microseconds per call; not a pass/fail test.
#include "common/win32/windows_api.h"

#include <cstdio>

#include "common/win32/win32_platform.h"

namespace {

double MicrosecondsPerCall(int calls, bool (*call)()) {
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  for (int i = 0; i < calls; ++i) {
    if (!call()) return -1.0;
  }
  QueryPerformanceCounter(&end);
  return 1e6 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart) / calls;
}

bool ProcessName() {
  ql::Char name[256];
  return ql::Os().ForegroundProcessName(name, 256);
}

bool WindowTitle() {
  ql::Char title[256];
  return ql::Os().ForegroundWindowTitle(title, 256) > 0;
}

}  // namespace

int wmain() {
  ql::Win32Platform platform;
  HWND window = CreateWindowExW(0, L"STATIC", L"Filter timing", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(window);
  for (int i = 0; i < 200 && GetForegroundWindow() != window; ++i) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
  if (GetForegroundWindow() != window) {
    std::printf("no foreground window of our own\n");
    return 1;
  }
  const int calls = 5000;
  ProcessName();
  std::printf("process name: %.1f us per call\n", MicrosecondsPerCall(calls, ProcessName));
  std::printf("window title: %.1f us per call\n", MicrosecondsPerCall(calls, WindowTitle));
  return 0;
}
