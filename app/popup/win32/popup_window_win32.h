// The popup's real window: class "BVK.SmartPopupWindow", a disabled,
// topmost tool window that never takes the focus.
#pragma once

#include "common/win32/windows_api.h"

#include "popup/smart_popup.h"
#include "popup/win32/dwm_corners.h"

namespace ql {


// A device context with the popup font already selected by its owner.
class DcCanvas final : public PopupCanvas {
 public:
  HDC dc = nullptr;
  HFONT underlineFont = nullptr;  // the popup font, underlined
  TextExtent MeasureText(const Char* text, int32_t length) override;
  void DrawSegment(const Char* text, int32_t length, const Rect& rect, Colour textColour,
                Colour backgroundColour, bool underline) override;
  void DrawFrame(const Rect& rect, int32_t thickness, Colour colour) override;
};

class Win32PopupWindow final : public PopupWindow {
 public:
  // setAttribute asks for the rounded corners when the window is made.
  Win32PopupWindow(HINSTANCE instance, DwmSetWindowAttributeFunction setAttribute)
      : instance_(instance), setAttribute_(setAttribute) {}
  Win32PopupWindow(const Win32PopupWindow&) = delete;
  Win32PopupWindow& operator=(const Win32PopupWindow&) = delete;

  void Create(SmartPopup* popup) override;
  void SetFont(int32_t height) override;
  void ReleaseFont() override;
  PopupCanvas* BeginMeasure() override;
  void EndMeasure(PopupCanvas* canvas) override;
  void Move(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void Redraw() override;
  void ShowNoActivate() override;
  void HideWindow() override;
  void SetOpacity(uint8_t alpha) override;

  HWND Handle() const { return window_; }
  HFONT Font() const { return font_; }
  HFONT UnderlineFont() const { return underlineFont_; }

 private:
  HINSTANCE instance_;
  DwmSetWindowAttributeFunction setAttribute_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  HFONT underlineFont_ = nullptr;
  DcCanvas measuring_;
  HGDIOBJ measuringOldFont_ = nullptr;
};

LRESULT CALLBACK PopupWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Start-up: the program's one popup with its window, stored in Popup. The
// window asks for its rounded corners through setAttribute (by default
// dwmapi.dll's).
SmartPopup* CreateSmartPopup(HINSTANCE instance);
SmartPopup* CreateSmartPopup(HINSTANCE instance, DwmSetWindowAttributeFunction setAttribute);
// DwmSetWindowAttribute of dwmapi.dll, looked up once; null where the system
// has none.
DwmSetWindowAttributeFunction LoadedDwmSetWindowAttribute();
// Asks the Desktop Window Manager for small rounded corners (Windows 11)
// through setAttribute; where it is null or refuses, the corners stay
// square. True when the system took the preference.
bool RoundPopupCorners(HWND window, DwmSetWindowAttributeFunction setAttribute);
// Shutdown: releases the font and frees the popup. The window is left to end
// with the process, but no longer reaches the freed object.
void DestroySmartPopup();
// The window of the program's popup; null when there is none.
HWND PopupWindowHandle();

}  // namespace ql
