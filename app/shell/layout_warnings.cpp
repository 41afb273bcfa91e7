/*
 * Decides whether a keyboard layout warning is due and writes its text for the caller to show.
 * Both functions empty the output first, so it is a valid string even when they return false.
 */
#include "shell/layout_warnings.h"

#include "engine/keyboard.h"
#include "i18n/language_packs.h"
#include "shell/program_texts.h"
#include "store/settings.h"

namespace ql {

int32_t LastAppliedLanguage = -1;

bool UnsupportedLayoutWarning(Char* out) {
  out[0] = 0;
  const Keyboard keyboard;  // the thread's current layout
  const uint16_t language = keyboard.PrimaryLanguage();
  if (language == kLangEnglish || language == kLangRomanian) return false;
  FormatText(out, kUnsupportedLayoutUnits, TranslatedText(10005),
             {keyboard.CurrentLanguageName(), ProgramCaption, kProductWord});
  return true;
}

bool TakeLanguageChange(Char* out) {
  out[0] = 0;
  const int32_t language = Settings().GetInt(u"Language", 9);
  // LastAppliedLanguage starts at -1, so a stored Romanian can warn on the first call. Applying it
  // again stays quiet; going to English and back can warn anew.
  const bool due = language != LastAppliedLanguage && language == kLangRomanian && !IsLayoutInstalled(kLangRomanian);
  if (due) FormatText(out, kMissingLayoutUnits, TranslatedText(10004), {kProductWord});
  LastAppliedLanguage = Settings().GetInt(u"Language", 9);
  return due;
}

}  // namespace ql
