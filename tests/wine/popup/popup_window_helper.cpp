// Shows the real popup with three items below the caret of a target window of
// its own, reports where everything is, and keeps both on screen until the
// test script has taken its screenshot.
//
//   popup_window_helper.exe <geometry file> <done file>
//
// The geometry file ends with the line "ready"; exit code 0 when the popup
// reached full opacity without taking the foreground from the target.
#include "common/win32/windows_api.h"

#include <cstdio>

#include "common/win32/win32_platform.h"
#include "popup/smart_popup.h"
#include "popup/win32/popup_window_win32.h"
#include "popup_target.h"

namespace {

using ql::test::PumpUntil;
using ql::test::TextWidth;

bool CaretCorner(POINT* corner) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetCurrentThreadId(), &info) || (info.flags & GUI_CARETBLINKING) == 0) return false;
  corner->x = info.rcCaret.left;
  corner->y = info.rcCaret.bottom;
  return ClientToScreen(info.hwndCaret, corner) != FALSE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  ql::Win32Platform platform;
  HINSTANCE instance = GetModuleHandleW(nullptr);

  const ql::test::PopupTarget target = ql::test::ShowPopupTarget(instance, L"QuilloPopupTarget", L"Popup target");

  POINT caret{};
  if (!PumpUntil([&] { return GetForegroundWindow() == target.window && CaretCorner(&caret); }, 15000)) {
    std::fprintf(stderr, "the target never showed a caret in the foreground\n");
    return 3;
  }

  ql::SmartPopup* popup = ql::test::ShowThreeItemPopup(instance, false);
  HWND window = ql::PopupWindowHandle();
  if (!PumpUntil([&] { return popup->FadeState == ql::SmartPopup::Shown; }, 15000)) {
    std::fprintf(stderr, "the fade never completed\n");
    return 4;
  }
  ql::test::PumpMessages();

  FILE* out = _wfopen(argv[1], L"wb");
  if (out == nullptr) return 5;
  RECT rect{};
  GetWindowRect(window, &rect);
  POINT client{0, 0};
  ClientToScreen(window, &client);
  std::fprintf(out, "popup %ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
  std::fprintf(out, "caret %ld %ld\n", caret.x, caret.y);
  std::fprintf(out, "foreground %d\n", GetForegroundWindow() == target.window ? 1 : 0);
  std::fprintf(out, "focus %d\n", GetFocus() == target.edit ? 1 : 0);
  std::fprintf(out, "visible %d\n", IsWindowVisible(window) ? 1 : 0);
  std::fprintf(out, "layered %d\n", (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0 ? 1 : 0);

  // Each row on screen: top, bottom, and the left edges of its two segments
  // and the right edge of the second.
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, static_cast<ql::Win32PopupWindow&>(popup->Window()).Font());
  const wchar_t* rests[3] = {L"lo ", L"p ", L"met "};
  const int margin = popup->Margin();
  const int height = popup->ItemHeight();
  for (int i = 0; i < 3; ++i) {
    const int left = client.x + margin;
    const int top = client.y + margin + i * (height + 1);
    const int split = left + TextWidth(dc, L" hel");
    std::fprintf(out, "row %d %d %d %d %d %d\n", i, top, top + height, left, split, split + TextWidth(dc, rests[i]));
  }
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  std::fprintf(out, "ready\n");
  std::fclose(out);

  // Stay on screen, painted, until the script is done with the screenshot.
  PumpUntil([&] { return GetFileAttributesW(argv[2]) != INVALID_FILE_ATTRIBUTES; }, 120000);
  ql::DestroySmartPopup();
  DestroyWindow(target.window);
  return 0;
}
