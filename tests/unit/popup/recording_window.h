// A popup window that records what SmartPopup asked of it. Text is measured
// as charWidth pixels per unit and lineHeight pixels high; Redraw paints at
// once, as UpdateWindow would.
#pragma once

#include <string>
#include <vector>

#include "popup/smart_popup.h"

namespace ql::test {

struct DrawCall {
  std::u16string text;
  Rect rect;
  Colour textColour;
  Colour background;
  bool underline;
};

class RecordingPopupWindow final : public PopupWindow, public PopupCanvas {
 public:
  int32_t charWidth = 10;
  int32_t lineHeight = 23;

  SmartPopup* created = nullptr;
  int creations = 0;
  std::vector<int32_t> fonts;  // heights of the fonts created, in order
  int releasedFonts = 0;
  bool hasFont = false;
  bool shown = false;  // the window's own visibility
  int showCalls = 0;
  int hideCalls = 0;
  int redraws = 0;
  int openMeasures = 0;
  std::vector<uint8_t> alphas;
  Rect placed{};  // left, top, right, bottom of the last move
  int moves = 0;
  std::vector<DrawCall> draws;  // of the last paint
  std::vector<DrawCall> frames;  // every frame drawn
  bool measureWithFont = false;
  std::string events;           // "move redraw show ..." in call order

  void Create(SmartPopup* popup) override {
    created = popup;
    ++creations;
  }
  void SetFont(int32_t height) override {
    fonts.push_back(height);
    hasFont = true;
  }
  void ReleaseFont() override {
    ++releasedFonts;
    hasFont = false;
  }
  PopupCanvas* BeginMeasure() override {
    ++openMeasures;
    return this;
  }
  void EndMeasure(PopupCanvas*) override { --openMeasures; }
  void Move(int32_t x, int32_t y, int32_t width, int32_t height) override {
    placed = Rect{x, y, x + width, y + height};
    ++moves;
    events += "move ";
  }
  void Redraw() override {
    ++redraws;
    events += "redraw ";
    draws.clear();
    frames.clear();
    if (created != nullptr) created->PaintItems(*this);
  }
  void ShowNoActivate() override {
    shown = true;
    ++showCalls;
    events += "show ";
  }
  void HideWindow() override {
    shown = false;
    ++hideCalls;
    events += "hide ";
  }
  void SetOpacity(uint8_t alpha) override { alphas.push_back(alpha); }

  TextExtent MeasureText(const Char*, int32_t length) override {
    if (measureWithFont && !fonts.empty()) {
      // Text grows with the font, as a real one does: sizes relative to 60.
      return TextExtent{length * charWidth * fonts.back() / 60, lineHeight * fonts.back() / 60};
    }
    return TextExtent{length * charWidth, lineHeight};
  }
  void DrawFrame(const Rect& rect, int32_t thickness, Colour colour) override {
    frames.push_back(
        DrawCall{u"frame" + std::u16string(1, static_cast<char16_t>(u'0' + thickness)), rect, colour, colour, false});
  }
  void DrawSegment(const Char* text, int32_t length, const Rect& rect, Colour textColour,
                Colour background, bool underline) override {
    draws.push_back(
        DrawCall{std::u16string(text, static_cast<size_t>(length)), rect, textColour, background, underline});
  }
};

}  // namespace ql::test
