// The settings dialog from its template: its controls, what it reads and
// stores, and the quick help that follows the pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/win32/program_handles.h"
#include "dictionary/context_table.h"
#include "i18n/language_packs.h"
#include "resources/resource.h"
#include "shell/program_texts.h"
#include "shell/win32/apply_settings.h"
#include "shell/win32/settings_dialog.h"
#include "store/settings.h"
#include "support/one_word_model.h"
#include "wine/shell/shell_environment.h"

#include <commctrl.h>  // after the Windows headers

namespace ql {
namespace {

using Script = std::function<void(HWND dialog)>;
// The script of the running dialog. A timer callback cannot capture, so RunDialog parks the script
// here before it opens the dialog, and the first tick that finds the dialog runs it from inside
// the modal loop. The checks on the open dialog are made in the script, those on the stored
// settings after RunDialog has returned.
Script TheScript;

// Takes the first visible dialog of this thread, so it relies on no other dialog being open.
// Returns null until the settings dialog is on screen.
HWND FindOpenDialog() {
  HWND dialog = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) -> BOOL {
        wchar_t name[32];
        GetClassNameW(window, name, 32);
        if (lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(window)) {
          *reinterpret_cast<HWND*>(found) = window;
          // Ends the enumeration at the first match.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&dialog));
  return dialog;
}

// Runs the dialog as the menu does, modal and owned by the main window; a
// thread timer served by the dialog's own loop hands it to the script,
// which must close it. Returns the dialog's result.
INT_PTR RunDialog(Script script) {
  TheScript = std::move(script);
  // Has to exist before SettingsDialog is called, because that call returns only when the dialog
  // has ended.
  UINT_PTR timer = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = FindOpenDialog();
    if (dialog == nullptr) return;
    // Must come before the script: scripts pump messages themselves, and a live timer would then
    // start the same script again inside itself.
    KillTimer(nullptr, id);
    TheScript(dialog);
  });
  INT_PTR result = SettingsDialog(MainWindow);
  // Has an effect only if the dialog ended before a tick found it.
  KillTimer(nullptr, timer);
  return result;
}

HWND Item(HWND dialog, int id) { return SettingsControl(dialog, id); }
bool Ticked(HWND dialog, int id) { return SendMessageW(Item(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
std::u16string ItemText(HWND dialog, int id) { return test::WindowText(Item(dialog, id)); }
std::u16string Text(int32_t id) { return TranslatedText(id); }
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// A click on a tab, as the mouse gives it.
void SelectPage(HWND dialog, int index) {
  HWND tabs = GetDlgItem(dialog, IDC_SETTINGS_TABS);
  RECT item{};
  SendMessageW(tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
  const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(tabs, WM_LBUTTONUP, 0, at);
}

// Brings the page that holds the control to the front, as a user would
// before using it.
void ShowPageOf(HWND dialog, HWND control) {
  for (int i = 0; i < kSettingsPageCount && !IsWindowVisible(control); ++i) SelectPage(dialog, i);
}

void Click(HWND dialog, int id) {
  HWND control = Item(dialog, id);
  ShowPageOf(dialog, control);
  SendMessageW(control, BM_CLICK, 0, 0);
}

class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetProgramState();
    // No test stores this as a language, so finding it unchanged means the settings were not
    // applied.
    LastAppliedLanguage = -7;
    // Far from the centred dialog.
    SetCursorPos(2, 1000);
  }
  void TearDown() override { test::ResetProgramState(); }
};

constexpr int kOnDialog = -1;

struct ControlSpec {
  int page;  // kOnDialog, or the index of its page (tab)
  int id;
  const wchar_t* className;
  DWORD kind;  // BS_TYPEMASK for buttons, 0 otherwise
  bool group;
  bool tabStop;
  RECT units;  // x, y, width, height in dialog units, in its page or the dialog (height 0: not checked)
  int32_t captionId;  // 0: none
};

HWND ParentOf(HWND dialog, int page) {
  if (page == kOnDialog) return dialog;
  return GetParent(Item(dialog, page == 0 ? 1039 : page == 1 ? 1038 : page == 2 ? 1007 : 1040));
}

TEST_F(SettingsDialogTest, HoldsEveryControlOfItsTemplateWithTranslatedCaptions) {
  const ControlSpec controls[] = {
      {kOnDialog, IDC_SETTINGS_TABS, L"SysTabControl32", 0, false, true, {7, 7, 311, 204}, 0},
      {kOnDialog, 1, L"Button", BS_DEFPUSHBUTTON, false, true, {132, 281, 50, 14}, 1},
      {kOnDialog, 2, L"Button", BS_PUSHBUTTON, false, true, {198, 281, 50, 14}, 10014},
      {kOnDialog, 1018, L"Button", BS_PUSHBUTTON, false, true, {261, 281, 50, 14}, 10013},
      {kOnDialog, 1036, L"Button", BS_GROUPBOX, false, false, {7, 216, 311, 61}, 1036},
      {kOnDialog, 1023, L"Static", 0, true, false, {14, 227, 296, 46}, 0},
      {0, 1039, L"Button", BS_GROUPBOX, true, false, {6, 4, 140, 72}, 1039},
      {0, 1003, L"Button", BS_AUTORADIOBUTTON, true, true, {16, 18, 124, 10}, 1003},
      {0, 1004, L"Button", BS_AUTORADIOBUTTON, false, true, {16, 32, 124, 10}, 1004},
      {0, 1005, L"Button", BS_AUTORADIOBUTTON, false, true, {16, 46, 124, 10}, 1005},
      {0, 1002, L"Button", BS_AUTORADIOBUTTON, false, true, {16, 60, 124, 10}, 1002},
      {0, 1037, L"Button", BS_GROUPBOX, false, false, {152, 4, 142, 72}, 1037},
      {0, 1012, L"Button", BS_AUTOCHECKBOX, true, true, {162, 18, 126, 10}, 1012},
      {0, 1013, L"Button", BS_AUTOCHECKBOX, false, true, {162, 32, 126, 10}, 1013},
      {0, 1014, L"Button", BS_AUTOCHECKBOX, false, true, {162, 46, 126, 10}, 1014},
      {0, 10070, L"Button", BS_AUTOCHECKBOX, true, true, {6, 84, 288, 10}, 10070},
      {0, 10071, L"Static", 0, false, false, {18, 96, 276, 10}, 10071},
      {0, 10150, L"Button", BS_AUTOCHECKBOX, true, true, {6, 112, 288, 10}, 10150},
      {0, 10152, L"Button", BS_AUTOCHECKBOX, false, true, {6, 127, 288, 10}, 10152},
      {0, 10154, L"Static", 0, true, false, {6, 145, 150, 10}, 10154},
      {0, 10156, L"ComboBox", 0, false, true, {160, 143, 30, 0}, 0},
      {1, 1038, L"Button", BS_GROUPBOX, true, false, {6, 4, 288, 86}, 1038},
      {1, 1015, L"Button", BS_AUTORADIOBUTTON, true, true, {16, 18, 130, 10}, 1015},
      {1, 1017, L"Button", BS_AUTORADIOBUTTON, false, true, {16, 32, 130, 10}, 1017},
      {1, 10130, L"Button", BS_AUTORADIOBUTTON, false, true, {16, 46, 130, 10}, 10130},
      {1, 10131, L"Button", BS_AUTORADIOBUTTON, false, true, {16, 60, 130, 10}, 10131},
      {1, 10132, L"Button", BS_AUTORADIOBUTTON, false, true, {16, 74, 130, 10}, 10132},
      {1, 10139, L"Button", BS_AUTOCHECKBOX, true, true, {6, 98, 288, 10}, 10139},
      {1, 10050, L"Button", BS_AUTOCHECKBOX, true, true, {6, 114, 288, 10}, 10050},
      {2, 1007, L"Button", BS_AUTOCHECKBOX, false, true, {6, 6, 288, 10}, 1007},
      {2, 1009, L"Edit", 0, false, true, {6, 20, 288, 13}, 0},
      {2, 1008, L"Button", BS_AUTOCHECKBOX, false, true, {6, 42, 288, 10}, 1008},
      {2, 1010, L"Edit", 0, false, true, {6, 56, 288, 13}, 0},
      {3, 1040, L"Button", BS_GROUPBOX, false, false, {6, 4, 288, 46}, 1040},
      {3, 1006, L"Button", BS_AUTOCHECKBOX, false, true, {16, 18, 272, 10}, 1006},
      {3, 10237, L"Button", BS_AUTOCHECKBOX, false, true, {16, 32, 272, 10}, 10237},
  };
  INT_PTR result = RunDialog([&](HWND dialog) {
    RECT size{0, 0, 325, 302};
    MapDialogRect(dialog, &size);
    const DWORD dialogStyle = static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE));
    for (DWORD bit : {DWORD{WS_POPUP}, DWORD{WS_CAPTION}, DWORD{WS_SYSMENU}, DWORD{DS_MODALFRAME}, DWORD{DS_SETFONT},
                      DWORD{DS_FIXEDSYS}, DWORD{DS_CENTER}}) {
      EXPECT_EQ(dialogStyle & bit, bit) << std::hex << bit;
    }
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    Char title[1024];
    FormatText(title, 1024, TranslatedText(10021), {ProgramCaption});
    EXPECT_EQ(test::WindowText(dialog), std::u16string(title));

    // The tabs with their captions, and over their display area one page
    // each, only the first shown: a child dialog whose controls the
    // dialog's keyboard navigation reaches.
    HWND tabs = GetDlgItem(dialog, IDC_SETTINGS_TABS);
    ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), kSettingsPageCount);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
    RECT display;
    GetWindowRect(tabs, &display);
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    for (int i = 0; i < kSettingsPageCount; ++i) {
      wchar_t caption[64] = {};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = caption;
      item.cchTextMax = 64;
      SendMessageW(tabs, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
      EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(caption)), Text(10250 + i)) << i;
      HWND page = ParentOf(dialog, i);
      ASSERT_NE(page, dialog) << i;
      EXPECT_EQ(GetParent(page), dialog) << i;
      EXPECT_EQ(IsWindowVisible(page) != 0, i == 0) << i;
      const LONG pageStyle = GetWindowLongW(page, GWL_STYLE);
      EXPECT_TRUE((pageStyle & WS_CHILD) && (pageStyle & DS_CONTROL)) << i;
      EXPECT_TRUE(GetWindowLongW(page, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) << i;
      RECT area;
      GetWindowRect(page, &area);
      EXPECT_TRUE(EqualRect(&area, &display)) << i;
    }

    int children = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) ++children;
    EXPECT_EQ(children, 6 + kSettingsPageCount);
    for (int page = 0; page < kSettingsPageCount; ++page) {
      int expected = 0;
      for (const ControlSpec& c : controls) expected += c.page == page;
      int found = 0;
      HWND parent = ParentOf(dialog, page);
      for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) ++found;
      EXPECT_EQ(found, expected) << "page " << page;
    }
    for (const ControlSpec& c : controls) {
      HWND control = Item(dialog, c.id);
      ASSERT_NE(control, nullptr) << c.id;
      HWND parent = ParentOf(dialog, c.page);
      EXPECT_EQ(GetParent(control), parent) << c.id;
      wchar_t className[64];
      GetClassNameW(control, className, 64);
      EXPECT_EQ(lstrcmpiW(className, c.className), 0) << c.id;
      const LONG style = GetWindowLongW(control, GWL_STYLE);
      if (c.kind != 0) {
        EXPECT_EQ(static_cast<DWORD>(style & BS_TYPEMASK), c.kind) << c.id;
      }
      EXPECT_EQ((style & WS_GROUP) != 0, c.group) << c.id;
      // Radio buttons lose their tab stop while unticked (the button
      // control moves it to the ticked one), so only the others are checked.
      if (c.kind != BS_AUTORADIOBUTTON) {
        EXPECT_EQ((style & WS_TABSTOP) != 0, c.tabStop) << c.id;
      }
      // The dialog manager converts the position and the size apart.
      RECT expected = c.units;
      MapDialogRect(parent, &expected);
      expected.right += expected.left;
      expected.bottom += expected.top;
      RECT actual;
      GetWindowRect(control, &actual);
      MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&actual), 2);
      EXPECT_EQ(actual.left, expected.left) << c.id;
      EXPECT_EQ(actual.top, expected.top) << c.id;
      EXPECT_EQ(actual.right, expected.right) << c.id;
      // A drop-down list is as tall as its selection field, whatever the template says.
      if (c.units.bottom != 0) EXPECT_EQ(actual.bottom, expected.bottom) << c.id;
      if (c.captionId != 0) {
        EXPECT_EQ(test::WindowText(control), Text(c.captionId)) << c.id;
        EXPECT_NE(test::WindowText(control), u"<unknown value>") << c.id;
      }
    }
    const LONG editStyle = GetWindowLongW(Item(dialog, 1009), GWL_STYLE);
    EXPECT_TRUE(editStyle & ES_AUTOHSCROLL);
    // The dialog manager draws an edit's border as a sunken client edge.
    EXPECT_TRUE((editStyle & WS_BORDER) || (GetWindowLongW(Item(dialog, 1009), GWL_EXSTYLE) & WS_EX_CLIENTEDGE));

    // A click on a tab shows its page alone.
    for (int i : {2, 3, 1, 0}) {
      SelectPage(dialog, i);
      EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), i);
      for (int other = 0; other < kSettingsPageCount; ++other) {
        EXPECT_EQ(IsWindowVisible(ParentOf(dialog, other)) != 0, other == i) << i << " " << other;
      }
    }
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(SettingsDialogTest, OpensWithEverySettingAndOkStoresEveryKeyAndApplies) {
  Settings().SetInt(u"ShowCondition", 1005);
  Settings().SetInt(u"EnterSelect", 0);
  Settings().SetInt(u"SpaceSelect", 3);  // the lowest bit counts
  Settings().SetInt(u"TabSelect", 1);
  Settings().SetInt(u"FollowCursor", 0);
  Settings().SetInt(u"FilterWindows", 1);
  Settings().SetInt(u"FilterProcesses", 0);
  Settings().SetText(u"WindowNames", u"Editor;Mail");
  Settings().SetInt(u"Language", 24);
  Settings().SetInt(u"MatchWithoutDiacritics", 0);
  INT_PTR result = RunDialog([](HWND dialog) {
    EXPECT_FALSE(Ticked(dialog, 10050));
    EXPECT_FALSE(Ticked(dialog, 1003));
    EXPECT_FALSE(Ticked(dialog, 1004));
    EXPECT_TRUE(Ticked(dialog, 1005));
    EXPECT_FALSE(Ticked(dialog, 1002));
    EXPECT_FALSE(Ticked(dialog, 1012));
    EXPECT_TRUE(Ticked(dialog, 1013));
    EXPECT_TRUE(Ticked(dialog, 1014));
    EXPECT_FALSE(Ticked(dialog, 1006));
    EXPECT_TRUE(Ticked(dialog, 1007));
    EXPECT_FALSE(Ticked(dialog, 1008));
    EXPECT_EQ(ItemText(dialog, 1009), u"Editor;Mail");
    EXPECT_EQ(ItemText(dialog, 1010), u"_proc1.exe;_proc2.exe");
    EXPECT_TRUE(IsWindowEnabled(Item(dialog, 1009)));
    EXPECT_FALSE(IsWindowEnabled(Item(dialog, 1010)));
    EXPECT_FALSE(Ticked(dialog, 1015));
    EXPECT_TRUE(Ticked(dialog, 1017));
    EXPECT_TRUE(Ticked(dialog, 10237)) << "dark mode is matched by default";

    Click(dialog, 10237);
    Click(dialog, 1002);
    Click(dialog, 1012);
    Click(dialog, 1006);
    Click(dialog, 1008);
    SetWindowTextW(Item(dialog, 1010), std::wstring(450, L'p').c_str());
    Click(dialog, 1015);
    Click(dialog, 10050);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  const PropertiesBag& s = Settings();
  EXPECT_EQ(s.GetInt(u"MatchWithoutDiacritics", -1), 1);
  EXPECT_EQ(s.GetInt(u"MatchDarkMode", -1), 0);
  EXPECT_EQ(s.GetInt(u"ShowCondition", -1), 1002);
  EXPECT_EQ(s.GetInt(u"EnterSelect", -1), 1);
  EXPECT_EQ(s.GetInt(u"SpaceSelect", -1), 1);
  EXPECT_EQ(s.GetInt(u"TabSelect", -1), 1);
  EXPECT_EQ(s.GetInt(u"FollowCursor", -1), 1);
  EXPECT_EQ(s.GetInt(u"FilterWindows", -1), 1);
  EXPECT_EQ(s.GetInt(u"FilterProcesses", -1), 1);
  Char text[400];
  EXPECT_EQ(std::u16string(s.GetText(u"WindowNames", u"?", text)), u"Editor;Mail");
  EXPECT_EQ(std::u16string(s.GetText(u"ProcessNames", u"?", text)), std::u16string(399, u'p'));
  EXPECT_EQ(s.GetInt(u"Language", -1), 9);
  EXPECT_EQ(LastAppliedLanguage, 9);  // ApplySettings ran
}

TEST_F(SettingsDialogTest, EachDictionaryLanguageHasItsRadioButtonAndFollowingTheKeyboardIsStored) {
  const std::pair<int32_t, int> radios[] = {{9, 1015}, {24, 1017}, {7, 10130}, {12, 10131}, {16, 10132}};
  for (const auto& [language, radio] : radios) {
    Settings().SetInt(u"Language", language);
    const int next = radio == 10132 || radio == 1017 ? 10130 : 10132;
    RunDialog([radio, next](HWND dialog) {
      for (int id : {1015, 1017, 10130, 10131, 10132}) {
        EXPECT_EQ(Ticked(dialog, id), id == radio) << radio << " " << id;
        EXPECT_TRUE(GetWindowLongW(Item(dialog, id), GWL_STYLE) & WS_VISIBLE) << id;
      }
      EXPECT_FALSE(Ticked(dialog, 10139));
      Click(dialog, next);
      Click(dialog, IDOK);
    });
    EXPECT_EQ(Settings().GetInt(u"Language", -1), next == 10130 ? 7 : 16) << radio;
    EXPECT_EQ(Settings().GetInt(u"FollowKeyboardLanguage", -1), 0) << radio;
  }
  RunDialog([](HWND dialog) {
    Click(dialog, 10139);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(Settings().GetInt(u"FollowKeyboardLanguage", -1), 1);
  RunDialog([](HWND dialog) {
    EXPECT_TRUE(Ticked(dialog, 10139));
    Click(dialog, IDCANCEL);
  });
}

// A word-pair table of one pair and a language model of one word, each in
// a file of its own, loaded as WordPairs and EnglishModel.
class LoadedWordPairs {
 public:
  LoadedWordPairs() {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"ctx", 0, path_);
    const unsigned char bytes[] = {'Q', 'L', 'C', 'X', 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0};
    HANDLE file = CreateFileW(path_, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes, sizeof bytes, &written, nullptr);
    CloseHandle(file);
    loaded_ = table_.Load(Utf16(path_));
    WordPairs = &table_;
    GetTempFileNameW(folder, L"lm", 0, modelPath_);
    const std::vector<uint8_t> model = test::OneWordModel();
    file = CreateFileW(modelPath_, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    WriteFile(file, model.data(), static_cast<DWORD>(model.size()), &written, nullptr);
    CloseHandle(file);
    loaded_ = model_.Load(Utf16(modelPath_)) && loaded_;
    EnglishModel = &model_;
  }
  ~LoadedWordPairs() {
    WordPairs = nullptr;
    EnglishModel = nullptr;
    DeleteFileW(path_);
    DeleteFileW(modelPath_);
  }
  bool loaded() const { return loaded_; }

 private:
  wchar_t path_[MAX_PATH] = {};
  wchar_t modelPath_[MAX_PATH] = {};
  ContextTable table_;
  LanguageModel model_;
  bool loaded_ = false;
};

TEST_F(SettingsDialogTest, TheContextSwitchIsStoredAndTheNoteTellsWhenTheTableIsMissing) {
  ASSERT_EQ(WordPairs, nullptr);
  Settings().SetInt(u"SuggestByContext", 1);
  INT_PTR result = RunDialog([](HWND dialog) {
    EXPECT_TRUE(Ticked(dialog, 10070));
    EXPECT_TRUE(IsWindowVisible(Item(dialog, 10071)));
    EXPECT_EQ(ItemText(dialog, 10071), Text(10071));
    Click(dialog, 10070);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Settings().GetInt(u"SuggestByContext", -1), 0);

  LoadedWordPairs pairs;
  ASSERT_TRUE(pairs.loaded());
  result = RunDialog([](HWND dialog) {
    EXPECT_FALSE(Ticked(dialog, 10070));
    EXPECT_FALSE(IsWindowVisible(Item(dialog, 10071)));
    Click(dialog, 10070);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(Settings().GetInt(u"SuggestByContext", -1), 1);
}

TEST_F(SettingsDialogTest, PredictionNumberKeysAndTheNumberOfSuggestionsAreShownAndStored) {
  Settings().SetInt(u"PredictNextWord", 1);
  Settings().SetInt(u"SuggestionCount", 12);  // shown as the nearest, 9
  INT_PTR result = RunDialog([](HWND dialog) {
    EXPECT_TRUE(Ticked(dialog, 10150));
    EXPECT_FALSE(Ticked(dialog, 10152));
    HWND list = Item(dialog, 10156);
    ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 9);
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 8);
    wchar_t item[8] = {};
    SendMessageW(list, CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(std::wstring(item), L"5");
    Click(dialog, 10150);
    Click(dialog, 10152);
    SendMessageW(list, CB_SETCURSEL, 4, 0);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Settings().GetInt(u"PredictNextWord", -1), 0);
  EXPECT_EQ(Settings().GetInt(u"NumberKeysSelect", -1), 1);
  EXPECT_EQ(Settings().GetInt(u"SuggestionCount", -1), 5);

  result = RunDialog([](HWND dialog) {
    EXPECT_FALSE(Ticked(dialog, 10150));
    EXPECT_TRUE(Ticked(dialog, 10152));
    EXPECT_EQ(SendMessageW(Item(dialog, 10156), CB_GETCURSEL, 0, 0), 4);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(Settings().GetInt(u"SuggestionCount", -1), 5);
}

TEST_F(SettingsDialogTest, ValuesOutsideTheRadioGroupsTickNothingAndOkKeepsThem) {
  Settings().SetInt(u"ShowCondition", 1001);
  Settings().SetInt(u"Language", 17);  // no dictionary of that language
  INT_PTR result = RunDialog([](HWND dialog) {
    test::PumpUntil([] { return false; }, 150);  // let the focus settle
    for (int id : {1002, 1003, 1004, 1005, 1015, 1017, 10130, 10131, 10132}) EXPECT_FALSE(Ticked(dialog, id)) << id;
    Click(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Settings().GetInt(u"ShowCondition", -1), 1001);
  EXPECT_EQ(Settings().GetInt(u"Language", -1), 17);
  EXPECT_EQ(LastAppliedLanguage, 17);
}

TEST_F(SettingsDialogTest, FilterEditsGreyWithTheirBoxesAndKeepTheirText) {
  Settings().SetInt(u"FilterWindows", 1);
  Settings().SetInt(u"FilterProcesses", 1);
  RunDialog([](HWND dialog) {
    SetWindowTextW(Item(dialog, 1009), L"kept window");
    Click(dialog, 1007);
    EXPECT_FALSE(IsWindowEnabled(Item(dialog, 1009)));
    EXPECT_TRUE(IsWindowEnabled(Item(dialog, 1010)));
    Click(dialog, 1008);
    EXPECT_FALSE(IsWindowEnabled(Item(dialog, 1010)));
    Click(dialog, 1008);
    EXPECT_TRUE(IsWindowEnabled(Item(dialog, 1010)));
    EXPECT_EQ(ItemText(dialog, 1009), u"kept window");
    Click(dialog, IDOK);
  });
  EXPECT_EQ(Settings().GetInt(u"FilterWindows", -1), 0);
  EXPECT_EQ(Settings().GetInt(u"FilterProcesses", -1), 1);
  Char text[400];
  EXPECT_EQ(std::u16string(Settings().GetText(u"WindowNames", u"?", text)), u"kept window");
}

TEST_F(SettingsDialogTest, TheLastAcceptKeyCannotBeCleared) {
  Settings().SetInt(u"EnterSelect", 0);
  Settings().SetInt(u"SpaceSelect", 1);
  Settings().SetInt(u"TabSelect", 0);
  RunDialog([](HWND dialog) {
    Click(dialog, 1013);
    // Space was the last key left, so the click is undone and the box stays ticked.
    EXPECT_TRUE(Ticked(dialog, 1013));
    Click(dialog, 1014);
    Click(dialog, 1013);  // two were ticked: this one may go
    EXPECT_FALSE(Ticked(dialog, 1013));
    EXPECT_TRUE(Ticked(dialog, 1014));
    Click(dialog, 1014);
    // The rule follows whichever box is left and is not tied to Space.
    EXPECT_TRUE(Ticked(dialog, 1014));
    Click(dialog, IDOK);
  });
  EXPECT_EQ(Settings().GetInt(u"EnterSelect", -1), 0);
  EXPECT_EQ(Settings().GetInt(u"SpaceSelect", -1), 0);
  EXPECT_EQ(Settings().GetInt(u"TabSelect", -1), 1);
}

TEST_F(SettingsDialogTest, CancelEscapeCloseBoxAndHelpStoreNothing) {
  struct Case {
    const char* name;
    void (*close)(HWND);
    INT_PTR result;
  } cases[] = {
      {"cancel", [](HWND d) { Click(d, IDCANCEL); }, IDCANCEL},
      {"escape", [](HWND d) { SendMessageW(d, WM_COMMAND, IDCANCEL, 0); }, IDCANCEL},
      {"close box", [](HWND d) { SendMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
      {"help", [](HWND d) { Click(d, 1018); }, 1018},
  };
  for (const Case& c : cases) {
    // Each way of closing starts from fresh settings, so an entry stored by one case cannot be
    // blamed on another.
    test::ResetProgramState();
    LastAppliedLanguage = -7;
    auto close = c.close;
    INT_PTR result = RunDialog([close](HWND dialog) {
      // Changes a radio button, an accept key and the language first, so that there is something
      // to lose.
      Click(dialog, 1004);
      Click(dialog, 1014);
      Click(dialog, 1017);
      close(dialog);
    });
    // Help ends the dialog as well, with its own control id as the result.
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(Settings().IntEntryCount(), test::kQuietIntKeys) << c.name;
    EXPECT_EQ(Settings().TextEntryCount(), 0) << c.name;
    EXPECT_EQ(LastAppliedLanguage, -7) << c.name;
  }
  // Help is the last case, so no reset follows it and its address is still recorded here.
  ASSERT_EQ(test::OpenedAddresses.size(), 1u);
  EXPECT_NE(test::OpenedAddresses[0].find(u"user_guide.php?ver=1_38&src=customize_dialog#customize_dialog"),
            std::u16string::npos);
}

// Where a point in dialog units of a window (the dialog or a page) lies on
// the screen.
POINT ScreenPoint(HWND window, int x, int y) {
  RECT r{x, y, x, y};
  MapDialogRect(window, &r);
  POINT p{r.left, r.top};
  ClientToScreen(window, &p);
  return p;
}

// PumpUntil is given QuickHelpShows, which takes no arguments, so the dialog and the expected text
// are passed through these globals.
HWND QuickHelpDialog = nullptr;
std::u16string ExpectedHelp;
bool QuickHelpShows() { return test::DialogItemText(QuickHelpDialog, 1023) == ExpectedHelp; }

TEST_F(SettingsDialogTest, QuickHelpFollowsThePointerThroughGroupBoxesOnEveryPage) {
  struct Spot {
    int page;  // kOnDialog: a point of the dialog, whichever page shows
    int x, y;  // dialog units
    int32_t text;
  } spots[] = {
      {0, 20, 34, 10016},          // "After 2 letters", inside its group box
      {0, 166, 34, 10032},         // Space
      {0, 148, 40, 10024},         // the page, between the group boxes
      {0, 20, 114, 10151},         // predict the next word
      {0, 20, 129, 10153},         // choose by number
      {0, 20, 147, 10155},         // the number of suggestions: its label
      {0, 170, 146, 10155},        // and its list
      {1, 20, 34, 10022},          // Romanian, where the hidden first page has "After 2 letters"
      {1, 20, 116, 10051},         // match without diacritics
      {1, 20, 48, 10133},          // German
      {1, 20, 62, 10134},          // French
      {1, 20, 76, 10135},          // Italian
      {1, 20, 100, 10140},         // choosing the dictionary by the keyboard language
      {1, 200, 60, 10024},         // inside the dictionary group, over no control
      {2, 150, 25, 10026},         // the window-name edit
      {2, 20, 44, 10029},          // the process filter
      {3, 20, 20, 10030},          // follow the cursor
      {kOnDialog, 150, 286, 10019},  // OK
      {kOnDialog, 280, 286, 10025},  // Help
      {kOnDialog, 100, 246, 10024},  // the quick-help text itself
      {kOnDialog, 320, 236, 10024},  // the dialog, between controls
  };
  RunDialog([&](HWND dialog) {
    QuickHelpDialog = dialog;
    for (const Spot& spot : spots) {
      if (spot.page != kOnDialog) SelectPage(dialog, spot.page);
      HWND window = spot.page == kOnDialog ? dialog : ParentOf(dialog, spot.page);
      POINT p = ScreenPoint(window, spot.x, spot.y);
      SetCursorPos(p.x, p.y);
      ExpectedHelp = Text(spot.text);
      EXPECT_TRUE(test::PumpUntil(QuickHelpShows, 5000))
          << spot.page << ": " << spot.x << "," << spot.y << " shows " << Narrow(test::DialogItemText(dialog, 1023));
    }
    SetCursorPos(2, 1000);
    ExpectedHelp = Text(10024);
    EXPECT_TRUE(test::PumpUntil(QuickHelpShows, 5000)) << "outside the dialog";
    Click(dialog, IDCANCEL);
  });
}

// The page on screen, -2 with two at once, -3 when the tabs disagree.
int ShownPageIndex(HWND dialog) {
  int shown = -1;
  for (int i = 0; i < kSettingsPageCount; ++i) {
    if (!IsWindowVisible(ParentOf(dialog, i))) continue;
    if (shown != -1) return -2;  // two pages at once
    shown = i;
  }
  // The tabs agree with the page on screen.
  return SendDlgItemMessageW(dialog, IDC_SETTINGS_TABS, TCM_GETCURSEL, 0, 0) == shown ? shown : -3;
}

// The tabs lie over the pages in the z-order (for the Tab key's order) but
// leave their display area to the page: the pointer reaches the page's
// controls there, and the tabs still take it on their own strip.
TEST_F(SettingsDialogTest, ThePointerReachesTheControlsOfThePageThatShowsAndTheTabStrip) {
  RunDialog([](HWND dialog) {
    const int onePerPage[kSettingsPageCount] = {1013, 1017, 1007, 1006};
    HWND tabs = GetDlgItem(dialog, IDC_SETTINGS_TABS);
    for (int i = 0; i < kSettingsPageCount; ++i) {
      SelectPage(dialog, i);
      EXPECT_EQ(ShownPageIndex(dialog), i);
      HWND control = Item(dialog, onePerPage[i]);
      RECT r;
      GetWindowRect(control, &r);
      EXPECT_EQ(WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}), control) << i;
      RECT tab;
      SendMessageW(tabs, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&tab));
      MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&tab), 2);
      EXPECT_EQ(WindowFromPoint(POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2}), tabs) << i;
    }
    Click(dialog, IDCANCEL);
  });
}

// A key pressed with the given modifiers held, delivered as the dialog's
// own loop delivers it: to the focus, through the dialog manager (which
// offers it to the thread's message filters first). The keyboard state is
// set by hand because a posted key does not change it.
void PressKey(HWND dialog, UINT message, WPARAM key, bool ctrl, bool shift, bool alt = false) {
  BYTE keys[256];
  GetKeyboardState(keys);
  BYTE held[256];
  memcpy(held, keys, sizeof held);
  held[VK_CONTROL] = ctrl ? 0x80 : 0;
  held[VK_SHIFT] = shift ? 0x80 : 0;
  held[VK_MENU] = alt ? 0x80 : 0;
  SetKeyboardState(held);
  HWND focus = GetFocus();
  PostMessageW(focus != nullptr ? focus : dialog, message, key, alt ? (1 << 29) | 1 : 1);
  MSG queued;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 2000 && PeekMessageW(&queued, nullptr, 0, 0, PM_REMOVE)) {
    if (!IsDialogMessageW(dialog, &queued)) {
      TranslateMessage(&queued);
      DispatchMessageW(&queued);
    }
  }
  SetKeyboardState(keys);
}

TEST_F(SettingsDialogTest, CtrlTabWalksThePagesTabGoesFromTheTabsThroughThePageToTheButtonsAndEnterIsOk) {
  const INT_PTR result = RunDialog([](HWND dialog) {
    HWND tabs = GetDlgItem(dialog, IDC_SETTINGS_TABS);
    EXPECT_EQ(GetFocus(), tabs);
    struct Step {
      WPARAM key;
      bool shift;
      int page;  // shown after the key
    } steps[] = {
        {VK_TAB, false, 1}, {VK_TAB, false, 2}, {VK_TAB, false, 3}, {VK_TAB, false, 0},  // wraps round
        {VK_TAB, true, 3},  {VK_TAB, true, 2},  {VK_NEXT, false, 3}, {VK_NEXT, false, 0},
        {VK_PRIOR, false, 3},
    };
    for (const Step& step : steps) {
      PressKey(dialog, WM_KEYDOWN, step.key, true, step.shift);
      EXPECT_EQ(ShownPageIndex(dialog), step.page) << step.key << (step.shift ? " with Shift" : "");
    }

    // From a control on the page, Ctrl+Tab still turns the page, and the
    // focus leaves the page that hides for the tabs.
    SelectSettingsPage(dialog, 0);
    SetFocus(Item(dialog, 1013));
    PressKey(dialog, WM_KEYDOWN, VK_TAB, true, false);
    EXPECT_EQ(ShownPageIndex(dialog), 1);
    EXPECT_EQ(GetFocus(), tabs);

    // Tab alone moves the focus: from the tabs into the page that shows,
    // and back from the tabs to Help, the last stop.
    PressKey(dialog, WM_KEYDOWN, VK_TAB, false, false);
    EXPECT_EQ(ShownPageIndex(dialog), 1);
    EXPECT_EQ(GetParent(GetFocus()), ParentOf(dialog, 1)) << GetDlgCtrlID(GetFocus());
    SetFocus(tabs);
    PressKey(dialog, WM_KEYDOWN, VK_TAB, false, true);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_SETTINGS_HELP));
    PressKey(dialog, WM_KEYDOWN, VK_TAB, false, false);
    EXPECT_EQ(GetFocus(), tabs);

    // Enter on a page presses the dialog's default button.
    SelectSettingsPage(dialog, 3);
    SetFocus(Item(dialog, 1006));
    PressKey(dialog, WM_KEYDOWN, VK_RETURN, false, false);
    if (IsWindowVisible(dialog)) Click(dialog, IDCANCEL);  // Enter failed: close all the same
  });
  EXPECT_EQ(result, IDOK);
}

TEST_F(SettingsDialogTest, AccessKeysReachTheControlsOfThePageThatShowsOnly) {
  Settings().SetInt(u"FollowCursor", 0);
  Settings().SetInt(u"EnterSelect", 0);
  RunDialog([](HWND dialog) {
    // Two controls on different pages with the same access key.
    SetWindowTextW(Item(dialog, 1012), L"&Qenter");  // on the first page
    SetWindowTextW(Item(dialog, 1006), L"&Qfollow");  // on the last one
    PressKey(dialog, WM_SYSCHAR, 'q', false, false, true);
    EXPECT_TRUE(Ticked(dialog, 1012));
    EXPECT_FALSE(Ticked(dialog, 1006));
    SelectSettingsPage(dialog, 3);
    PressKey(dialog, WM_SYSCHAR, 'q', false, false, true);
    EXPECT_TRUE(Ticked(dialog, 1006));
    EXPECT_TRUE(Ticked(dialog, 1012));
    Click(dialog, IDCANCEL);
  });
}

TEST_F(SettingsDialogTest, TheFirstTickAlwaysFillsTheQuickHelpBox) {
  // In German the general text differs from the template's English one.
  CurrentGuiLanguage = kGuiGerman;
  // If the two texts were equal, the box would match before the first tick and the test would
  // prove nothing.
  ASSERT_NE(Text(10024), u"Hover your mouse over one of the buttons in this dialog to see a quick description of what it does...");
  // The second round catches a last shown text remembered from the first dialog, which would leave
  // the new dialog's box unfilled.
  for (int round = 0; round < 2; ++round) {
    RunDialog([&](HWND dialog) {
      QuickHelpDialog = dialog;
      ExpectedHelp = Text(10024);
      EXPECT_TRUE(test::PumpUntil(QuickHelpShows, 5000)) << "round " << round;
      Click(dialog, IDCANCEL);
    });
  }
}

}  // namespace
}  // namespace ql
