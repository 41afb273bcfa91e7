/*
 * Pure integer arithmetic on sizes and positions in pixels, without a window call or shared state.
 */
#include "popup/placement.h"

namespace ql {

PopupSize SizeForItems(int32_t itemWidth, int32_t itemHeight, int32_t count, int32_t margin, int32_t rowGap,
                       int32_t border) {
  // Each row brings its gap, the last one too: three rows of 100 by 20 with margin 7, gap 1 and
  // border 1 give 116 by 79.
  return PopupSize{itemWidth + 2 * margin + 2 * border, (itemHeight + rowGap) * count + 2 * margin + 2 * border};
}

PopupPosition PositionAtCaret(int32_t x, int32_t y, PopupSize size, const Rect& workArea, int32_t clearance) {
  PopupPosition p{x, y};
  if (y + size.height > workArea.bottom) p.y = y - size.height - clearance;
  if (x + size.width > workArea.right) p.x = workArea.right - size.width;
  return p;
}

PopupPosition PositionCentred(PopupSize size, const Rect& workArea) {
  return PopupPosition{workArea.left + (workArea.right - workArea.left - size.width) / 2 - 1,
                       workArea.top + (workArea.bottom - workArea.top - size.height) / 2 - 1};
}

int32_t ScaleForDpi(int32_t length, uint32_t dpi) {
  if (dpi == 0) dpi = 96;
  const int64_t scaled = static_cast<int64_t>(length) * dpi;
  // Half the divisor, added away from zero before the truncating division, does the rounding: 7 at
  // 144 DPI is 1008 + 48 = 1056, giving 11, and -7 gives -11.
  return static_cast<int32_t>((scaled + (scaled >= 0 ? 48 : -48)) / 96);
}

}  // namespace ql
