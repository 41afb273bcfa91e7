#include "shell/win32/apply_settings.h"

#include "engine/current_word.h"
#include "engine/dictionary_choice.h"
#include "popup/smart_popup.h"
#include "i18n/language_packs.h"
#include "shell/win32/info_dialogs.h"
#include "shell/win32/registry.h"
#include "shell/win32/tray.h"
#include "store/settings.h"

namespace ql {

int32_t LastAppliedLanguage = -1;

int32_t ChosenGuiLanguage() { return Settings().GetInt(u"GuiLanguage", InstallerLanguageIndex()); }

// Every character arrives on any layout (what a layout cannot type is sent as
// the character itself), so no keyboard layout is worth a warning any more;
// the silencing keys of the old warnings stay in config.dat untouched.
void ApplySettings() {
  LastAppliedLanguage = Settings().GetInt(u"Language", 9);
  ResetWord();
  // The load (and the learned copy's save) run on the dictionary worker;
  // the tray tip follows when the new list is in (WM_DICTIONARY_READY).
  ApplyDictionarySettings();
  if (Popup != nullptr) {
    Popup->SetFollowCaret(Settings().GetInt(u"FollowCursor", 1));
    Popup->SetFontSize(Settings().GetInt(u"PopupFontSize", 3));
    Popup->SetMatchDarkMode(Settings().GetInt(u"MatchDarkMode", 1));
  }
  SelectGuiLanguage(ChosenGuiLanguage());
  UpdateTrayIcon();
}

}  // namespace ql
