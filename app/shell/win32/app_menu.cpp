#include "shell/win32/app_menu.h"

#include "common/win32/program_handles.h"
#include "dictionary/win32/add_word_dialog.h"
#include "dictionary/win32/words_dialog.h"
#include "i18n/language_packs.h"
#include "shell/menu_commands.h"
#include "shell/win32/apply_settings.h"
#include "shell/win32/help_page.h"
#include "shell/win32/info_dialogs.h"
#include "shell/win32/registry.h"
#include "shell/win32/settings_dialog.h"
#include "shell/win32/tray.h"
#include "store/win32/expander_dialogs.h"

namespace ql {

namespace {

void EndProgram() {
  // Destroying the window sends WM_DESTROY, whose handler deletes the tray icon and posts the quit
  // message that ends the message loop.
  if (MainWindow != nullptr) DestroyWindow(MainWindow);
}

void ShowSettings() { SettingsDialog(MainWindow); }

void OpenUserGuide() { OpenHelpPage(nullptr); }

// Drops the bool result, so a failed registry write goes unnoticed by the menu.
void CreateStartWithWindows() { AddStartWithWindows(); }

void ShowAddWord() { ShowAddWordDialog(); }

void ShowWords() { ShowWordsDialog(MainWindow); }

void ShowExpander() { ShowExpanderConfigDialog(MainWindow); }

ShellActions ProgramActions() {
  ShellActions actions;
  actions.applySettings = ApplySettings;
  actions.isStartWithWindowsOn = IsStartWithWindowsOn;
  actions.createStartWithWindows = CreateStartWithWindows;
  actions.removeStartWithWindows = RemoveStartWithWindows;
  actions.showAboutBox = ShowAboutBox;
  actions.endProgram = EndProgram;
  actions.showSettingsDialog = ShowSettings;
  actions.openUserGuide = OpenUserGuide;
  actions.showAddWordDialog = ShowAddWord;
  actions.showWordsDialog = ShowWords;
  actions.showExpanderConfig = ShowExpander;
  return actions;
}

}  // namespace

void CurrentMenuState(MenuState* state) {
  ReadMenuSettings(state);
  state->dictionaryLanguage = CurrentDictionaryLanguage();
  state->startWithWindows = IsStartWithWindowsOn();
  state->currentGuiLanguage = CurrentGuiLanguage;
  // packCount may exceed kMaxGuiLanguageItems while the loop stops at that limit, so readers of
  // packNames must apply the same bound.
  state->packCount = LanguagePacks != nullptr ? LanguagePackCount : 0;
  for (int32_t i = 0; i < state->packCount && i < kMaxGuiLanguageItems; ++i) {
    state->packNames[i] = LanguagePacks[i].LanguageName;
  }
}

HMENU CreateApplicationMenu(const AppMenu& menu) {
  HMENU top = CreatePopupMenu();
  // Indexed by entry position, so a submenu entry must come before its children. With a submenu at
  // entry 3, an entry whose parent is 3 goes into submenus[3], while a negative parent means the
  // top menu.
  HMENU submenus[kAppMenuCapacity] = {};
  for (int32_t i = 0; i < menu.count; ++i) {
    const MenuEntry& entry = menu.entries[i];
    HMENU parent = entry.parent >= 0 ? submenus[entry.parent] : top;
    // A literal text wins over textId, which is then not looked up.
    const Char* text = entry.literal != nullptr ? entry.literal : TranslatedText(entry.textId);
    switch (entry.kind) {
      case MenuEntryKind::kSeparator:
        AppendMenuW(parent, MF_SEPARATOR, 0, nullptr);
        break;
      case MenuEntryKind::kSubmenu:
        submenus[i] = CreatePopupMenu();
        AppendMenuW(parent, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(submenus[i]), Wide(text));
        break;
      case MenuEntryKind::kItem:
        AppendMenuW(parent, MF_STRING | (entry.checked ? MF_CHECKED : MF_UNCHECKED),
                    static_cast<UINT_PTR>(entry.command), Wide(text));
        break;
    }
  }
  return top;
}

HMENU CreateCurrentApplicationMenu() {
  MenuState state;
  CurrentMenuState(&state);
  AppMenu entries;
  BuildApplicationMenu(state, &entries);
  return CreateApplicationMenu(entries);
}

void ShowApplicationMenu(HWND window) {
  HMENU menu = CreateCurrentApplicationMenu();
  POINT pointer{};
  GetCursorPos(&pointer);
  // Without the foreground the menu would not close on a click elsewhere.
  SetForegroundWindow(window);
  // Returns after the menu has closed. Without TPM_RETURNCMD the choice is posted to the window,
  // so the menu can be destroyed before the command runs.
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, pointer.x, pointer.y, 0, window, nullptr);
  // Lets the menu's owner leave its modal state at once.
  PostMessageW(window, WM_NULL, 0, 0);
  DestroyMenu(menu);
}

void RunShellCommand(WORD command) { RunMenuCommand(command, ProgramActions()); }

}  // namespace ql
