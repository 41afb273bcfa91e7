/*
 * Carries out a menu command by changing Settings, calling an operation from ShellActions, or
 * both. Single commands go through the switch; font sizes, delays and interface languages are runs
 * of consecutive ids, decoded afterwards by subtraction. Toggles work from the stored value, not
 * from what the menu last showed.
 */
#include "shell/menu_commands.h"

#include "resources/resource.h"
#include "store/settings.h"

namespace ql {

namespace {

void Call(void (*action)()) {
  if (action != nullptr) action();
}

// Stores first, so that applySettings already finds the new value. With a null applySettings the
// value is still stored.
void StoreAndApply(const char16_t* key, int32_t value, const ShellActions& actions) {
  Settings().SetInt(key, value);
  Call(actions.applySettings);
}

}  // namespace

bool RunMenuCommand(int32_t command, const ShellActions& actions) {
  PropertiesBag& settings = Settings();
  switch (command) {
    case IDM_ABOUT:
      Call(actions.showAboutBox);
      return true;
    case IDM_EXIT:
      Call(actions.endProgram);
      return true;
    case IDM_TOGGLE_ENABLED: {
      // The fallback of 1 must match the one in ReadMenuSettings; otherwise the first toggle
      // without a stored value would not flip what the menu shows.
      int32_t enabled = settings.GetInt(u"ApplicationEnabled", 1) == 0 ? 1 : 0;
      StoreAndApply(u"ApplicationEnabled", enabled, actions);
      return true;
    }
    case IDM_DICT_ENGLISH:
      // The stored numbers are Windows primary language ids: 9 English, 24 Romanian, 7 German, 12
      // French, 16 Italian.
      StoreAndApply(u"Language", 9, actions);
      return true;
    case IDM_DICT_ROMANIAN:
      StoreAndApply(u"Language", 24, actions);
      return true;
    case IDM_DICT_GERMAN:
      StoreAndApply(u"Language", 7, actions);
      return true;
    case IDM_DICT_FRENCH:
      StoreAndApply(u"Language", 12, actions);
      return true;
    case IDM_DICT_ITALIAN:
      StoreAndApply(u"Language", 16, actions);
      return true;
    case IDM_SETTINGS:
      Call(actions.showSettingsDialog);
      return true;
    case IDM_HELP:
      Call(actions.openUserGuide);
      return true;
    case IDM_TOGGLE_LEARN:
      StoreAndApply(u"LearnModeOn", settings.GetInt(u"LearnModeOn", 0) == 0 ? 1 : 0, actions);
      return true;
    case IDM_TOGGLE_CONTEXT:
      StoreAndApply(u"SuggestByContext", settings.GetInt(u"SuggestByContext", 0) == 0 ? 1 : 0, actions);
      return true;
    case IDM_TOGGLE_PREDICTION:
      StoreAndApply(u"PredictNextWord", settings.GetInt(u"PredictNextWord", 0) == 0 ? 1 : 0, actions);
      return true;
    case IDM_START_WITH_WINDOWS: {
      // The item is checked exactly when the Run value names this program:
      // choosing it flips that state.
      bool on = actions.isStartWithWindowsOn != nullptr && actions.isStartWithWindowsOn();
      // Without isStartWithWindowsOn the state counts as off, so the create operation is the one
      // called.
      Call(on ? actions.removeStartWithWindows : actions.createStartWithWindows);
      return true;
    }
    case IDM_ADD_WORD:
      Call(actions.showAddWordDialog);
      return true;
    case IDM_MANAGE_WORDS:
      Call(actions.showWordsDialog);
      return true;
    case IDM_CONFIGURE_EXPANDER:
      Call(actions.showExpanderConfig);
      return true;
    default:
      break;
  }
  // Ids map to sizes 1 to 4: 20111 - 20108 = 3.
  if (command >= IDM_FONT_SIZE_1 && command <= IDM_FONT_SIZE_4) {
    StoreAndApply(u"PopupFontSize", command - (IDM_FONT_SIZE_1 - 1), actions);
    return true;
  }
  // Ids map to 200 to 700 ms: 20115 - 20111 = 4, times 100 gives 400.
  if (command >= IDM_DELAY_200 && command <= IDM_DELAY_700) {
    // The scheduler reads the delay at its next use; nothing to apply.
    settings.SetInt(u"PopupWaitTime", (command - (IDM_DELAY_200 - 2)) * 100);
    return true;
  }
  if (command >= IDM_GUI_LANGUAGE_FIRST && command <= IDM_GUI_LANGUAGE_LAST) {
    // Stores the zero-based pack index, the same one BuildApplicationMenu added to the first id;
    // it is not checked against the number of packs.
    StoreAndApply(u"GuiLanguage", command - IDM_GUI_LANGUAGE_FIRST, actions);
    return true;
  }
  return false;
}

}  // namespace ql
