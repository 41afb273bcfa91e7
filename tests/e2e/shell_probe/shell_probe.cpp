// Reads what the shell shows, from outside the program:
//
//   e2e_shell_probe.exe tips         print the text of every tool of every
//                                    tooltip window on the desktop, one per
//                                    line (UTF-8); the tray's tips are among them
//   e2e_shell_probe.exe menu         print "x y width height" of the open popup
//                                    menu; exit 1 when none is open
//   e2e_shell_probe.exe main-client  print "x y width height" of the main
//                                    window's client area on the screen, and
//                                    "visible" or "hidden"; exit 1 without it
//   e2e_shell_probe.exe main-move <x> <y> [<width> <height>]
//                                    move the main window's top-left corner
//                                    (and give it that size)
//
// A tooltip belongs to another process (the tray's), so its texts are read
// through a buffer placed in that process.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr int kTipUnits = 1024;

std::string Utf8(const wchar_t* text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  return out;
}

bool IsClass(HWND window, const wchar_t* name) {
  wchar_t className[64];
  return GetClassNameW(window, className, 64) > 0 && _wcsicmp(className, name) == 0;
}

void PrintTips(HWND tooltip) {
  DWORD processId = 0;
  GetWindowThreadProcessId(tooltip, &processId);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
  if (process == nullptr) return;
  struct Remote {
    TTTOOLINFOW info;
    wchar_t text[kTipUnits];
  };
  auto* remote = static_cast<Remote*>(VirtualAllocEx(process, nullptr, sizeof(Remote), MEM_COMMIT, PAGE_READWRITE));
  if (remote != nullptr) {
    const LRESULT count = SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      Remote local{};
      local.info.cbSize = sizeof(TTTOOLINFOW);
      local.info.lpszText = remote->text;
      SIZE_T done = 0;
      if (!WriteProcessMemory(process, remote, &local, sizeof(local), &done)) break;
      if (!SendMessageW(tooltip, TTM_ENUMTOOLSW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&remote->info))) continue;
      if (!ReadProcessMemory(process, remote, &local, sizeof(local), &done)) break;
      local.text[kTipUnits - 1] = 0;
      std::printf("%s\n", Utf8(local.text).c_str());
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
}

BOOL CALLBACK EachTooltip(HWND window, LPARAM) {
  if (IsClass(window, TOOLTIPS_CLASSW)) PrintTips(window);
  return TRUE;
}

BOOL CALLBACK FindMenu(HWND window, LPARAM found) {
  if (IsWindowVisible(window) && IsClass(window, L"#32768")) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

HWND MainWindow() { return FindWindowW(L"_BVK_ONDREL_20071210", nullptr); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  if (wcscmp(argv[1], L"tips") == 0) {
    EnumWindows(EachTooltip, 0);
    std::fflush(stdout);
    return 0;
  }
  if (wcscmp(argv[1], L"menu") == 0) {
    HWND menu = nullptr;
    EnumWindows(FindMenu, reinterpret_cast<LPARAM>(&menu));
    if (menu == nullptr) return 1;
    RECT r;
    GetWindowRect(menu, &r);
    std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    std::fflush(stdout);
    return 0;
  }
  if (wcscmp(argv[1], L"main-client") == 0) {
    HWND window = MainWindow();
    if (window == nullptr) return 1;
    RECT r;
    GetClientRect(window, &r);
    POINT corner{0, 0};
    ClientToScreen(window, &corner);
    std::printf("%ld %ld %ld %ld %s\n", corner.x, corner.y, r.right, r.bottom,
                IsWindowVisible(window) ? "visible" : "hidden");
    std::fflush(stdout);
    return 0;
  }
  if (wcscmp(argv[1], L"main-move") == 0 && (argc == 4 || argc == 6)) {
    HWND window = MainWindow();
    if (window == nullptr) return 1;
    const bool sized = argc == 6;
    return SetWindowPos(window, nullptr, _wtoi(argv[2]), _wtoi(argv[3]), sized ? _wtoi(argv[4]) : 0,
                        sized ? _wtoi(argv[5]) : 0, (sized ? 0 : SWP_NOSIZE) | SWP_NOZORDER | SWP_NOACTIVATE)
               ? 0
               : 1;
  }
  return 2;
}
