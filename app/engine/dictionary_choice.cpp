#include "engine/dictionary_choice.h"

#include "common/platform.h"
#include "dictionary/dictionary_languages.h"
#include "dictionary/dictionary_switch.h"
#include "engine/current_word.h"
#include "engine/suggestions.h"
#include "store/settings.h"

namespace ql {

namespace {

constexpr int32_t kNoLanguage = -1;

int32_t LastStoredLanguage = kNoLanguage;
bool LastFollowing = false;
int32_t LastKeyboardLanguage = kNoLanguage;

bool Following() { return Settings().GetFlag(u"FollowKeyboardLanguage", false); }
int32_t StoredLearnMode() { return Settings().GetInt(u"LearnModeOn", 0) != 0 ? 1 : 0; }

int32_t KeyboardLanguage() { return PrimaryLanguageOfLayout(Os().ForegroundKeyboardLayout()); }

}  // namespace

void ApplyDictionarySettings() {
  const int32_t stored = Settings().GetInt(u"Language", kLanguageEnglish);
  const bool following = Following();
  int32_t language = RequestedDictionaryLanguage();
  if (stored != LastStoredLanguage) language = stored;
  LastStoredLanguage = stored;
  if (following && !LastFollowing) {
    LastKeyboardLanguage = KeyboardLanguage();
    if (DictionaryLanguageOffered(LastKeyboardLanguage)) language = LastKeyboardLanguage;
  }
  LastFollowing = following;
  RequestDictionary(language, StoredLearnMode());
}

void FollowKeyboardLanguage() {
  if (!Following()) return;
  const int32_t language = KeyboardLanguage();
  if (language == LastKeyboardLanguage) return;
  LastKeyboardLanguage = language;
  if (!DictionaryLanguageOffered(language) || language == RequestedDictionaryLanguage()) return;
  RequestDictionary(language, StoredLearnMode());
}

void FollowKeyboardLanguageOnNewTarget(uintptr_t) { FollowKeyboardLanguage(); }

bool SwapInReadyDictionary() {
  if (!TakeReadyDictionary()) return false;
  if (CurrentWord.length > 0) UpdateSuggestions();
  return true;
}

void ChooseFirstStartDictionary(bool settingsFileFound, int32_t installerLocale) {
  if (settingsFileFound || installerLocale < 0) return;
  const int32_t language = PrimaryLanguageOfLangId(installerLocale);
  if (DictionaryLanguageOffered(language)) Settings().SetInt(u"Language", language);
}

void ResetDictionaryChoice() {
  LastStoredLanguage = kNoLanguage;
  LastFollowing = false;
  LastKeyboardLanguage = kNoLanguage;
}

}  // namespace ql
