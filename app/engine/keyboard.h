// Typing into other applications by synthesising key presses through a
// keyboard layout, and the list of installed layouts with their languages.
#pragma once

#include <cstdint>

#include "common/text.h"

namespace ql {

inline constexpr uint8_t kVkBack = 8;
inline constexpr uint8_t kVkReturn = 13;
inline constexpr uint8_t kVkShift = 16;
inline constexpr uint8_t kVkControl = 17;
inline constexpr uint8_t kVkMenu = 18;

// Primary language ids as the platform numbers them.
inline constexpr uint16_t kLangGerman = 7;
inline constexpr uint16_t kLangEnglish = 9;
inline constexpr uint16_t kLangFrench = 12;
inline constexpr uint16_t kLangRomanian = 24;

class Keyboard {
 public:
  // Takes the calling thread's layout and a snapshot of the installed
  // layouts; the snapshot is never refreshed.
  Keyboard();
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  void ReleaseLayoutList();
  // Moves typing to another layout; the snapshot stays as it was.
  void SetLayout(uintptr_t layout);

  uintptr_t Layout() const { return layout_; }
  uint16_t LanguageId() const { return languageId_; }
  uint16_t PrimaryLanguage() const { return primaryLanguage_; }
  uint16_t SubLanguage() const { return subLanguage_; }
  uint32_t LayoutCount() const { return layoutCount_; }
  // Primary language of snapshot entry i, -1 when i is out of range.
  int32_t LanguageIdAt(uint32_t i) const;
  // "<invalid_index>" when i is out of range.
  const Char* LanguageNameAt(uint32_t i) const;
  const Char* CurrentLanguageName() const;

  // Key events carry scan code 0 and no extra information; they reach the
  // program's own hook marked as injected.
  static void KeyDown(uint8_t vk);
  static void KeyUp(uint8_t vk);
  static void KeyTap(uint8_t vk);

  // Types one character through this object's layout: with its key (and
  // Shift when the layout needs it) when the layout has one that needs no
  // Ctrl or Alt, otherwise as the Unicode character itself, so every
  // character arrives on any layout. Half of a surrogate pair types nothing.
  void TypeChar(Char ch) const;
  // TypeChar for each character of a text; a surrogate pair is sent as its
  // two units, an unpaired surrogate is skipped.
  void TypeChars(const Char* text) const;

 private:
  uintptr_t layout_ = 0;
  uint16_t languageId_ = 0;
  uint16_t primaryLanguage_ = 0;
  uint16_t subLanguage_ = 0;
  uint32_t layoutCount_ = 0;
  uintptr_t* layoutList_ = nullptr;
};

// The program-wide keyboard that types accepted suggestions. The Win32
// program constructs it before every other object that lives for the whole
// run, once the real platform is in place, and registers it here.
Keyboard& GlobalKeyboard();
void SetGlobalKeyboard(Keyboard* keyboard);

// "German", "English", "French", "Română" or "<unknown>".
const Char* LanguageNameOf(uint32_t primaryLanguage);
// Whether any installed layout (a fresh snapshot) has this primary language.
bool IsLayoutInstalled(int32_t primaryLanguage);
// Sends one Backspace per character of the current word (the caller has
// released the modifiers the user holds).
void ErasePattern();
// Types a text through the target's layout (TargetLayout) as TypeChars
// does: carriage returns are skipped and a line feed is one plain Enter.
void TypeText(const Char* text);
// TypeChar and TypeChars through a given layout: the target's, for what
// is typed into it.
void TypeCharInLayout(Char ch, uintptr_t layout);
void TypeCharsInLayout(const Char* text, uintptr_t layout);

}  // namespace ql
