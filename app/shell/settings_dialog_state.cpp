#include "shell/settings_dialog_state.h"

#include "dictionary/context_table.h"
#include "dictionary/dictionary_switch.h"
#include "dictionary/language_model.h"
#include "engine/suggestions.h"
#include "popup/suggestion_slots.h"
#include "resources/resource.h"
#include "store/settings.h"

namespace ql {

void ReadSettingsDialogState(SettingsDialogState* state) {
  const PropertiesBag& settings = Settings();
  int32_t condition = settings.GetInt(u"ShowCondition", IDC_SHOW_AFTER_3);
  state->showCondition = (condition >= IDC_SHOW_ON_CTRL_SPACE && condition <= IDC_SHOW_AFTER_4) ? condition : 0;
  state->enterSelect = settings.GetFlag(u"EnterSelect", true);
  state->spaceSelect = settings.GetFlag(u"SpaceSelect", true);
  state->tabSelect = settings.GetFlag(u"TabSelect", false);
  state->followCursor = settings.GetFlag(u"FollowCursor", true);
  // The filters alone are on only at 1, as the filtering reads them.
  state->filterWindows = settings.GetInt(u"FilterWindows", 0) == 1;
  state->filterProcesses = settings.GetInt(u"FilterProcesses", 0) == 1;
  settings.GetText(u"ProcessNames", u"_proc1.exe;_proc2.exe", state->processNames);
  settings.GetText(u"WindowNames", u"_window1;_window2", state->windowNames);
  for (int i = 0; i < kDictionaryLanguageCount; ++i) {
    state->dictionaryOffered[i] = DictionaryLanguageOffered(kDictionaryLanguages[i]);
  }
  // A stored language whose list cannot be used is served by English.
  int32_t language = settings.GetInt(u"Language", kLanguageEnglish);
  if (IsDictionaryLanguage(language) && !DictionaryLanguageOffered(language)) language = kLanguageEnglish;
  const int index = DictionaryLanguageIndex(language);
  state->dictionary = index >= 0 ? kDictionaryRadios[index] : 0;
  state->followKeyboardLanguage = settings.GetFlag(u"FollowKeyboardLanguage", false);
  state->matchWithoutDiacritics = settings.GetFlag(u"MatchWithoutDiacritics", true);
  state->suggestByContext = settings.GetFlag(u"SuggestByContext", false);
  state->matchDarkMode = settings.GetFlag(u"MatchDarkMode", true);
  // English ranks by its language model: without it the option acts as off.
  state->contextTableMissing = ModelFor(9) == nullptr;
  state->predictNextWord = settings.GetFlag(u"PredictNextWord", false);
  state->numberKeysSelect = settings.GetFlag(u"NumberKeysSelect", false);
  state->suggestionCount = SuggestionCountSetting();
}

void StoreSettingsDialogState(const SettingsDialogState& state) {
  PropertiesBag& settings = Settings();
  if (state.showCondition >= IDC_SHOW_ON_CTRL_SPACE && state.showCondition <= IDC_SHOW_AFTER_4) {
    settings.SetInt(u"ShowCondition", state.showCondition);
  }
  settings.SetInt(u"EnterSelect", state.enterSelect ? 1 : 0);
  settings.SetInt(u"SpaceSelect", state.spaceSelect ? 1 : 0);
  settings.SetInt(u"TabSelect", state.tabSelect ? 1 : 0);
  settings.SetInt(u"FollowCursor", state.followCursor ? 1 : 0);
  settings.SetInt(u"FilterWindows", state.filterWindows ? 1 : 0);
  settings.SetInt(u"FilterProcesses", state.filterProcesses ? 1 : 0);
  // The lists are kept even while their filter is off, so switching the
  // filter on again brings them back.
  settings.SetText(u"WindowNames", state.windowNames);
  settings.SetText(u"ProcessNames", state.processNames);
  for (int i = 0; i < kDictionaryLanguageCount; ++i) {
    if (state.dictionary == kDictionaryRadios[i]) settings.SetInt(u"Language", kDictionaryLanguages[i]);
  }
  settings.SetInt(u"FollowKeyboardLanguage", state.followKeyboardLanguage ? 1 : 0);
  settings.SetInt(u"MatchWithoutDiacritics", state.matchWithoutDiacritics ? 1 : 0);
  settings.SetInt(u"SuggestByContext", state.suggestByContext ? 1 : 0);
  settings.SetInt(u"PredictNextWord", state.predictNextWord ? 1 : 0);
  settings.SetInt(u"NumberKeysSelect", state.numberKeysSelect ? 1 : 0);
  if (state.suggestionCount >= 1 && state.suggestionCount <= kSuggestionSlotCount) {
    settings.SetInt(u"SuggestionCount", state.suggestionCount);
  }
  settings.SetInt(u"MatchDarkMode", state.matchDarkMode ? 1 : 0);
}

int32_t QuickHelpTextId(int32_t controlId) {
  switch (controlId) {
    case IDC_SHOW_AFTER_3: return 10015;
    case IDC_SHOW_AFTER_2: return 10016;
    case IDC_SHOW_AFTER_4: return 10017;
    case IDC_SHOW_ON_CTRL_SPACE: return 10018;
    case IDC_FOLLOW_CURSOR: return 10030;
    case IDC_FILTER_WINDOWS: return 10028;
    case IDC_WINDOW_NAMES: return 10026;
    case IDC_FILTER_PROCESSES: return 10029;
    case IDC_PROCESS_NAMES: return 10027;
    case IDC_ACCEPT_ENTER: return 10033;
    case IDC_ACCEPT_SPACE: return 10032;
    case IDC_ACCEPT_TAB: return 10031;
    case IDC_DICT_ENGLISH: return 10023;
    case IDC_DICT_ROMANIAN: return 10022;
    case IDC_DICT_GERMAN: return 10133;
    case IDC_DICT_FRENCH: return 10134;
    case IDC_DICT_ITALIAN: return 10135;
    case IDC_FOLLOW_KEYBOARD_LANGUAGE: return 10140;
    case IDC_MATCH_WITHOUT_DIACRITICS: return 10051;
    case IDC_SUGGEST_BY_CONTEXT: return 10072;
    case IDC_PREDICT_NEXT_WORD: return 10151;
    case IDC_NUMBER_KEYS_SELECT: return 10153;
    case IDC_SUGGESTION_COUNT_LABEL:
    case IDC_SUGGESTION_COUNT: return 10155;
    case IDC_MATCH_DARK_MODE: return 10238;
    case 1: return 10019;   // OK
    case 2: return 10020;   // Cancel
    case IDC_SETTINGS_HELP: return 10025;
    default: return 10024;  // group boxes, the quick-help box, the dialog itself, outside
  }
}

// The anchor is used twice, as source and as fragment: "tabs" ends the address in "src=tabs#tabs".
// The version numbers 1 and 38 are separate literals from those in BuildVersionString, so a new
// version has to change both places.
int FormatUserGuideAddress(Char* out, int cap, const Char* anchor) {
  if (anchor == nullptr) {
    return FormatText(out, cap, u"%s%s?ver=%s_%s&src=help", {kProductWebSite, u"user_guide.php", u"1", u"38"});
  }
  return FormatText(out, cap, u"%s%s?ver=%s_%s&src=%s#%s",
                    {kProductWebSite, u"user_guide.php", u"1", u"38", anchor, anchor});
}

}  // namespace ql
