#include "popup_target.h"

#include "popup/win32/popup_window_win32.h"

namespace ql::test {
namespace {

HWND g_edit = nullptr;

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETFOCUS && g_edit != nullptr) {
    SetFocus(g_edit);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The popup keeps pointers to its items: they live as long as the process.
wchar_t g_itemText[3][50] = {L"hello", L"help", L"helmet"};
Char* g_items[3];

}  // namespace

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

PopupTarget ShowPopupTarget(HINSTANCE instance, const wchar_t* className, const wchar_t* title) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = TargetProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = className;
  RegisterClassExW(&wc);
  PopupTarget target;
  target.window = CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW, 60, 80, 700, 300, nullptr, nullptr,
                                  instance, nullptr);
  target.edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 660, 200,
                                target.window, nullptr, instance, nullptr);
  g_edit = target.edit;
  ShowWindow(target.window, SW_SHOWNORMAL);
  UpdateWindow(target.window);
  SetForegroundWindow(target.window);
  SetFocus(target.edit);
  SetWindowTextW(target.edit, L"the word hel");
  SendMessageW(target.edit, EM_SETSEL, 12, 12);
  return target;
}

SmartPopup* ShowThreeItemPopup(HINSTANCE instance, bool matchDarkMode) {
  for (int i = 0; i < 3; ++i) g_items[i] = reinterpret_cast<Char*>(g_itemText[i]);
  SmartPopup* popup = CreateSmartPopup(instance);
  if (matchDarkMode) popup->SetMatchDarkMode(1);
  popup->SetPrefixLength(3);
  popup->SetItems(g_items, 3);
  popup->SelectNext();
  popup->Show();
  return popup;
}

int TextWidth(HDC dc, const wchar_t* text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
  return size.cx;
}

}  // namespace ql::test
