// Reports, from outside the program, what the user would see of the popup:
// the foreground window, the caret of its thread, and the popup window's
// place, visibility and opacity. One line each:
//   foreground <title>
//   caret <x> <y>                      (bottom-left, screen) or "caret none"
//   popup <visible> <left> <top> <right> <bottom> <layered> <alpha>   or "popup none"
//   focus-text <text of the foreground thread's focus window>   (UTF-8, one line)
// The last line is read with WM_GETTEXT sent across processes, with a time-out.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  char out[1024];
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof(out), nullptr, nullptr);
  return n > 0 ? std::string(out) : std::string();
}

void PrintFocusText(HWND foreground) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (foreground == nullptr || !GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info) ||
      info.hwndFocus == nullptr) {
    return;
  }
  static wchar_t text[4096];
  text[0] = 0;
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(info.hwndFocus, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                           &copied)) {
    return;
  }
  std::string utf8 = Utf8(text);
  for (char& c : utf8) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  std::printf("focus-text %s\n", utf8.c_str());
}

}  // namespace

int wmain() {
  HWND foreground = GetForegroundWindow();
  wchar_t title[512] = {};
  if (foreground != nullptr) GetWindowTextW(foreground, title, 512);
  std::printf("foreground %s\n", Utf8(title).c_str());

  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  POINT corner{};
  if (foreground != nullptr && GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info) &&
      (info.flags & GUI_CARETBLINKING) != 0) {
    corner.x = info.rcCaret.left;
    corner.y = info.rcCaret.bottom;
    ClientToScreen(info.hwndCaret, &corner);
    std::printf("caret %ld %ld\n", corner.x, corner.y);
  } else {
    std::printf("caret none\n");
  }

  HWND popup = FindWindowW(L"BVK.SmartPopupWindow", L"SmartPopup");
  if (popup == nullptr) {
    std::printf("popup none\n");
    PrintFocusText(foreground);
    return 0;
  }
  RECT rect{};
  GetWindowRect(popup, &rect);
  const bool layered = (GetWindowLongPtrW(popup, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
  BYTE alpha = 255;
  COLORREF key = 0;
  DWORD flags = 0;
  if (!layered || !GetLayeredWindowAttributes(popup, &key, &alpha, &flags)) alpha = 255;
  std::printf("popup %d %ld %ld %ld %ld %d %u\n", IsWindowVisible(popup) ? 1 : 0, rect.left, rect.top, rect.right,
              rect.bottom, layered ? 1 : 0, static_cast<unsigned>(alpha));
  PrintFocusText(foreground);
  return 0;
}
