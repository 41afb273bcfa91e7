// What the settings dialog shows and stores, apart from its window: the
// controls' states read from Settings on opening and written back on OK,
// the quick-help text of each control and the user guide's address.
#pragma once

#include <cstdint>

#include "common/text.h"
#include "dictionary/dictionary_languages.h"
#include "store/properties_bag.h"

namespace ql {

// Texts read from the name edits: 399 characters and the terminator.
inline constexpr int kNameListUnits = kPropertyTextUnits;
inline constexpr int kHelpAddressUnits = 1024;

struct SettingsDialogState {
  int32_t showCondition = 0;   // id of the ticked radio button (1002-1005), 0 for none
  bool enterSelect = false;
  bool spaceSelect = false;
  bool tabSelect = false;
  bool followCursor = false;
  bool filterWindows = false;
  bool filterProcesses = false;
  Char windowNames[kNameListUnits] = {};
  Char processNames[kNameListUnits] = {};
  // Id of the ticked dictionary radio button, 0 for none; the radio buttons
  // of languages whose list cannot be used are left out of the dialog.
  int32_t dictionary = 0;
  bool dictionaryOffered[kDictionaryLanguageCount] = {true, true, true, true, true};
  bool followKeyboardLanguage = false;
  bool matchWithoutDiacritics = false;
  // Suggestions ranked by context, and whether the word-pair table that
  // English needs for it is missing (shown, never stored).
  bool suggestByContext = false;
  bool contextTableMissing = false;
  // The next word offered after a word and a blank.
  bool predictNextWord = false;
  // Digits choose the popup's items; how many items it offers (1 to 9, a
  // stored value out of range shown as the nearest).
  bool numberKeysSelect = false;
  int32_t suggestionCount = 3;
  // The popup takes dark colours while Windows asks applications for them.
  bool matchDarkMode = true;
};

// The dictionary radio buttons, by kDictionaryLanguages.
inline constexpr int32_t kDictionaryRadios[kDictionaryLanguageCount] = {1015, 1017, 10130, 10131, 10132};

void ReadSettingsDialogState(SettingsDialogState* state);
// A group with nothing ticked leaves its key as it was.
void StoreSettingsDialogState(const SettingsDialogState& state);

// Translation id of a control's quick help; 10024 for every id without one.
int32_t QuickHelpTextId(int32_t controlId);

// The base address of the product's web site, ending in "/". Fixed in the
// program, so the shell only ever opens pages under it.
inline constexpr Char kProductWebSite[] = u"https://quillo.example.org/";

// The user guide's address: with an anchor it names both the source and the
// section, without one the source is "help".
int FormatUserGuideAddress(Char* out, int cap, const Char* anchor);

}  // namespace ql
