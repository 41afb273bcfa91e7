#include "engine/keyboard.h"

#include <new>

#include "common/platform.h"
#include "engine/current_word.h"
#include "engine/target_layout.h"

namespace ql {

namespace {

constexpr int16_t kNoKey = -1;
constexpr int16_t kShiftBit = 0x100;

Keyboard* g_keyboard = nullptr;

uint16_t PrimaryOf(uint16_t languageId) { return static_cast<uint16_t>(languageId & 0x3FF); }
uint8_t VirtualKeyOf(int16_t scan) { return static_cast<uint8_t>(scan & 0xFF); }

// Ctrl and Alt in a key-scan result: the character needs AltGr or the like.
constexpr int16_t kCtrlAltBits = 0x0600;

bool IsSurrogate(Char c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsPairAt(const Char* p) { return p[0] >= 0xD800 && p[0] <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF; }

// Whether the layout types the character with one of its keys and at most
// Shift. Anything else is sent as the character itself: a key typed without
// the Ctrl or Alt it needs would give another character. Control characters
// keep their keys (a line feed is Ctrl+Enter, typed as a plain Enter).
bool TypedByItsKey(Char ch, int16_t scan) {
  if (scan == kNoKey) return false;
  return ch < 0x20 || (scan & kCtrlAltBits) == 0;
}

}  // namespace

Keyboard::Keyboard() {
  SetLayout(Os().ThreadKeyboardLayout());
  const int count = Os().KeyboardLayoutList(0, nullptr);
  if (count <= 0) return;
  layoutList_ = new (std::nothrow) uintptr_t[static_cast<uint32_t>(count)]();
  if (layoutList_ == nullptr) return;
  // The list can shrink between the two queries; keep only what was filled.
  const int filled = Os().KeyboardLayoutList(count, layoutList_);
  layoutCount_ = static_cast<uint32_t>(filled < 0 ? 0 : (filled < count ? filled : count));
}

Keyboard::~Keyboard() { ReleaseLayoutList(); }

void Keyboard::ReleaseLayoutList() {
  delete[] layoutList_;
  layoutList_ = nullptr;
  layoutCount_ = 0;
}

void Keyboard::SetLayout(uintptr_t layout) {
  layout_ = layout;
  languageId_ = static_cast<uint16_t>(layout & 0xFFFF);
  primaryLanguage_ = PrimaryOf(languageId_);
  subLanguage_ = static_cast<uint16_t>(languageId_ >> 10);
}

int32_t Keyboard::LanguageIdAt(uint32_t i) const {
  if (i >= layoutCount_) return -1;
  return PrimaryOf(static_cast<uint16_t>(layoutList_[i] & 0xFFFF));
}

const Char* Keyboard::LanguageNameAt(uint32_t i) const {
  if (i >= layoutCount_) return u"<invalid_index>";
  return LanguageNameOf(static_cast<uint32_t>(LanguageIdAt(i)));
}

const Char* Keyboard::CurrentLanguageName() const { return LanguageNameOf(primaryLanguage_); }

void Keyboard::KeyDown(uint8_t vk) { Os().KeybdEvent(vk, 0, 0); }
void Keyboard::KeyUp(uint8_t vk) { Os().KeybdEvent(vk, 0, kKeyEventKeyUp); }
void Keyboard::KeyTap(uint8_t vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void Keyboard::TypeChar(Char ch) const { TypeCharInLayout(ch, layout_); }

void Keyboard::TypeChars(const Char* text) const { TypeCharsInLayout(text, layout_); }

void TypeCharInLayout(Char ch, uintptr_t layout) {
  if (IsSurrogate(ch)) return;  // half of a pair on its own types nothing
  const int16_t scan = Os().VkKeyScanEx(ch, layout);
  if (!TypedByItsKey(ch, scan)) {
    Os().SendUnicode(&ch, 1);
    return;
  }
  const bool shift = (scan & kShiftBit) != 0;
  if (shift) Keyboard::KeyDown(kVkShift);
  Keyboard::KeyTap(VirtualKeyOf(scan));
  if (shift) Keyboard::KeyUp(kVkShift);
}

void TypeCharsInLayout(const Char* text, uintptr_t layout) {
  for (const Char* p = text; *p != 0; ++p) {
    if (IsPairAt(p)) {
      Os().SendUnicode(p, 2);
      ++p;
      continue;
    }
    TypeCharInLayout(*p, layout);
  }
}

Keyboard& GlobalKeyboard() { return *g_keyboard; }
void SetGlobalKeyboard(Keyboard* keyboard) { g_keyboard = keyboard; }

const Char* LanguageNameOf(uint32_t primaryLanguage) {
  switch (primaryLanguage) {
    case kLangGerman:
      return u"German";
    case kLangEnglish:
      return u"English";
    case kLangFrench:
      return u"French";
    case kLangRomanian:
      return u"Rom\u00E2n\u0103";
    default:
      return u"<unknown>";
  }
}

bool IsLayoutInstalled(int32_t primaryLanguage) {
  const Keyboard keyboard;
  for (uint32_t i = 0; i < keyboard.LayoutCount(); ++i) {
    if (keyboard.LanguageIdAt(i) == primaryLanguage) return true;
  }
  return false;
}

void ErasePattern() {
  for (int32_t i = 0; i < CurrentWord.length; ++i) Keyboard::KeyTap(kVkBack);
}

void TypeText(const Char* text) {
  const uintptr_t layout = TargetLayout();
  for (const Char* p = text; *p != 0; ++p) {
    if (*p == u'\r') continue;
    if (*p == u'\n') {
      // Windows maps a line feed to Ctrl+Enter, which typed with Shift only
      // is a plain Enter; Wine answers with an unrelated key instead, so the
      // Enter is sent directly and a stored CR LF gives one line break.
      Keyboard::KeyTap(kVkReturn);
      continue;
    }
    if (IsPairAt(p)) {
      Os().SendUnicode(p, 2);
      ++p;
      continue;
    }
    TypeCharInLayout(*p, layout);
  }
}

}  // namespace ql
