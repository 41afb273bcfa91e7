// The keystroke handler with everything it calls in place: the fake
// platform with a US keyboard, a small English word list, the popup over a
// recording window, the suggestion slots, the global keyboard and an
// expander store. Keys are pressed as the low-level hook reports them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/dictionary.h"
#include "engine/current_word.h"
#include "engine/held_modifiers.h"
#include "engine/hook_watchdog.h"
#include "engine/keyboard.h"
#include "engine/keystroke_handler.h"
#include "engine/suggestions.h"
#include "engine/target_layout.h"
#include "engine/typing_context.h"
#include "engine/typing_guard.h"
#include "popup/smart_popup.h"
#include "popup/suggestion_slots.h"
#include "store/settings.h"
#include "support/fake_platform.h"

namespace ql::test {

struct Key {
  uint32_t vk;
  uint32_t scan;
};

// Virtual keys as a low-level hook sees them (left and right modifiers apart).
inline constexpr Key kBackspace{8, 0x0E};
inline constexpr Key kTab{9, 0x0F};
inline constexpr Key kEnter{13, 0x1C};
inline constexpr Key kEscape{27, 0x01};
inline constexpr Key kSpace{32, 0x39};
inline constexpr Key kLeft{37, 0x4B};
inline constexpr Key kUp{38, 0x48};
inline constexpr Key kRight{39, 0x4D};
inline constexpr Key kDown{40, 0x50};
inline constexpr Key kShift{160, 0x2A};
inline constexpr Key kCtrl{162, 0x1D};
inline constexpr Key kRightCtrl{163, 0x1D};
inline constexpr Key kAlt{164, 0x38};

// The key of a small letter or a digit on the US layout.
inline Key KeyOf(char c) {
  static const char* const rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const uint32_t starts[] = {0x02, 0x10, 0x1E, 0x2C};
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; rows[r][i] != 0; ++i) {
      if (rows[r][i] == c) {
        const uint32_t vk = (c >= 'a' && c <= 'z') ? static_cast<uint32_t>(c - 'a' + 'A') : static_cast<uint32_t>(c);
        return Key{vk, starts[r] + static_cast<uint32_t>(i)};
      }
    }
  }
  ADD_FAILURE() << "no key for " << c;
  return Key{0, 0};
}

struct Word {
  const char16_t* text;
  int32_t frequency;
};

// Sorted, as a word-list file is.
inline const std::vector<Word>& TestWords() {
  static const std::vector<Word> words = {
      {u"because", 900}, {u"beckon", 100}, {u"become", 500}, {u"bed", 300},
      {u"hello", 700},   {u"help", 600},   {u"the", 1000},   {u"then", 950},
      {u"there", 900},   {u"whale", 50},   {u"what", 800},   {u"whatever", 400},
  };
  return words;
}

inline std::vector<uint8_t> WordListBytes(const std::vector<Word>& words) {
  std::vector<uint8_t> out;
  auto put = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(258);
  put(static_cast<uint32_t>(words.size()));
  for (const Word& w : words) {
    put(static_cast<uint32_t>(w.frequency));
    const std::u16string text(w.text);
    for (size_t i = 0; i < 50; ++i) {
      const char16_t c = i < text.size() ? text[i] : u'\0';
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
    }
  }
  return out;
}

// A popup window that only measures: fixed text cells, no recording.
class QuietPopupWindow final : public PopupWindow, public PopupCanvas {
 public:
  void Create(SmartPopup*) override {}
  void SetFont(int32_t) override {}
  void ReleaseFont() override {}
  PopupCanvas* BeginMeasure() override { return this; }
  void EndMeasure(PopupCanvas*) override {}
  void Move(int32_t x, int32_t y, int32_t, int32_t height) override {
    movedX = x;
    movedY = y;
    movedHeight = height;
  }
  void Redraw() override { ++redraws; }
  void ShowNoActivate() override {}
  void HideWindow() override {}
  void SetOpacity(uint8_t) override {}
  TextExtent MeasureText(const Char*, int32_t length) override { return TextExtent{10 * length, 23}; }
  void DrawSegment(const Char*, int32_t, const Rect&, Colour, Colour, bool) override {}
  void DrawFrame(const Rect&, int32_t, Colour) override {}
  int redraws = 0;
  int32_t movedX = 0;  // the last move's top-left corner
  int32_t movedY = 0;
  int32_t movedHeight = 0;
};

class HandlerFixture {
 public:
  explicit HandlerFixture(int32_t learnMode = 0, const std::vector<Word>& words = TestWords()) {
    os.InstallUsKeyNames();
    os.InstallUsVkScan();
    Settings().LoadFile(u"C:\\nowhere\\none.dat");  // every setting at its default
    os.SetFile(u"C:\\Quillo\\en.bin", WordListBytes(words));
    SetGlobalKeyboard(&keyboard);
    ExpanderPatterns = &patterns;
    Dictionary = new FreqDictionary(9, learnMode);
    Settings().SetInt(u"LearnModeOn", learnMode);
    Popup = &popup;
    CreateSuggestionSlots();
    ClearWord();
    ForgetPreviousWord();
    CtrlDown = 0;
    SpaceDown = 0;
    ForgetForegroundFacts();
    ForgetHeldModifiers();
    RefreshTargetLayout();
    Watchdog().Start(os.now);
  }
  ~HandlerFixture() {
    ResetWord();
    os.Advance(1000);  // lets a pending show timer go
    FreeSuggestionSlots();
    ForgetForegroundFacts();
    Popup = nullptr;
    delete Dictionary;
    Dictionary = nullptr;
    ExpanderPatterns = nullptr;
    SetGlobalKeyboard(nullptr);
  }

  // The keyboard's asynchronous state follows the user's keys after the
  // hook has handled them, as Windows updates it.
  // The typing-end markers the handler sent come back to it after the
  // event, unless holdTypingEndMarkers keeps them for the test to deliver
  // (the user's keys of that moment come first).
  KeyOutcome Send(Key key, uint32_t flags) {
    const KeyOutcome outcome = HandleKeyEvent(KeyEvent{key.vk, key.scan, flags});
    if ((flags & kLlkhfInjected) == 0) os.SetKeyDown(static_cast<uint8_t>(key.vk), (flags & kLlkhfUp) == 0);
    if (!holdTypingEndMarkers) DeliverTypingEndMarkers();
    return outcome;
  }
  void DeliverTypingEndMarkers() {
    while (os.typingEndMarkersPending > 0) {
      --os.typingEndMarkersPending;
      HandleKeyEvent(KeyEvent{kWatchdogMarkerVk, 0, kLlkhfInjected | kLlkhfUp, os.now, kTypingEndMarkerExtraInfo});
    }
  }
  bool holdTypingEndMarkers = false;
  KeyOutcome Press(Key key) { return Send(key, 0); }
  KeyOutcome Release(Key key) { return Send(key, kLlkhfUp); }
  // Press and release; the outcome of the press.
  KeyOutcome Tap(Key key) {
    const KeyOutcome o = Press(key);
    Release(key);
    return o;
  }
  void Type(const char* letters) {
    for (const char* p = letters; *p != 0; ++p) Tap(KeyOf(*p));
  }
  // Types the letters and waits until the popup has been open longer than
  // the read guard.
  void TypeAndRead(const char* letters) {
    Type(letters);
    os.Advance(300);
    os.Advance(201);
  }
  std::u16string Word() const { return CurrentWord.text; }
  std::u16string Slot(int i) const { return SuggestionSlots[i]; }
  std::u16string TakeTyped() {
    std::u16string keys = os.TypedKeys();
    os.keyEvents.clear();
    return keys;
  }
  int32_t Frequency(const char16_t* word) {
    Char buffer[50];
    StrCopy(buffer, 50, word);
    return Dictionary->GetFrequency(buffer);
  }

  FakePlatform os;
  Keyboard keyboard;
  PropertiesBag patterns;
  QuietPopupWindow window;
  SmartPopup popup{window};
};

}  // namespace ql::test
