// The Application Menu as data: what the tray icon's menu holds for a given
// state of the program, in order, before any window exists. The Win32 side
// turns it into a popup menu; tests read it directly.
#pragma once

#include <cstdint>

#include "common/text.h"
#include "dictionary/dictionary_languages.h"

namespace ql {

// User-interface language commands run from 55000 to 55030.
inline constexpr int32_t kMaxGuiLanguageItems = 31;
// Twenty-three top-level entries and the items of the four submenus.
inline constexpr int32_t kAppMenuCapacity = 23 + kDictionaryLanguageCount + kMaxGuiLanguageItems + 4 + 6;

enum class MenuEntryKind : uint8_t { kItem, kSeparator, kSubmenu };

struct MenuEntry {
  MenuEntryKind kind = MenuEntryKind::kSeparator;
  int32_t command = 0;             // items only
  int32_t textId = 0;              // translated text; 0 when literal is used
  const Char* literal = nullptr;   // a pack's own name
  bool checked = false;
  int32_t parent = -1;             // index of the submenu holding it, -1 at the top
};

// Entries in menu order: a submenu entry is followed by its own items.
struct AppMenu {
  MenuEntry entries[kAppMenuCapacity];
  int32_t count = 0;
};

struct MenuState {
  int32_t applicationEnabled = 1;
  int32_t dictionaryLanguage = 9;  // the dictionary in use, not the stored setting
  // By kDictionaryLanguages: whose list can be used (the others are left out).
  bool dictionaryOffered[kDictionaryLanguageCount] = {true, true, true, true, true};
  int32_t learnModeOn = 0;
  int32_t suggestByContext = 0;
  int32_t predictNextWord = 0;
  bool startWithWindows = false;
  int32_t popupFontSize = 3;
  int32_t popupWaitTime = 300;
  int32_t currentGuiLanguage = 1;
  int32_t packCount = 0;           // at most kMaxGuiLanguageItems are offered
  const Char* packNames[kMaxGuiLanguageItems] = {};
};

// Fills the switches, the font size and the delay from Settings and the
// dictionary languages offered; the dictionary in use, the packs and start
// with Windows come from their owners.
void ReadMenuSettings(MenuState* state);

void BuildApplicationMenu(const MenuState& state, AppMenu* menu);

}  // namespace ql
