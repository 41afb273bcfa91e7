// What the popup's screen helpers share: a target window with a caret for the
// popup to stand below, the popup itself with three items, and message
// pumping that waits for a condition.
#pragma once

#include "common/win32/windows_api.h"

#include "popup/smart_popup.h"

namespace ql::test {

// Dispatches every message waiting in the thread's queue.
void PumpMessages();

// Pumps messages until done() holds or the time runs out.
template <typename Done>
bool PumpUntil(Done done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    PumpMessages();
  }
  return true;
}

struct PopupTarget {
  HWND window = nullptr;
  HWND edit = nullptr;  // takes the focus whenever the window gets it
};

// A top-level window of a class of this name, with a multi-line edit that
// holds "the word hel" and the caret after it; shown and asked to come to
// the foreground (not waited for). One a process.
PopupTarget ShowPopupTarget(HINSTANCE instance, const wchar_t* className, const wchar_t* title);

// The real popup (fading in) with "hello", "help" and "helmet" for the
// typed "hel", the second highlighted; with matchDarkMode it follows the
// system's dark mode.
SmartPopup* ShowThreeItemPopup(HINSTANCE instance, bool matchDarkMode);

// The width of the text in the font selected into dc.
int TextWidth(HDC dc, const wchar_t* text);

}  // namespace ql::test
