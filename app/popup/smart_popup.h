// The suggestion popup: what it shows, which row is highlighted, whether it is
// visible and since when, and its fade in and out. The window behind it is
// reached through PopupWindow.
#pragma once

#include <cstdint>

#include "common/text.h"
#include "popup/caret_locator.h"
#include "popup/placement.h"
#include "popup/popup_palette.h"
#include "popup/popup_window.h"

namespace ql {

class SmartPopup {
 public:
  enum : int32_t { Hidden = 0, FadingIn = 1, Shown = 2, FadingOut = 3 };

  static constexpr Colour kRemainderColour = Rgb(0, 0, 0);
  static constexpr Colour kPrefixColour = Rgb(200, 0, 0);
  static constexpr Colour kBackground = Rgb(255, 255, 255);
  static constexpr Colour kSelectedRemainderColour = Rgb(0, 255, 255);
  static constexpr Colour kSelectedPrefixColour = Rgb(200, 200, 0);
  static constexpr Colour kSelectedBackground = Rgb(10, 10, 100);
  static constexpr float kShownLevel = 6.0f;   // 60 percent opacity
  static constexpr float kOpaqueLevel = 10.0f;  // high contrast: fully opaque

  // Creates the size-3 font and then the hidden window.
  explicit SmartPopup(PopupWindow& window);
  SmartPopup(const SmartPopup&) = delete;
  SmartPopup& operator=(const SmartPopup&) = delete;

  // The popup shows the texts in place; it neither copies nor frees them.
  void SetItems(Char* const* items, int32_t count);
  void SetPrefixLength(int32_t n);
  // Shows each item's number (1 to 9) before it, for choosing by number.
  void SetNumbered(bool on) { numbered_ = on; }
  bool Numbered() const { return numbered_; }
  void Show();
  void Hide();
  void Refresh();
  void SelectPrevious();
  void SelectNext();
  int32_t IsVisible() const { return visible_; }
  int32_t SelectedIndex() const { return selected_; }
  int32_t ItemCount() const { return count_; }
  void SetFollowCaret(int32_t flag) { followCaret_ = flag; }
  void SetFontSize(int32_t size);
  void ReleaseFont();
  // One step of the fade; the window's timer calls it every TimerPeriod().
  // While the popup is fading in or shown, it first calls the watcher set
  // here (which may hide the popup).
  void FadeStep();
  void SetWhileShown(void (*watcher)()) { whileShown_ = watcher; }

  // The colours follow the desktop: ReadAppearance asks the platform for it
  // (at creation, and whenever the system says the colours or the theme
  // changed); the dark set is used only while matching dark mode is on.
  // Either repaints a popup that is on screen.
  void ReadAppearance();
  void SetMatchDarkMode(int32_t flag);
  const PopupPalette& Palette() const { return palette_; }

  // Measures, sizes and moves the window: to the caret when there is one and
  // following it is on, else to the middle of the work area. The caret is
  // the locator's latest answer when it is about the foreground window, else
  // the foreground thread's caret. Font, margins, row gap and border follow
  // the DPI of the monitor the popup goes to.
  void PlacePopup();

  // The locator's latest answer, used from the next placement on.
  void SetCaretAnswer(const CaretAnswer& answer) { caret_ = answer; }
  const CaretAnswer& LatestCaretAnswer() const { return caret_; }
  uint32_t Dpi() const { return dpi_; }
  static constexpr Colour kBorderColour = Rgb(0, 0, 0);
  void PaintItems(PopupCanvas& canvas);
  void MeasureItems(PopupCanvas& canvas);

  int32_t PrefixLength() const { return prefixLength_; }
  int32_t FollowCaret() const { return followCaret_; }
  int32_t FontHeight() const { return fontHeight_; }
  int32_t ItemWidth() const { return itemWidth_; }
  int32_t ItemHeight() const { return itemHeight_; }
  int32_t Margin() const { return margin_; }
  uint32_t TimerPeriod() const { return timerPeriod_; }
  uint32_t FadeTimerId() const { return timerId_; }
  PopupWindow& Window() { return window_; }

  // The window's opacity for a fade level: the level clamped to 0..10, as a
  // share of 255, truncated.
  static uint8_t AlphaForLevel(float level);

  uint32_t ShownTick = 0;  // tick of the last change from not visible to visible
  float FadeLevel = 0.0f;  // 0 transparent .. 10 opaque
  int32_t FadeState = Hidden;

 private:
  // " item ", or " 1 item " when numbered, in a buffer of 256 units;
  // returns its length.
  int32_t ItemText(int32_t i, Char* out) const;
  // The units of ItemText before the item's own leading blank: " 1".
  int32_t NumberUnits() const { return numbered_ ? 2 : 0; }
  int32_t Scaled(int32_t length) const { return ScaleForDpi(length, dpi_); }
  // The border drawn inside the client area, beyond the window's own pixel.
  int32_t Inset() const { return Scaled(1) - 1; }

  PopupWindow& window_;
  void (*whileShown_)() = nullptr;
  float fadeIncrement_ = 1.5f;
  uint32_t timerPeriod_ = 20;
  uint32_t timerId_ = 1;
  int32_t margin_ = 7;
  Char* const* items_ = nullptr;
  int32_t selected_ = -1;
  int32_t prefixLength_ = 0;
  int32_t count_ = 0;
  bool numbered_ = false;
  int32_t followCaret_ = 1;
  int32_t itemWidth_ = 0;
  int32_t itemHeight_ = 0;
  int32_t fontHeight_ = 0;
  uint32_t dpi_ = 96;
  int32_t width_ = 0;  // of the last placement
  int32_t height_ = 0;
  CaretAnswer caret_;
  SystemAppearance appearance_;
  int32_t matchDarkMode_ = 1;
  PopupPalette palette_ = LightPopupPalette();
  float targetLevel_ = kShownLevel;
  void ChoosePalette();
  int32_t visible_ = 0;
};

// The program's one popup, created by start-up; null before that.
extern SmartPopup* Popup;

}  // namespace ql
