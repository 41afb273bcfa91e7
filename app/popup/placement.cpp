#include "popup/placement.h"

namespace ql {

PopupSize SizeForItems(int32_t itemWidth, int32_t itemHeight, int32_t count, int32_t margin) {
  return PopupSize{itemWidth + 2 * margin + 2, (itemHeight + 1) * count + 2 * margin + 2};
}

PopupPosition PositionAtCaret(int32_t x, int32_t y, PopupSize size, const Rect& workArea) {
  PopupPosition p{x, y};
  if (y + size.height > workArea.bottom) p.y = y - size.height - 20;
  if (x + size.width > workArea.right) p.x = workArea.right - size.width;
  return p;
}

PopupPosition PositionCentred(PopupSize size, const Rect& workArea) {
  return PopupPosition{workArea.left + (workArea.right - workArea.left - size.width) / 2 - 1,
                       workArea.top + (workArea.bottom - workArea.top - size.height) / 2 - 1};
}

}  // namespace ql
