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

// The window around count rows: the margin on every side and a one-pixel
// border, rows one pixel apart.
PopupSize SizeForItems(int32_t itemWidth, int32_t itemHeight, int32_t count, int32_t margin);

// Just below the caret's bottom-left corner (x, y); above it, 20 pixels clear
// of the caret's bottom, when the popup would cross the work area's bottom;
// pulled left to the work area's right edge when it would cross that.
PopupPosition PositionAtCaret(int32_t x, int32_t y, PopupSize size, const Rect& workArea);

// In the middle of the work area, one pixel up and left.
PopupPosition PositionCentred(PopupSize size, const Rect& workArea);

}  // namespace ql
