/*
 * Keeps the popup's list, highlight, placement and fade, and drives the window through
 * PopupWindow. Show places, paints and then reveals the window, while Hide merely starts the fade
 * out; FadeStep, called by a timer, changes the opacity and finally hides the window. PlacePopup
 * settles the DPI and font before measuring, and the sizes it stores are read again when
 * PaintItems draws. Lengths are kept for 96 DPI and scaled where they are used.
 */
#include "popup/smart_popup.h"

#include "popup/placement.h"

namespace ql {

SmartPopup* Popup = nullptr;

namespace {
constexpr int kItemTextUnits = 256;
}

SmartPopup::SmartPopup(PopupWindow& window) : window_(window) {
  SetFontSize(3);
  appearance_ = Os().ReadSystemAppearance();
  // visible_ is still 0 here, so this does not ask for a redraw of a window that Create has yet to
  // make.
  ChoosePalette();
  window_.Create(this);
}

void SmartPopup::ReadAppearance() {
  appearance_ = Os().ReadSystemAppearance();
  ChoosePalette();
}

void SmartPopup::SetMatchDarkMode(int32_t flag) {
  matchDarkMode_ = flag != 0 ? 1 : 0;
  ChoosePalette();
}

void SmartPopup::ChoosePalette() {
  palette_ = ChoosePopupPalette(appearance_, matchDarkMode_ != 0);
  targetLevel_ = palette_.opaque ? kOpaqueLevel : kShownLevel;
  // A popup on screen fades to the new opacity and shows the new colours.
  if (visible_ != 0) {
    // A popup that is FadingIn already heads for targetLevel_, so only a Shown one has to be set
    // going again.
    if (FadeState == Shown && FadeLevel != targetLevel_) FadeState = FadingIn;
    window_.Redraw();
  }
}

void SmartPopup::SetItems(Char* const* items, int32_t count) {
  items_ = items;
  count_ = count;
  selected_ = count != 0 ? 0 : -1;
}

void SmartPopup::SetPrefixLength(int32_t n) { prefixLength_ = n > 0 ? n : 0; }

void SmartPopup::Show() {
  // Showing a popup that is already visible keeps the tick of its first appearance.
  if (visible_ == 0) ShownTick = Os().TickCount();
  PlacePopup();
  window_.Redraw();
  visible_ = 1;
  window_.ShowNoActivate();
  // FadeLevel is not reset, so a popup shown again while fading out continues from the level it
  // had reached.
  FadeState = FadingIn;
}

void SmartPopup::Hide() {
  // IsVisible reports 0 from now on, although the window stays on screen until FadeStep brings the
  // level down to 0.
  visible_ = 0;
  FadeState = FadingOut;
}

void SmartPopup::Refresh() {
  PlacePopup();
  window_.Redraw();
}

void SmartPopup::SelectPrevious() {
  if (count_ < 2) return;
  // Wraps round: with five rows, index 0 goes to 4.
  selected_ = selected_ <= 0 ? count_ - 1 : selected_ - 1;
}

void SmartPopup::SelectNext() {
  if (count_ < 2) return;
  selected_ = selected_ >= count_ - 1 ? 0 : selected_ + 1;
}

void SmartPopup::SetFontSize(int32_t size) {
  // Sizes 1 to 4 give heights 20, 40, 60 and 80; another value gives 60, the same as size 3. The
  // unscaled height is kept so that PlacePopup can scale it afresh for another DPI.
  fontHeight_ = (size >= 1 && size <= 4) ? 20 * size : 60;
  window_.SetFont(Scaled(fontHeight_));
}

void SmartPopup::ReleaseFont() { window_.ReleaseFont(); }

uint8_t SmartPopup::AlphaForLevel(float level) {
  if (level < 0.0f) level = 0.0f;
  if (level > 10.0f) level = 10.0f;
  // The normal level 6 gives 153, and level 10 gives 255.
  return static_cast<uint8_t>(level / 10.0f * 255.0f);
}

void SmartPopup::FadeStep() {
  // The watcher runs before the state is tested below, so if it hides the popup, this same step
  // already begins the fade out.
  if ((FadeState == FadingIn || FadeState == Shown) && whileShown_ != nullptr) whileShown_();
  if (FadeState == FadingOut) {
    FadeLevel -= fadeIncrement_;
    if (FadeLevel <= 0.0f) {
      window_.HideWindow();
      FadeLevel = 0.0f;
      FadeState = Hidden;
    }
  } else if (FadeState == FadingIn) {
    // From 0 the level goes 1.5, 3, 4.5, 6, so four steps reach the normal opacity; towards 10 the
    // seventh step gives 10.5 and is cut to 10. A level above the target, as after leaving high
    // contrast, drops to it in one step.
    FadeLevel = FadeLevel > targetLevel_ ? targetLevel_ : FadeLevel + fadeIncrement_;
    if (FadeLevel >= targetLevel_) {
      FadeLevel = targetLevel_;
      FadeState = Shown;
    }
  } else {
    return;
  }
  window_.SetOpacity(AlphaForLevel(FadeLevel));
}

int32_t SmartPopup::ItemText(int32_t i, Char* out) const {
  const Char* item = items_[i];
  if (!numbered_) return FormatText(out, kItemTextUnits, u" %s ", {item});
  return FormatText(out, kItemTextUnits, u" %d %s ", {i + 1, item});
}

void SmartPopup::MeasureItems(PopupCanvas& canvas) {
  // Without items the sizes of the last measurement stay as they are.
  if (count_ <= 0 || items_ == nullptr) return;
  int32_t width = 0;
  int32_t height = 0;
  Char text[kItemTextUnits];
  for (int32_t i = 0; i < count_; ++i) {
    // ItemText fills the buffer while the arguments are evaluated, so the text is ready when
    // MeasureText runs.
    const TextExtent e = canvas.MeasureText(text, ItemText(i, text));
    if (e.cx > width) width = e.cx;
    if (e.cy > height) height = e.cy;
  }
  itemWidth_ = width;
  itemHeight_ = height;
}

void SmartPopup::PaintItems(PopupCanvas& canvas) {
  const int32_t inset = Inset();
  const PopupPalette& p = palette_;
  // width_ and height_ are those of the whole window; the 2 takes off its own one-pixel border on
  // both sides. At 96 DPI the inset is 0 and no frame is drawn; at 192 DPI it is 1.
  if (inset > 0) canvas.DrawFrame(Rect{0, 0, width_ - 2, height_ - 2}, inset, p.border);
  if (items_ == nullptr) return;
  MeasureItems(canvas);
  Char text[kItemTextUnits];
  const int32_t margin = inset + Scaled(margin_);
  const int32_t gap = Scaled(1);
  for (int32_t i = 0; i < count_; ++i) {
    Rect row;
    row.left = margin;
    // At 96 DPI, with the margin at 7 and rows 20 high, the tops are 7, 28 and 49.
    row.top = margin + i * (itemHeight_ + gap);
    row.right = margin + itemWidth_;
    row.bottom = row.top + itemHeight_;
    const int32_t length = ItemText(i, text);
    const bool selected = i == selected_;
    const Colour background = selected ? p.selectedBackground : p.background;
    const Colour prefix = selected ? p.selectedPrefix : p.prefix;
    const Colour remainder = selected ? p.selectedRemainder : p.remainder;
    // The number (when shown) in the colour of the rest, the leading blank
    // and the letters already typed, then the rest with the trailing blank.
    const int32_t number = NumberUnits();
    if (number > 0) {
      canvas.DrawSegment(text, number, row, remainder, background);
      row.left += canvas.MeasureText(text, number).cx;
    }
    // Numbered " 1 cat " with two letters typed: number is 2 and split is 5, so the pieces are "
    // 1", " ca" and "t ".
    const int32_t split = number + prefixLength_ + 1;
    // A prefix longer than the item is cut to the text, so no segment reads past its end.
    const int32_t first = length < split ? length : split;
    // The leading blank is never underlined: only the letters typed.
    if (PrefixUnderlined(prefix, remainder) && first - number > 1) {
      canvas.DrawSegment(text + number, 1, row, prefix, background);
      Rect typed = row;
      typed.left += canvas.MeasureText(text + number, 1).cx;
      canvas.DrawSegment(text + number + 1, first - number - 1, typed, prefix, background, true);
    } else {
      canvas.DrawSegment(text + number, first - number, row, prefix, background);
    }
    if (length > split) {
      row.left += canvas.MeasureText(text + number, first - number).cx;
      canvas.DrawSegment(text + first, length - first, row, remainder, background);
    }
  }
}

void SmartPopup::PlacePopup() {
  bool atCaret = false;
  int32_t x = 0;
  int32_t y = 0;
  if (followCaret_ != 0) {
    if (caret_.sequence != 0 && caret_.source != CaretSource::kCentred &&
        caret_.window == Os().ForegroundWindowHandle()) {
      x = caret_.rect.left;
      y = caret_.rect.bottom;
      atCaret = true;
    } else {
      const CaretInfo caret = Os().ForegroundCaret();
      if (caret.state == CaretInfo::State::kFound && caret.x != -1) {
        x = caret.x;
        y = caret.y;
        atCaret = true;
      }
    }
  }
  const uint32_t dpi = atCaret ? Os().DpiNearPoint(x, y) : Os().DpiOfForegroundMonitor();
  // A DPI of 0 keeps the previous one. The font has to change before the measuring below, or the
  // window would be sized for the old font.
  if (dpi != dpi_ && dpi != 0) {
    dpi_ = dpi;
    window_.SetFont(Scaled(fontHeight_));
  }

  PopupCanvas* canvas = window_.BeginMeasure();
  // Without a canvas the window is sized from the previous measurement.
  if (canvas != nullptr) {
    MeasureItems(*canvas);
    window_.EndMeasure(canvas);
  }
  const PopupSize size = SizeForItems(itemWidth_, itemHeight_, count_, Scaled(margin_), Scaled(1), Scaled(1));
  // Stored before Move, which repaints: PaintItems takes the frame's size from these.
  width_ = size.width;
  height_ = size.height;
  PopupPosition at;
  if (atCaret) {
    at = PositionAtCaret(x, y, size, Os().WorkAreaNearPoint(x, y), Scaled(20));
  } else {
    at = PositionCentred(size, Os().WorkAreaOfForegroundWindow());
  }
  window_.Move(at.x, at.y, size.width, size.height);
}

}  // namespace ql
