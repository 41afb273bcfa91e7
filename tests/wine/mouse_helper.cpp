// Another process for the mouse-hook test: a plain window that counts the
// mouse messages it receives. The hook library's mouse hook runs in this
// process when the test clicks here.
#include "mouse_helper.h"

namespace {

LRESULT g_count = 0;
LRESULT g_doubleClicks = 0;

bool IsCountedMessage(UINT message) {
  return (message >= WM_LBUTTONDOWN && message <= WM_MOUSEHWHEEL) ||
         (message >= WM_NCLBUTTONDOWN && message <= WM_NCXBUTTONDBLCLK);
}

LRESULT CALLBACK HelperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == QL_MOUSE_HELPER_COUNT) return g_count;
  if (message == QL_MOUSE_HELPER_DOUBLE_CLICKS) return g_doubleClicks;
  if (IsCountedMessage(message)) {
    ++g_count;
    if (message == WM_LBUTTONDBLCLK) ++g_doubleClicks;
    // Non-client clicks are kept from the default handling, which would
    // start moving the window or open the system menu.
    if (message >= WM_NCLBUTTONDOWN) return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSW windowClass{};
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = HelperProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = QL_MOUSE_HELPER_CLASS;
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, QL_MOUSE_HELPER_CLASS, L"Mouse hook helper", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                QL_MOUSE_HELPER_X, QL_MOUSE_HELPER_Y, QL_MOUSE_HELPER_W, QL_MOUSE_HELPER_H,
                                nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  SetForegroundWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
