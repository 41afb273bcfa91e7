// Every command of the main window's menus, sent as WM_COMMAND.
#include <gtest/gtest.h>

#include "common/win32/program_handles.h"
#include "resources/resource.h"
#include "shell/win32/apply_settings.h"
#include "shell/win32/main_window.h"
#include "store/settings.h"
#include "wine/shell/shell_environment.h"

namespace ql {
namespace {

// Sends menu commands to the main window and checks what each one leaves behind: stored settings,
// the language last applied, an opened address, a dialog, or the window's own end. The fixture
// resets the shared program state around each test and puts this marker in LastAppliedLanguage, so
// a changed value shows that settings were applied. Commands that open a modal dialog block inside
// Send, so a thread timer finds and closes the dialog from within its message loop. The exit test
// destroys the shared window and must create it again.
constexpr int32_t kNotApplied = -7;

class MainWindowCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetProgramState();
    LastAppliedLanguage = kNotApplied;
  }
  void TearDown() override { test::ResetProgramState(); }

  // SendMessageW returns only after the window procedure has handled the command, so callers can
  // check the outcome at once.
  static void Send(WORD command, WORD source = 0) {
    SendMessageW(MainWindow, WM_COMMAND, MAKEWPARAM(command, source), 0);
  }
  static bool Applied() { return LastAppliedLanguage != kNotApplied; }
};

TEST_F(MainWindowCommandTest, SettingCommandsStoreTheirValueAndApplyIt) {
  // The rows share one settings store, so their order matters: the first 20101 stores 0 and the
  // second turns it back to 1.
  struct Case {
    WORD command;
    const Char* key;
    int32_t after;
  } cases[] = {
      {20101, u"ApplicationEnabled", 0}, {20101, u"ApplicationEnabled", 1}, {20103, u"Language", 24},
      {20102, u"Language", 9},           {20102, u"Language", 9},           {20106, u"LearnModeOn", 1},
      {20106, u"LearnModeOn", 0},        {20170, u"SuggestByContext", 1},   {20170, u"SuggestByContext", 0},
      {20109, u"PopupFontSize", 1},      {20112, u"PopupFontSize", 4},
      {55004, u"GuiLanguage", 4},        {55000, u"GuiLanguage", 0},
  };
  for (const Case& c : cases) {
    // Without this, an apply from the previous row would satisfy the check for this one.
    LastAppliedLanguage = kNotApplied;
    Send(c.command);
    EXPECT_EQ(Settings().GetInt(c.key, -1), c.after) << c.command;
    EXPECT_EQ(LastAppliedLanguage, Settings().GetInt(u"Language", 9)) << c.command << " did not apply";
  }
}

TEST_F(MainWindowCommandTest, DelayCommandsStoreWithoutApplying) {
  // 250 is no multiple of 100, so it can't pass for a stored result: 20113 gives 200 and 20118
  // gives 700.
  Settings().SetInt(u"PopupWaitTime", 250);
  for (WORD command = 20113; command <= 20118; ++command) {
    Send(command);
    EXPECT_EQ(Settings().GetInt(u"PopupWaitTime", -1), (command - 20111) * 100);
  }
  EXPECT_FALSE(Applied());
}

TEST_F(MainWindowCommandTest, TheHighWordOfTheCommandIsIgnored) {
  Send(20103, 1);  // as from an accelerator
  EXPECT_EQ(Settings().GetInt(u"Language", -1), 24);
  // BN_CLICKED is 0, the same high word a menu gives.
  Send(20102, BN_CLICKED);
  EXPECT_EQ(Settings().GetInt(u"Language", -1), 9);
}

TEST_F(MainWindowCommandTest, UnknownCommandsChangeNothing) {
  for (WORD command : {WORD{0}, WORD{1}, WORD{2}, WORD{20100}, WORD{20120}, WORD{55031}, WORD{65535}}) Send(command);
  EXPECT_EQ(Settings().IntEntryCount(), test::kQuietIntKeys);
  EXPECT_FALSE(Applied());
  EXPECT_TRUE(IsWindow(MainWindow));
}

TEST_F(MainWindowCommandTest, HelpOpensTheUserGuideWithoutASection) {
  Send(20105);
  ASSERT_EQ(test::OpenedAddresses.size(), 1u);
  const std::u16string& address = test::OpenedAddresses[0];
  EXPECT_NE(address.find(u"user_guide.php?ver=1_38&src=help"), std::u16string::npos);
  EXPECT_EQ(address.find(u'#'), std::u16string::npos);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(address.rfind(u"https://", 0), 0u);
}

// Whether the window holds a control with the id, directly or on one of its
// pages (a tabbed dialog's pages are child dialogs).
bool HoldsControl(HWND window, int id) {
  // GetDlgItem sees direct children only; the enumeration below also reaches the controls inside
  // child dialogs.
  if (GetDlgItem(window, id) != nullptr) return true;
  bool found = false;
  struct Search {
    int id;
    bool* found;
  } search{id, &found};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (GetDlgCtrlID(child) != s->id) return TRUE;
        *s->found = true;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return found;
}

// The visible dialog of this thread that holds a control with the given id.
HWND OpenDialogWith(int control) {
  struct Search {
    int control;
    HWND found;
  } search{control, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        wchar_t name[32];
        GetClassNameW(window, name, 32);
        // #32770 is the system's window class for dialogs.
        if (lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(window) && HoldsControl(window, s->control)) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The timer callback captures nothing and receives no user pointer, so it shares these globals
// with the test.
int WantedControl = 0;
HWND SeenDialog = nullptr;
HWND SeenOwner = nullptr;

TEST_F(MainWindowCommandTest, DialogCommandsRunTheirDialogModally) {
  PropertiesBag patterns;
  ExpanderPatterns = &patterns;
  struct Case {
    WORD command;
    int control;  // a control only that dialog has
    bool ownedByMainWindow;
  } cases[] = {
      {104, IDC_ABOUT_BUILD, true},
      {20104, IDC_SHOW_AFTER_3, true},
      {20108, IDC_ADD_WORD_EDIT, false},  // the add-word dialog has no owner
      {20119, IDC_EXPANDER_LIST, true},
  };
  for (const Case& c : cases) {
    WantedControl = c.control;
    SeenDialog = nullptr;
    SeenOwner = nullptr;
    // The dialog is modal: a thread timer, served by its own loop, closes it.
    UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
      HWND dialog = OpenDialogWith(WantedControl);
      // The timer keeps running, so the search repeats at the next tick.
      if (dialog == nullptr) return;
      KillTimer(nullptr, id);
      SeenDialog = dialog;
      // The owner must be read now, because the handle is dead once the command returns.
      SeenOwner = GetWindow(dialog, GW_OWNER);
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Send(c.command);
    // Stops the timer if no dialog ever appeared; otherwise the callback has already done so.
    KillTimer(nullptr, timer);
    EXPECT_NE(SeenDialog, nullptr) << c.command;
    EXPECT_FALSE(IsWindow(SeenDialog)) << c.command << ": the command returned before its dialog ended";
    if (c.ownedByMainWindow) {
      EXPECT_EQ(SeenOwner, MainWindow) << c.command;
    }
  }
  // The bag is local to this test, so the global pointer must not outlive it.
  ExpanderPatterns = nullptr;
  EXPECT_EQ(Settings().IntEntryCount(), test::kQuietIntKeys);
  EXPECT_EQ(patterns.TextEntryCount(), 0);
}

TEST_F(MainWindowCommandTest, ExitDestroysTheMainWindowAndPostsQuit) {
  HWND window = MainWindow;
  Send(105);
  EXPECT_FALSE(IsWindow(window));
  MSG message;
  // Emptying the queue also removes WM_QUIT, which would otherwise end the message loop of a later
  // test.
  bool quit = false;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) quit = quit || message.message == WM_QUIT;
  EXPECT_TRUE(quit);
  // The rest of the tests need a main window again.
  CreateMainWindow();
  ASSERT_NE(MainWindow, nullptr);
}

}  // namespace
}  // namespace ql
