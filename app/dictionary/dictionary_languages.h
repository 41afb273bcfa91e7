// The dictionary languages: each has a base word list "<prefix>.bin" and a
// learned copy "<prefix>_cst.bin" in the program folder, and is stored in the
// "Language" setting by its Windows primary language id.
#pragma once

#include <cstdint>

#include "common/text.h"

namespace ql {

inline constexpr int32_t kLanguageEnglish = 9;    // LANG_ENGLISH
inline constexpr int32_t kLanguageRomanian = 24;  // LANG_ROMANIAN
inline constexpr int32_t kLanguageGerman = 7;     // LANG_GERMAN
inline constexpr int32_t kLanguageFrench = 12;    // LANG_FRENCH
inline constexpr int32_t kLanguageItalian = 16;   // LANG_ITALIAN

inline constexpr int kDictionaryLanguageCount = 5;
// In the order the menu and the settings dialog offer them.
inline constexpr int32_t kDictionaryLanguages[kDictionaryLanguageCount] = {
    kLanguageEnglish, kLanguageRomanian, kLanguageGerman, kLanguageFrench, kLanguageItalian};

// Position of the language in kDictionaryLanguages, -1 for a language
// without a dictionary.
int DictionaryLanguageIndex(int32_t language);
inline bool IsDictionaryLanguage(int32_t language) { return DictionaryLanguageIndex(language) >= 0; }

// "en", "ro", "de", "fr", "it": what the language's files are named after;
// nullptr for a language without a dictionary.
const Char* DictionaryLanguagePrefix(int32_t language);

// English and Romanian are the program's own lists: one that cannot be read
// ends the program. Any other list that cannot be read is only not offered.
inline bool IsEssentialDictionaryLanguage(int32_t language) {
  return language == kLanguageEnglish || language == kLanguageRomanian;
}

// "<prefix>.bin" and "<prefix>_cst.bin"; "" for a language without a
// dictionary. Return the length.
int BaseListFileName(int32_t language, Char* out, int cap);
int LearnedCopyFileName(int32_t language, Char* out, int cap);

// The primary language id of a keyboard layout handle (HKL): the low 10 bits
// of its language identifier.
inline int32_t PrimaryLanguageOfLayout(uintptr_t layout) { return static_cast<int32_t>(layout & 0x3FF); }
// The same for a Windows language identifier (LANGID), e.g. 1031 -> 7.
inline int32_t PrimaryLanguageOfLangId(int32_t langId) { return langId & 0x3FF; }

}  // namespace ql
