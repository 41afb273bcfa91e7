/*
 * Turns a snapshot of the program's state into a flat list of menu entries, where each submenu's
 * items point back to it by index. ReadMenuSettings fills the part of the MenuState that comes
 * from Settings and the dictionary list; the caller sets the other fields. BuildApplicationMenu
 * then reads only that state and appends entries through MenuWriter, so the order of its calls is
 * the order of the menu. The command ids it writes are the ones RunMenuCommand takes apart again,
 * so the arithmetic on both sides must agree.
 */
#include "shell/app_menu.h"

#include "dictionary/dictionary_switch.h"
#include "resources/resource.h"
#include "store/settings.h"

namespace ql {

namespace {

// Texts of the items that every language once showed in English.
constexpr int32_t kConfigureExpanderText = 10100;
constexpr int32_t kDelaySubmenuText = 10101;
constexpr int32_t kFirstDelayText = 10102;  // "200 ms", then one per 100 ms up to 700

struct DictionaryItem {
  int32_t command;
  int32_t textId;
};
// By kDictionaryLanguages.
constexpr DictionaryItem kDictionaryItems[kDictionaryLanguageCount] = {
    {IDM_DICT_ENGLISH, 10042}, {IDM_DICT_ROMANIAN, 10041}, {IDM_DICT_GERMAN, 10136},
    {IDM_DICT_FRENCH, 10137},  {IDM_DICT_ITALIAN, 10138}};

// Appends entries to an AppMenu and remembers the open submenu in parent_. Its constructor resets
// only the count, so entries beyond the count may still hold an earlier menu.
class MenuWriter {
 public:
  explicit MenuWriter(AppMenu* menu) : menu_(menu) { menu_->count = 0; }

  void Item(int32_t command, int32_t textId, bool checked = false) { Add(MenuEntryKind::kItem, command, textId, nullptr, checked); }
  // Keeps the pointer, not a copy: the text must live as long as the menu is read.
  void Literal(int32_t command, const Char* text, bool checked = false) { Add(MenuEntryKind::kItem, command, 0, text, checked); }
  void Separator() { Add(MenuEntryKind::kSeparator, 0, 0, nullptr, false); }
  void BeginSubmenu(int32_t textId) {
    Add(MenuEntryKind::kSubmenu, 0, textId, nullptr, false);
    parent_ = menu_->count - 1;
  }
  void EndSubmenu() { parent_ = -1; }

 private:
  void Add(MenuEntryKind kind, int32_t command, int32_t textId, const Char* literal, bool checked) {
    // Entries beyond the capacity are dropped silently, so a new top-level entry needs a larger
    // kAppMenuCapacity or the last items go missing.
    if (menu_->count >= kAppMenuCapacity) return;
    MenuEntry& entry = menu_->entries[menu_->count++];
    entry.kind = kind;
    entry.command = command;
    entry.textId = textId;
    entry.literal = literal;
    entry.checked = checked;
    // A submenu always sits at the top level, so menus nest one level deep.
    entry.parent = kind == MenuEntryKind::kSubmenu ? -1 : parent_;
  }

  AppMenu* menu_;
  int32_t parent_ = -1;
};

}  // namespace

void ReadMenuSettings(MenuState* state) {
  const PropertiesBag& settings = Settings();
  state->applicationEnabled = settings.GetInt(u"ApplicationEnabled", 1);
  state->learnModeOn = settings.GetInt(u"LearnModeOn", 0);
  state->suggestByContext = settings.GetInt(u"SuggestByContext", 0);
  state->predictNextWord = settings.GetInt(u"PredictNextWord", 0);
  state->popupFontSize = settings.GetInt(u"PopupFontSize", 3);
  state->popupWaitTime = settings.GetInt(u"PopupWaitTime", 300);
  for (int i = 0; i < kDictionaryLanguageCount; ++i) {
    state->dictionaryOffered[i] = DictionaryLanguageOffered(kDictionaryLanguages[i]);
  }
}

void BuildApplicationMenu(const MenuState& state, AppMenu* menu) {
  MenuWriter m(menu);
  m.Item(IDM_TOGGLE_ENABLED, state.applicationEnabled != 0 ? 10006 : 10007);
  m.Separator();

  m.BeginSubmenu(10043);
  for (int i = 0; i < kDictionaryLanguageCount; ++i) {
    // A language that is left out takes its check mark with it: if it is the one in use, no item
    // is checked.
    if (!state.dictionaryOffered[i]) continue;
    m.Item(kDictionaryItems[i].command, kDictionaryItems[i].textId,
           state.dictionaryLanguage == kDictionaryLanguages[i]);
  }
  m.EndSubmenu();
  m.Separator();

  m.BeginSubmenu(10040);
  // The cap keeps the ids inside the reserved range: the 31st pack, index 30, gets 55030.
  int32_t packs = state.packCount < kMaxGuiLanguageItems ? state.packCount : kMaxGuiLanguageItems;
  for (int32_t i = 0; i < packs; ++i) {
    const Char* name = state.packNames[i] != nullptr ? state.packNames[i] : u"";
    m.Literal(IDM_GUI_LANGUAGE_FIRST + i, name, i == state.currentGuiLanguage);
  }
  m.EndSubmenu();
  m.Separator();

  m.Item(IDM_TOGGLE_LEARN, state.learnModeOn == 0 ? 10008 : 10009);
  m.Item(IDM_TOGGLE_CONTEXT, 10073, state.suggestByContext != 0);
  m.Item(IDM_TOGGLE_PREDICTION, 10157, state.predictNextWord != 0);
  m.Separator();
  m.Item(IDM_START_WITH_WINDOWS, IDM_START_WITH_WINDOWS, state.startWithWindows);
  m.Item(IDM_ADD_WORD, IDM_ADD_WORD);
  m.Item(IDM_MANAGE_WORDS, 10170);
  m.Item(IDM_SETTINGS, IDM_SETTINGS);
  m.Item(IDM_CONFIGURE_EXPANDER, kConfigureExpanderText);
  m.Separator();

  m.BeginSubmenu(10046);
  for (int32_t size = 1; size <= 4; ++size) {
    // The command doubles as the text id: size 3 gives 20111 for both.
    int32_t command = IDM_FONT_SIZE_1 + size - 1;
    m.Item(command, command, state.popupFontSize == size);
  }
  m.EndSubmenu();

  m.BeginSubmenu(kDelaySubmenuText);
  for (int32_t i = 0; i < 6; ++i) {
    // Index 0 stands for 200 ms and index 5 for 700 ms; a stored delay between the steps, such as
    // 250, checks nothing.
    m.Item(IDM_DELAY_200 + i, kFirstDelayText + i, state.popupWaitTime == (i + 2) * 100);
  }
  m.EndSubmenu();
  m.Separator();

  m.Item(IDM_HELP, IDM_HELP);
  m.Separator();
  m.Item(IDM_ABOUT, IDM_ABOUT);
  m.Item(IDM_EXIT, IDM_EXIT);
}

}  // namespace ql
