// The settings dialog from its template: its controls, what it reads and
// stores, and the quick help that follows the pointer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/win32/program_handles.h"
#include "dictionary/context_table.h"
#include "i18n/language_packs.h"
#include "shell/program_texts.h"
#include "shell/win32/apply_settings.h"
#include "shell/win32/settings_dialog.h"
#include "store/settings.h"
#include "support/one_word_model.h"
#include "wine/shell/shell_environment.h"

namespace ql {
namespace {

using Script = std::function<void(HWND dialog)>;
Script TheScript;

HWND FindOpenDialog() {
  HWND dialog = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) -> BOOL {
        wchar_t name[32];
        GetClassNameW(window, name, 32);
        if (lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(window)) {
          *reinterpret_cast<HWND*>(found) = window;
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
  UINT_PTR timer = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = FindOpenDialog();
    if (dialog == nullptr) return;
    KillTimer(nullptr, id);
    TheScript(dialog);
  });
  INT_PTR result = SettingsDialog(MainWindow);
  KillTimer(nullptr, timer);
  return result;
}

bool Ticked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
std::u16string Text(int32_t id) { return TranslatedText(id); }
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetProgramState();
    LastAppliedLanguage = -7;
    // Far from the centred dialog.
    SetCursorPos(2, 1000);
  }
  void TearDown() override { test::ResetProgramState(); }
};

struct ControlSpec {
  int id;
  const wchar_t* className;
  DWORD kind;  // BS_TYPEMASK for buttons, 0 otherwise
  bool group;
  bool tabStop;
  RECT units;  // x, y, width, height in dialog units
  int32_t captionId;  // 0: none
};

TEST_F(SettingsDialogTest, HoldsEveryControlOfItsTemplateWithTranslatedCaptions) {
  const ControlSpec controls[] = {
      {1039, L"Button", BS_GROUPBOX, true, false, {7, 7, 109, 109}, 1039},
      {1003, L"Button", BS_AUTORADIOBUTTON, true, true, {17, 23, 92, 10}, 1003},
      {1004, L"Button", BS_AUTORADIOBUTTON, false, true, {17, 48, 92, 10}, 1004},
      {1005, L"Button", BS_AUTORADIOBUTTON, false, true, {17, 73, 92, 10}, 1005},
      {1002, L"Button", BS_AUTORADIOBUTTON, false, true, {17, 98, 92, 10}, 1002},
      {1040, L"Button", BS_GROUPBOX, false, false, {122, 7, 196, 109}, 1040},
      {1006, L"Button", BS_AUTOCHECKBOX, false, true, {129, 23, 181, 10}, 1006},
      {1007, L"Button", BS_AUTOCHECKBOX, false, true, {129, 43, 181, 10}, 1007},
      {1009, L"Edit", 0, false, true, {129, 57, 181, 13}, 0},
      {1008, L"Button", BS_AUTOCHECKBOX, false, true, {129, 79, 181, 10}, 1008},
      {1010, L"Edit", 0, false, true, {129, 93, 181, 15}, 0},
      {1037, L"Button", BS_GROUPBOX, false, false, {7, 119, 109, 56}, 1037},
      {1012, L"Button", BS_AUTOCHECKBOX, false, true, {17, 132, 92, 10}, 1012},
      {1013, L"Button", BS_AUTOCHECKBOX, false, true, {17, 146, 92, 10}, 1013},
      {1014, L"Button", BS_AUTOCHECKBOX, false, true, {17, 160, 92, 10}, 1014},
      {1038, L"Button", BS_GROUPBOX, true, false, {122, 119, 196, 56}, 1038},
      {1015, L"Button", BS_AUTORADIOBUTTON, true, true, {147, 145, 38, 10}, 1015},
      {1017, L"Button", BS_AUTORADIOBUTTON, false, true, {239, 145, 47, 10}, 1017},
      {10050, L"Button", BS_AUTOCHECKBOX, true, true, {17, 184, 140, 10}, 10050},
      {1, L"Button", BS_DEFPUSHBUTTON, false, true, {132, 281, 50, 14}, 1},
      {2, L"Button", BS_PUSHBUTTON, false, true, {198, 281, 50, 14}, 10014},
      {1018, L"Button", BS_PUSHBUTTON, false, true, {261, 281, 50, 14}, 10013},
      {1036, L"Button", BS_GROUPBOX, false, false, {7, 216, 311, 61}, 1036},
      {1023, L"Static", 0, true, false, {14, 227, 296, 46}, 0},
      {10070, L"Button", BS_AUTOCHECKBOX, false, true, {165, 184, 150, 10}, 10070},
      {10071, L"Static", 0, false, false, {165, 197, 150, 10}, 10071},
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

    int children = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) ++children;
    EXPECT_EQ(children, static_cast<int>(std::size(controls)));
    for (const ControlSpec& c : controls) {
      HWND control = GetDlgItem(dialog, c.id);
      ASSERT_NE(control, nullptr) << c.id;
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
      MapDialogRect(dialog, &expected);
      expected.right += expected.left;
      expected.bottom += expected.top;
      RECT actual;
      GetWindowRect(control, &actual);
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
      EXPECT_EQ(actual.left, expected.left) << c.id;
      EXPECT_EQ(actual.top, expected.top) << c.id;
      EXPECT_EQ(actual.right, expected.right) << c.id;
      EXPECT_EQ(actual.bottom, expected.bottom) << c.id;
      if (c.captionId != 0) {
        EXPECT_EQ(test::WindowText(control), Text(c.captionId)) << c.id;
        EXPECT_NE(test::WindowText(control), u"<unknown value>") << c.id;
      }
    }
    const LONG editStyle = GetWindowLongW(GetDlgItem(dialog, 1009), GWL_STYLE);
    EXPECT_TRUE(editStyle & ES_AUTOHSCROLL);
    // The dialog manager draws an edit's border as a sunken client edge.
    EXPECT_TRUE((editStyle & WS_BORDER) || (GetWindowLongW(GetDlgItem(dialog, 1009), GWL_EXSTYLE) & WS_EX_CLIENTEDGE));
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
    EXPECT_EQ(test::DialogItemText(dialog, 1009), u"Editor;Mail");
    EXPECT_EQ(test::DialogItemText(dialog, 1010), u"_proc1.exe;_proc2.exe");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1009)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1010)));
    EXPECT_FALSE(Ticked(dialog, 1015));
    EXPECT_TRUE(Ticked(dialog, 1017));

    Click(dialog, 1002);
    Click(dialog, 1012);
    Click(dialog, 1006);
    Click(dialog, 1008);
    SetDlgItemTextW(dialog, 1010, std::wstring(450, L'p').c_str());
    Click(dialog, 1015);
    Click(dialog, 10050);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  const PropertiesBag& s = Settings();
  EXPECT_EQ(s.GetInt(u"MatchWithoutDiacritics", -1), 1);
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
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 10071)));
    EXPECT_EQ(test::DialogItemText(dialog, 10071), Text(10071));
    Click(dialog, 10070);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Settings().GetInt(u"SuggestByContext", -1), 0);

  LoadedWordPairs pairs;
  ASSERT_TRUE(pairs.loaded());
  result = RunDialog([](HWND dialog) {
    EXPECT_FALSE(Ticked(dialog, 10070));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 10071)));
    Click(dialog, 10070);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(Settings().GetInt(u"SuggestByContext", -1), 1);
}

TEST_F(SettingsDialogTest, ValuesOutsideTheRadioGroupsTickNothingAndOkKeepsThem) {
  Settings().SetInt(u"ShowCondition", 1001);
  Settings().SetInt(u"Language", 7);
  INT_PTR result = RunDialog([](HWND dialog) {
    test::PumpUntil([] { return false; }, 150);  // let the focus settle
    for (int id : {1002, 1003, 1004, 1005, 1015, 1017}) EXPECT_FALSE(Ticked(dialog, id)) << id;
    Click(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Settings().GetInt(u"ShowCondition", -1), 1001);
  EXPECT_EQ(Settings().GetInt(u"Language", -1), 7);
  EXPECT_EQ(LastAppliedLanguage, 7);
}

TEST_F(SettingsDialogTest, FilterEditsGreyWithTheirBoxesAndKeepTheirText) {
  Settings().SetInt(u"FilterWindows", 1);
  Settings().SetInt(u"FilterProcesses", 1);
  RunDialog([](HWND dialog) {
    SetDlgItemTextW(dialog, 1009, L"kept window");
    Click(dialog, 1007);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1009)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1010)));
    Click(dialog, 1008);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1010)));
    Click(dialog, 1008);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1010)));
    EXPECT_EQ(test::DialogItemText(dialog, 1009), u"kept window");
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
    EXPECT_TRUE(Ticked(dialog, 1013));
    Click(dialog, 1014);
    Click(dialog, 1013);  // two were ticked: this one may go
    EXPECT_FALSE(Ticked(dialog, 1013));
    EXPECT_TRUE(Ticked(dialog, 1014));
    Click(dialog, 1014);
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
    test::ResetProgramState();
    LastAppliedLanguage = -7;
    auto close = c.close;
    INT_PTR result = RunDialog([close](HWND dialog) {
      Click(dialog, 1004);
      Click(dialog, 1014);
      Click(dialog, 1017);
      close(dialog);
    });
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(Settings().IntEntryCount(), test::kQuietIntKeys) << c.name;
    EXPECT_EQ(Settings().TextEntryCount(), 0) << c.name;
    EXPECT_EQ(LastAppliedLanguage, -7) << c.name;
  }
  ASSERT_EQ(test::OpenedAddresses.size(), 1u);
  EXPECT_NE(test::OpenedAddresses[0].find(u"user_guide.php?ver=1_38&src=customize_dialog#customize_dialog"),
            std::u16string::npos);
}

// Where a control's centre, or a point in dialog units, lies on the screen.
POINT ScreenPoint(HWND dialog, int x, int y) {
  RECT r{x, y, x, y};
  MapDialogRect(dialog, &r);
  POINT p{r.left, r.top};
  ClientToScreen(dialog, &p);
  return p;
}

HWND QuickHelpDialog = nullptr;
std::u16string ExpectedHelp;
bool QuickHelpShows() { return test::DialogItemText(QuickHelpDialog, 1023) == ExpectedHelp; }

TEST_F(SettingsDialogTest, QuickHelpFollowsThePointerThroughGroupBoxes) {
  struct Spot {
    int x, y;  // dialog units
    int32_t text;
  } spots[] = {
      {20, 50, 10016},   // "After 2 Letters", inside its group box
      {20, 148, 10032},  // Space
      {150, 60, 10026},  // the window-name edit
      {150, 147, 10023}, // English, inside the dictionary group
      {112, 150, 10024}, // inside the accept group, over no control
      {150, 286, 10019}, // OK
      {280, 286, 10025}, // Help
      {100, 246, 10024}, // the quick-help text itself
      {320, 236, 10024}, // the dialog, between controls
  };
  RunDialog([&](HWND dialog) {
    QuickHelpDialog = dialog;
    for (const Spot& spot : spots) {
      POINT p = ScreenPoint(dialog, spot.x, spot.y);
      SetCursorPos(p.x, p.y);
      ExpectedHelp = Text(spot.text);
      EXPECT_TRUE(test::PumpUntil(QuickHelpShows, 5000))
          << spot.x << "," << spot.y << " shows " << Narrow(test::DialogItemText(dialog, 1023));
    }
    SetCursorPos(2, 1000);
    ExpectedHelp = Text(10024);
    EXPECT_TRUE(test::PumpUntil(QuickHelpShows, 5000)) << "outside the dialog";
    Click(dialog, IDCANCEL);
  });
}

TEST_F(SettingsDialogTest, TheFirstTickAlwaysFillsTheQuickHelpBox) {
  // In German the general text differs from the template's English one.
  CurrentGuiLanguage = kGuiGerman;
  ASSERT_NE(Text(10024), u"Hover your mouse over one of the buttons in this dialog to see a quick description of what it does...");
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
