#include "shell/win32/apply_settings.h"

#include "dictionary/dictionary.h"
#include "engine/current_word.h"
#include "popup/smart_popup.h"
#include "i18n/language_packs.h"
#include "shell/win32/info_dialogs.h"
#include "shell/win32/registry.h"
#include "shell/win32/tray.h"
#include "store/settings.h"

namespace ql {

void ApplySettings() {
  Char missingLayout[kMissingLayoutUnits];
  if (TakeLanguageChange(missingLayout)) {
    ShowWarningBox(u"RequiredLayoutNotInstalled", missingLayout, u"technical_info.php");
  }
  ResetWord();
  if (Dictionary != nullptr) Dictionary->SetLanguage(Settings().GetInt(u"Language", 9), Settings().GetInt(u"LearnModeOn", 0));
  if (Popup != nullptr) {
    Popup->SetFollowCaret(Settings().GetInt(u"FollowCursor", 1));
    Popup->SetFontSize(Settings().GetInt(u"PopupFontSize", 3));
  }
  SelectGuiLanguage(InstallerLanguageIndex());
  UpdateTrayIcon();
}

int CheckKeyboardLayout() {
  Char text[kUnsupportedLayoutUnits];
  if (!UnsupportedLayoutWarning(text)) return 0;
  return ShowWarningBox(u"UnsupportedLayoutWarning", text, u"technical_info.php");
}

}  // namespace ql
