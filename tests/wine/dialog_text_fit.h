// Whether a dialog's texts fit their controls as the dialog draws them: a
// translation longer than its control is cut on screen without any error.
#pragma once

#include <string>

#include "common/win32/windows_api.h"

#include <commctrl.h>  // after the Windows headers

namespace ql::test {

// Width and height of a text drawn with the control's own font; wrapped at
// wrapWidth when it is above 0, on one line otherwise.
inline SIZE TextSize(HWND control, const std::wstring& text, int wrapWidth) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT box{0, 0, wrapWidth > 0 ? wrapWidth : 0, 0};
  DrawTextW(dc, text.c_str(), -1, &box, DT_CALCRECT | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return SIZE{box.right - box.left, box.bottom - box.top};
}

// What a button's caption needs beside its text: the box or circle of a
// check box or radio button and the gap after it; a group box's frame before
// its title and the gap around it; a push button's edges.
inline int ButtonChromeWidth(LONG style) {
  switch (style & BS_TYPEMASK) {
    case BS_AUTOCHECKBOX:
    case BS_CHECKBOX:
    case BS_AUTORADIOBUTTON:
    case BS_RADIOBUTTON:
      // Wine draws the caption a few pixels further right than the box and
      // the gap alone would put it: measured short by 4 px, a caption that
      // looked fitting lost its last character on screen. Hence the margin.
      return GetSystemMetrics(SM_CXMENUCHECK) + 4 + 4;
    case BS_GROUPBOX:
      return 16;
    default:
      return 8;
  }
}

// A tab control's tabs all in one row: past its width the tabs scroll, and
// the last ones are out of sight.
inline std::string CutTabs(HWND tabs) {
  const LRESULT count = SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0);
  if (count <= 0) return "";
  RECT last{}, client{};
  SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&last));
  GetClientRect(tabs, &client);
  if (last.right <= client.right) return "";
  return std::to_string(GetDlgCtrlID(tabs)) + " needs " + std::to_string(last.right) + " px of width for its tabs, has " +
         std::to_string(client.right) + "\n";
}

// Every caption of the dialog's buttons and static texts against its
// control, on the dialog and on every page (child dialog) it holds, shown or
// not: "" when all fit, else one line per control that cuts its text.
// A static text wraps, so it needs the height of its wrapped lines.
inline std::string CutCaptions(HWND dialog) {
  std::string cut;
  for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr; control = GetWindow(control, GW_HWNDNEXT)) {
    wchar_t className[64] = {};
    GetClassNameW(control, className, 64);
    if (lstrcmpW(className, L"#32770") == 0) {
      cut += CutCaptions(control);
      continue;
    }
    if (lstrcmpiW(className, L"SysTabControl32") == 0) {
      cut += CutTabs(control);
      continue;
    }
    const bool isStatic = lstrcmpiW(className, L"Static") == 0;
    if (!isStatic && lstrcmpiW(className, L"Button") != 0) continue;
    const LONG picture = GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK;
    if (isStatic && (picture == SS_ICON || picture == SS_BITMAP)) continue;
    wchar_t caption[2048] = {};
    GetWindowTextW(control, caption, 2048);
    if (caption[0] == 0) continue;
    RECT client;
    GetClientRect(control, &client);
    const std::string id = std::to_string(GetDlgCtrlID(control));
    if (isStatic) {
      const SIZE need = TextSize(control, caption, client.right);
      if (need.cy > client.bottom) {
        cut += id + " needs " + std::to_string(need.cy) + " px of height, has " + std::to_string(client.bottom) + "\n";
      }
      continue;
    }
    const int need = TextSize(control, caption, 0).cx + ButtonChromeWidth(GetWindowLongW(control, GWL_STYLE));
    if (need > client.right) {
      cut += id + " needs " + std::to_string(need) + " px of width, has " + std::to_string(client.right) + "\n";
    }
  }
  return cut;
}

}  // namespace ql::test
