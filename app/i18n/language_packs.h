// The five user-interface languages and the lookup every menu and dialog uses.
#pragma once

#include <cstdint>

#include "common/text.h"
#include "i18n/translation_table.h"

namespace ql {

inline constexpr int32_t LanguagePackCount = 5;

// Pack indexes, the values of the GuiLanguage setting.
inline constexpr int32_t kGuiRomanian = 0;
inline constexpr int32_t kGuiEnglish = 1;
inline constexpr int32_t kGuiItalian = 2;
inline constexpr int32_t kGuiGerman = 3;
inline constexpr int32_t kGuiFrench = 4;

// Array of LanguagePackCount packs, created and filled by LoadLanguagePacks,
// freed by DestroyLanguagePacks; null outside that time.
extern LanguagePack* LanguagePacks;
// Index of the pack in use.
extern int32_t CurrentGuiLanguage;

// File name of the pack with the given index ("ql_lang_ro.txt" ...).
const Char* PackFileName(int32_t index);

// Creates the packs and loads all five from the program folder, in the order
// Romanian, English, Italian, French, German; a missing or broken file ends
// the program. Then selects guiLanguage (the caller's choice: the stored
// GuiLanguage setting, or the installer's when none is stored).
void LoadLanguagePacks(int32_t guiLanguage);
void DestroyLanguagePacks();

// CurrentGuiLanguage = guiLanguage; a value that names no pack selects English.
void SelectGuiLanguage(int32_t guiLanguage);

// The text of id in the current language, "<unknown value>" when the pack
// lacks it. Points into the pack; valid until the packs are destroyed.
const Char* TranslatedText(int32_t id);

// The same, for a message that may come before the packs are loaded or after
// they are gone: then the English text given here.
const Char* TranslatedTextOr(int32_t id, const Char* english);

}  // namespace ql
