// Where the popup goes, as plain arithmetic.
#pragma once

#include <cstdint>

#include "common/platform.h"

namespace ql {

struct PopupSize {
  int32_t width = 0;
  int32_t height = 0;
};

struct PopupPosition {
  int32_t x = 0;
  int32_t y = 0;
};

// The window around count rows: the margin on every side and the border
// (one pixel at 96 DPI), rows rowGap pixels apart (one at 96 DPI).
PopupSize SizeForItems(int32_t itemWidth, int32_t itemHeight, int32_t count, int32_t margin, int32_t rowGap = 1,
                       int32_t border = 1);

// Just below the caret's bottom-left corner (x, y); above it, clearance
// pixels (20 at 96 DPI) clear of the caret's bottom, when the popup would
// cross the work area's bottom; pulled left to the work area's right edge
// when it would cross that.
PopupPosition PositionAtCaret(int32_t x, int32_t y, PopupSize size, const Rect& workArea, int32_t clearance = 20);

// A length given for 96 DPI at another DPI, rounded to the nearest pixel.
int32_t ScaleForDpi(int32_t length, uint32_t dpi);

// In the middle of the work area, one pixel up and left.
PopupPosition PositionCentred(PopupSize size, const Rect& workArea);

}  // namespace ql
