// The narrow seam between SmartPopup and its window: the Win32 side
// implements it over a real window and device contexts, tests over a recorder.
#pragma once

#include <cstdint>

#include "common/platform.h"
#include "common/text.h"

namespace ql {

class SmartPopup;

// A Windows colour value, 0x00BBGGRR.
using Colour = uint32_t;
constexpr Colour Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

struct TextExtent {
  int32_t cx = 0;
  int32_t cy = 0;
};

// A device context with the popup font selected.
class PopupCanvas {
 public:
  virtual TextExtent MeasureText(const Char* text, int32_t length) = 0;
  // Left- and top-aligned, one line, opaque background behind the text cells;
  // underlined with the font's own underline when asked.
  virtual void DrawSegment(const Char* text, int32_t length, const Rect& rect, Colour textColour,
                        Colour backgroundColour, bool underline = false) = 0;
  // A frame of this thickness along the inside of rect: the border beyond
  // the window's own one-pixel border at higher DPI.
  virtual void DrawFrame(const Rect& rect, int32_t thickness, Colour colour) = 0;

 protected:
  ~PopupCanvas() = default;
};

class PopupWindow {
 public:
  // Registers the window class and creates the hidden window with popup as
  // its creation parameter.
  virtual void Create(SmartPopup* popup) = 0;
  // Replaces the current font (if any) by "Arial" of this cell height.
  virtual void SetFont(int32_t height) = 0;
  virtual void ReleaseFont() = 0;
  // The whole-window device context with the font selected, for measuring;
  // every BeginMeasure is paired with EndMeasure.
  virtual PopupCanvas* BeginMeasure() = 0;
  virtual void EndMeasure(PopupCanvas* canvas) = 0;
  virtual void Move(int32_t x, int32_t y, int32_t width, int32_t height) = 0;  // with repaint
  // Invalidates the whole window with background erase and paints it now
  // (SmartPopup::PaintItems runs before this returns).
  virtual void Redraw() = 0;
  virtual void ShowNoActivate() = 0;
  virtual void HideWindow() = 0;
  // Makes the window layered and gives it this constant alpha.
  virtual void SetOpacity(uint8_t alpha) = 0;

 protected:
  ~PopupWindow() = default;
};

}  // namespace ql
