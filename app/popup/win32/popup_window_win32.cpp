#include "popup/win32/popup_window_win32.h"

#include "popup/win32/caret_service.h"

namespace ql {

namespace {

constexpr wchar_t kClassName[] = L"BVK.SmartPopupWindow";

// The class serves one popup per process: the window procedure finds it here
// rather than in the window.
SmartPopup* g_windowPopup = nullptr;
Win32PopupWindow* g_window = nullptr;

// Char holds UTF-16 units, the same width as wchar_t on Windows, so the text is reinterpreted in
// place without a copy.
const wchar_t* W(const Char* text) { return reinterpret_cast<const wchar_t*>(text); }

void RegisterPopupClass(HINSTANCE instance) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = PopupWindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour index used as a class brush must be passed plus one, so that index 0 is not
  // taken for a null brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);  // a second registration fails harmlessly
}

void PaintPopup(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (dc != nullptr && g_windowPopup != nullptr && g_window != nullptr) {
    DcCanvas canvas;
    canvas.dc = dc;
    canvas.underlineFont = g_window->UnderlineFont();
    HGDIOBJ old = SelectObject(dc, g_window->Font());
    g_windowPopup->PaintItems(canvas);
    SelectObject(dc, old);
  }
  EndPaint(window, &ps);
}

// Dark and high-contrast colours fill the client area themselves; the light
// ones leave it to the class brush.
bool EraseWithPalette(HWND window, HDC dc) {
  if (g_windowPopup == nullptr || !g_windowPopup->Palette().ownFill) return false;
  HBRUSH brush = CreateSolidBrush(g_windowPopup->Palette().fill);
  if (brush == nullptr) return false;
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  return true;
}

bool IsColourChange(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSCOLORCHANGE || message == WM_THEMECHANGED) return true;
  if (message != WM_SETTINGCHANGE) return false;
  if (wParam == SPI_SETHIGHCONTRAST) return true;
  const auto* area = reinterpret_cast<const wchar_t*>(lParam);
  return area != nullptr && lstrcmpW(area, L"ImmersiveColorSet") == 0;
}

}  // namespace

TextExtent DcCanvas::MeasureText(const Char* text, int32_t length) {
  SIZE size = {};
  if (!GetTextExtentPoint32W(dc, W(text), length, &size)) return TextExtent{};
  return TextExtent{size.cx, size.cy};
}

void DcCanvas::DrawSegment(const Char* text, int32_t length, const Rect& rect, Colour textColour,
                        Colour backgroundColour, bool underline) {
  SetTextColor(dc, textColour);
  SetBkColor(dc, backgroundColour);
  RECT rc = {rect.left, rect.top, rect.right, rect.bottom};
  HGDIOBJ old = underline && underlineFont != nullptr ? SelectObject(dc, underlineFont) : nullptr;
  DrawTextW(dc, W(text), length, &rc, 0);
  if (old != nullptr) SelectObject(dc, old);
}

void DcCanvas::DrawFrame(const Rect& rect, int32_t thickness, Colour colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  if (brush == nullptr) return;
  // FillRect leaves out the right and bottom edges, so the four strips stay inside rect: for
  // 0,0,100,50 and thickness 2 the bottom strip covers rows 48 to 49.
  const RECT sides[4] = {
      {rect.left, rect.top, rect.right, rect.top + thickness},
      {rect.left, rect.bottom - thickness, rect.right, rect.bottom},
      {rect.left, rect.top, rect.left + thickness, rect.bottom},
      {rect.right - thickness, rect.top, rect.right, rect.bottom},
  };
  for (const RECT& side : sides) FillRect(dc, &side, brush);
  DeleteObject(brush);
}

void Win32PopupWindow::Create(SmartPopup* popup) {
  RegisterPopupClass(instance_);
  g_window = this;
  window_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, L"SmartPopup",
                            WS_POPUP | WS_DISABLED | WS_BORDER, 400, 400, 200, 200, nullptr, nullptr,
                            instance_, popup);
  if (window_ != nullptr) RoundPopupCorners(window_, setAttribute_);
}

DwmSetWindowAttributeFunction LoadedDwmSetWindowAttribute() {
  static const auto setAttribute = [] {
    HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
    return dwm == nullptr ? nullptr
                          : reinterpret_cast<DwmSetWindowAttributeFunction>(
                                reinterpret_cast<void*>(GetProcAddress(dwm, "DwmSetWindowAttribute")));
  }();
  return setAttribute;
}

bool RoundPopupCorners(HWND window, DwmSetWindowAttributeFunction setAttribute) {
  if (setAttribute == nullptr) return false;
  const DWORD preference = kDwmCornerRoundSmall;
  return SUCCEEDED(setAttribute(window, kDwmaWindowCornerPreference, &preference, sizeof(preference)));
}

void Win32PopupWindow::SetFont(int32_t height) {
  ReleaseFont();
  font_ = CreateFontW(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial");
  underlineFont_ = CreateFontW(height, 0, 0, 0, FW_DONTCARE, FALSE, TRUE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial");
  measuring_.underlineFont = underlineFont_;
}

void Win32PopupWindow::ReleaseFont() {
  if (font_ != nullptr) DeleteObject(font_);
  if (underlineFont_ != nullptr) DeleteObject(underlineFont_);
  font_ = nullptr;
  underlineFont_ = nullptr;
  measuring_.underlineFont = nullptr;
}

// Lends out the single measuring_ canvas, so only one measurement can be open at a time. A
// non-null result must go back to EndMeasure; null means no device context was obtained, and
// passing that to EndMeasure does nothing.
PopupCanvas* Win32PopupWindow::BeginMeasure() {
  HDC dc = GetWindowDC(window_);
  if (dc == nullptr) return nullptr;
  measuring_.dc = dc;
  measuringOldFont_ = SelectObject(dc, font_);
  return &measuring_;
}

void Win32PopupWindow::EndMeasure(PopupCanvas* canvas) {
  if (canvas != &measuring_ || measuring_.dc == nullptr) return;
  // The previous font goes back before the release, so that font_ is no longer selected when it is
  // deleted later.
  SelectObject(measuring_.dc, measuringOldFont_);
  ReleaseDC(window_, measuring_.dc);
  measuring_.dc = nullptr;
}

void Win32PopupWindow::Move(int32_t x, int32_t y, int32_t width, int32_t height) {
  MoveWindow(window_, x, y, width, height, TRUE);
}

void Win32PopupWindow::Redraw() {
  InvalidateRect(window_, nullptr, TRUE);
  // Sends WM_PAINT at once instead of waiting for the message queue, so the new content is drawn
  // before this returns.
  UpdateWindow(window_);
}

void Win32PopupWindow::ShowNoActivate() {
  ShowWindow(window_, SW_SHOWNOACTIVATE);
  WatchCaretMoves(true);
}

void Win32PopupWindow::HideWindow() {
  ShowWindow(window_, SW_HIDE);
  WatchCaretMoves(false);
}

void Win32PopupWindow::SetOpacity(uint8_t alpha) {
  // The layered style must be present before the alpha can be set; adding it again on later calls
  // changes nothing.
  SetWindowLongPtrW(window_, GWL_EXSTYLE, GetWindowLongPtrW(window_, GWL_EXSTYLE) | WS_EX_LAYERED);
  SetLayeredWindowAttributes(window_, 0, alpha, LWA_ALPHA);
}

LRESULT CALLBACK PopupWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      g_windowPopup = static_cast<SmartPopup*>(cs->lpCreateParams);
      if (g_windowPopup == nullptr) {
        Os().MessageBox(u"You must pass a pointer to a SmartPopup object when you create this type of window",
                        u"Error", kMbIconError);
        Os().ExitProcess(0);
      }
      SetTimer(window, g_windowPopup->FadeTimerId(), g_windowPopup->TimerPeriod(), nullptr);
      return 0;
    }
    case WM_DESTROY:
      if (g_windowPopup != nullptr && g_window != nullptr) KillTimer(g_window->Handle(), g_windowPopup->FadeTimerId());
      PostQuitMessage(0);
      return 0;
    case WM_PAINT:
      PaintPopup(window);
      return 0;
    case WM_TIMER:
      if (g_windowPopup != nullptr) g_windowPopup->FadeStep();
      return 0;
    case WM_ERASEBKGND:
      if (EraseWithPalette(window, reinterpret_cast<HDC>(wParam))) return 1;
      return DefWindowProcW(window, message, wParam, lParam);
    default:
      // High contrast, the system colours or the applications' theme changed:
      // the next paint uses the colours that go with them.
      if (g_windowPopup != nullptr && IsColourChange(message, wParam, lParam)) g_windowPopup->ReadAppearance();
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

SmartPopup* CreateSmartPopup(HINSTANCE instance) { return CreateSmartPopup(instance, LoadedDwmSetWindowAttribute()); }

SmartPopup* CreateSmartPopup(HINSTANCE instance, DwmSetWindowAttributeFunction setAttribute) {
  auto* window = new Win32PopupWindow(instance, setAttribute);
  Popup = new SmartPopup(*window);
  return Popup;
}

void DestroySmartPopup() {
  if (Popup == nullptr) return;
  Popup->ReleaseFont();
  // Fetched while the popup still exists, since it is reached through it; the window object is
  // deleted last because the popup refers to it.
  auto* window = static_cast<Win32PopupWindow*>(&Popup->Window());
  if (g_windowPopup == Popup) g_windowPopup = nullptr;
  if (g_window == window) g_window = nullptr;
  delete Popup;
  Popup = nullptr;
  delete window;
}

HWND PopupWindowHandle() {
  // The handle is also null while the popup exists but Create has not run.
  if (Popup == nullptr) return nullptr;
  return static_cast<Win32PopupWindow&>(Popup->Window()).Handle();
}

}  // namespace ql
