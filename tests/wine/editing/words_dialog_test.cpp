// The words window run as the program runs it, with the real language packs
// and a small word list and custom words in a program folder of the test's
// own, driven by messages from a second thread.
#include <gtest/gtest.h>

#include <string>

#include "dialog_driver.h"
#include "dictionary/dictionary.h"
#include "common/win32/file_picker.h"
#include "dictionary/win32/words_dialog.h"
#include "dictionary_folder.h"
#include "i18n/language_packs.h"
#include "resources/resource.h"
#include "wine/dialog_text_fit.h"

namespace ql {
namespace {

using test::DialogScript;
using test::ItemEnabled;

// The script's thread uses this to find the words window by its translated caption, so a test that
// changes the language does so before it creates its script.
std::wstring Text(int32_t id) { return Wide(TranslatedText(id)); }

// Waits (polling, generously) until the list shows count items.
bool WaitForItems(HWND list, int count) {
  // 3000 rounds of 10 ms give at least 30 seconds. The count must match exactly, so a wait for 2
  // goes on while the list still shows 3.
  for (int i = 0; i < 3000; ++i) {
    if (static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) == count) return true;
    Sleep(10);
  }
  return false;
}

// Travels through the LPARAM of EnumWindows: otherThan goes in, found comes back.
struct PickerSearch {
  DWORD otherThan;
  HWND found;
};

// Returning FALSE ends the enumeration at the first match. The class "#32770" belongs to ordinary
// dialogs in general, so the process and the two excluded threads are what narrow the search to
// the file dialog.
BOOL CALLBACK MatchPicker(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<PickerSearch*>(lParam);
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(window, &process);
  // A longer class name is cut to 15 characters, which still cannot equal the six of "#32770".
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (process == GetCurrentProcessId() && thread != search->otherThan && thread != GetCurrentThreadId() &&
      IsWindowVisible(window) && wcscmp(className, L"#32770") == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// A visible dialog of this process on a thread other than the given one and
// the caller's: the file dialog; null after a generous wait.
HWND WaitForPicker(DWORD otherThan) {
  // The dialog opens on another thread at a time of its own, so every round enumerates afresh with
  // an empty result.
  for (int i = 0; i < 3000; ++i) {
    PickerSearch search{otherThan, nullptr};
    EnumWindows(MatchPicker, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    Sleep(10);
  }
  return nullptr;
}

struct EditSearch {
  const wchar_t* prefix;
  HWND found;
};

// EnumChildWindows also visits nested children, so an edit control inside a combo box is reached.
// rfind with position 0 compares just the start of the text: the caller gives "Quillo words " and
// the date after it may be anything.
BOOL CALLBACK MatchEdit(HWND child, LPARAM lParam) {
  auto* search = reinterpret_cast<EditSearch*>(lParam);
  wchar_t className[16] = {};
  GetClassNameW(child, className, 16);
  if (_wcsicmp(className, L"Edit") == 0 && test::WindowText(child).rfind(search->prefix, 0) == 0) {
    search->found = child;
    return FALSE;
  }
  return TRUE;
}

// The file name field of the file dialog, found by the name it offers.
HWND FileNameField(HWND picker, const wchar_t* offered) {
  for (int i = 0; i < 3000; ++i) {
    EditSearch search{offered, nullptr};
    EnumChildWindows(picker, MatchEdit, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    Sleep(10);
  }
  return nullptr;
}

struct BoxSearch {
  HWND besides;
  HWND found;
};

// The words window can match on process, class and caption too, so besides is what keeps it from
// being taken for its own message box.
BOOL CALLBACK MatchBox(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<BoxSearch*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (process == GetCurrentProcessId() && window != search->besides && IsWindowVisible(window) &&
      wcscmp(className, L"#32770") == 0 && test::WindowText(window) == Text(10171)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// The words window's message box (it has the window's caption).
HWND WaitForMessageBox(HWND besides) {
  for (int i = 0; i < 3000; ++i) {
    BoxSearch search{besides, nullptr};
    EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    Sleep(10);
  }
  return nullptr;
}

// An id of 0 cannot be opened either and counts as ended. A caller that may hold 0 has to check
// the id separately, as the closing test does.
bool ThreadEnds(DWORD id) {
  HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, id);
  if (thread == nullptr) return true;  // gone already
  const bool ended = WaitForSingleObject(thread, test::kDialogWaitMs) == WAIT_OBJECT_0;
  CloseHandle(thread);
  return ended;
}

// Reads at most 65536 bytes in one call. A file that cannot be opened gives the same empty string
// as an empty one, and after a failed read got is still 0, so the result is empty as well.
std::string ReadBytes(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "";
  std::string bytes(1 << 16, '\0');
  DWORD got = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(file);
  bytes.resize(got);
  return bytes;
}

class WordsDialogTest : public ::testing::Test {
 protected:
  // The words are picked for the search test: "ze" is in zebra and zenith, "zeb" in zebra alone,
  // helmet has neither. The comment line must not be listed, since the tests wait for exactly
  // three rows. The semicolon also ends the \xFEFF escape; a hex digit there would become part of
  // it.
  WordsDialogTest() : folder_(L"words", L"\xFEFF;comment\r\nzebra,3\r\nzenith,1\r\nhelmet,2\r\n") {}

  test::DictionaryFolder folder_;
};

class WordsDialogInEveryLanguage : public WordsDialogTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(WordsDialogInEveryLanguage, EveryTextFitsItsControl) {
  // Set before the script exists, because the script looks up the window's caption on its own
  // thread.
  CurrentGuiLanguage = GetParam();
  DialogScript script([](DialogScript& s) {
    HWND d = s.Dialog(Text(10171).c_str());
    if (d == nullptr) return;
    const std::string cut = test::CutCaptions(d);
    s.Expect(cut.empty(), "cut:\n" + cut);
    test::PostClick(d, IDCANCEL);
  });
  // Blocks until the window closes, so the script has to be created before this call and its
  // findings checked after it.
  ShowWordsDialog(nullptr);
  script.Check();
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, WordsDialogInEveryLanguage,
                         ::testing::Values(kGuiRomanian, kGuiEnglish, kGuiItalian, kGuiGerman, kGuiFrench));

TEST_F(WordsDialogTest, TheSearchFiltersAsTypedAndBlockActsOnTheWordFound) {
  DialogScript script([](DialogScript& s) {
    HWND d = s.Dialog(Text(10171).c_str());
    if (d == nullptr) return;
    HWND list = GetDlgItem(d, IDC_WORDS_LIST);
    s.Expect(WaitForItems(list, 3), "the three custom words listed");
    // The typed capitals must find words in small letters, so the filter has to ignore case.
    test::TypeText(GetDlgItem(d, IDC_WORDS_SEARCH), L"ZE");
    s.Expect(WaitForItems(list, 2), "two words hold \"ze\"");
    // Adds to what is already in the field: the search is now "ZEb", which leaves zebra.
    test::TypeText(GetDlgItem(d, IDC_WORDS_SEARCH), L"b");
    s.Expect(WaitForItems(list, 1), "one word holds \"zeb\"");
    // The script selects no row itself, so the buttons must follow the single word left by the
    // search.
    s.Expect(ItemEnabled(d, IDC_WORDS_BLOCK) && ItemEnabled(d, IDC_WORDS_DELETE_CUSTOM) &&
                 !ItemEnabled(d, IDC_WORDS_UNBLOCK) && !ItemEnabled(d, IDC_WORDS_UNLEARN),
             "the buttons of a custom word");
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_WORDS_BLOCK, BN_CLICKED), 0);
    // The word now stands twice: custom and blocked.
    s.Expect(WaitForItems(list, 2), "the blocked row beside the custom one");
    test::PostClick(d, IDCANCEL);
  });
  ShowWordsDialog(nullptr);
  script.Check();
  // Looked at after the window has closed. The second check shows that a word filtered out of the
  // list was not blocked along with zebra.
  EXPECT_TRUE(Dictionary->IsBlocked(u"zebra"));
  EXPECT_FALSE(Dictionary->IsBlocked(u"zenith"));
}

// The thread that runs the words window plays the keyboard hooks' thread:
// the file dialog must run on another, and the window must go on answering.
TEST_F(WordsDialogTest, BackUpChoosesTheFileOnAThreadOfItsOwnAndWritesTheFileChosen) {
  const std::wstring target = folder_.Path() + L"chosen backup.txt";
  DialogScript script([&target](DialogScript& s) {
    HWND d = s.Dialog(Text(10171).c_str());
    if (d == nullptr) return;
    s.Expect(WaitForItems(GetDlgItem(d, IDC_WORDS_LIST), 3), "the three custom words listed");
    // Taken first so that WaitForPicker can rule out dialogs on the window's own thread.
    const DWORD windowThread = GetWindowThreadProcessId(d, nullptr);
    test::PostClick(d, IDC_WORDS_BACKUP);
    HWND picker = WaitForPicker(windowThread);
    if (!s.Expect(picker != nullptr, "no file dialog off the window's thread")) return;
    s.Expect(GetWindowThreadProcessId(picker, nullptr) != windowThread, "the file dialog on the window's thread");
    DWORD_PTR answer = 0;
    // WM_NULL does nothing in itself; a nonzero result means the window's thread handled a message
    // within 5000 ms while the file dialog was open.
    s.Expect(SendMessageTimeoutW(d, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer) != 0,
             "the words window answers while the file dialog is open");
    s.Expect(!ItemEnabled(d, IDC_WORDS_BACKUP) && !ItemEnabled(d, IDC_WORDS_RESTORE),
             "Back Up and Restore disabled while the file dialog is open");
    // A command sent straight to the window arrives although the button is disabled, so the window
    // itself has to turn it down.
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_WORDS_RESTORE, BN_CLICKED), 0);  // not a second dialog
    HWND field = FileNameField(picker, L"Quillo words ");
    if (!s.Expect(field != nullptr, "the file dialog offers \"Quillo words <date>.txt\"")) return;
    // A full path in the name field decides the folder too, whichever one the dialog is showing.
    SetWindowTextW(field, target.c_str());
    // Posted, so the script does not wait inside the file dialog while it closes.
    PostMessageW(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    HWND box = WaitForMessageBox(d);
    if (!s.Expect(box != nullptr, "no message after the backup")) return;
    // The phrase is English, so this step needs the English texts in use.
    s.Expect(test::ChildTexts(box).find(L"were backed up to") != std::wstring::npos,
             "the backup told: " + test::Narrow(test::ChildTexts(box)));
    test::PostClick(box, IDOK);
    s.Expect(test::WaitUntilGone(box), "the message box closes");
    s.Expect(ItemEnabled(d, IDC_WORDS_BACKUP) && ItemEnabled(d, IDC_WORDS_RESTORE),
             "Back Up and Restore enabled again");
    test::PostClick(d, IDCANCEL);
  });
  ShowWordsDialog(nullptr);
  script.Check();
  const std::string written = ReadBytes(target);
  // A missing file reads as "", which fails both this check and the next.
  EXPECT_EQ(written.rfind("Quillo words backup 1\n", 0), 0u) << written.substr(0, 80);
  EXPECT_NE(written.find("zebra"), std::string::npos);
  EXPECT_FALSE(FilePickOpen());
}

TEST_F(WordsDialogTest, ClosingTheWindowWhileTheFileDialogIsOpenClosesItAndEndsItsThread) {
  // Stays 0 if the script stops before it finds the file dialog, which the check after the run
  // reports.
  DWORD pickerThread = 0;
  DialogScript script([&pickerThread](DialogScript& s) {
    HWND d = s.Dialog(Text(10171).c_str());
    if (d == nullptr) return;
    test::PostClick(d, IDC_WORDS_RESTORE);
    HWND picker = WaitForPicker(GetWindowThreadProcessId(d, nullptr));
    if (!s.Expect(picker != nullptr, "no file dialog off the window's thread")) return;
    // Must be asked while the file dialog still exists; a destroyed window has no thread to name.
    pickerThread = GetWindowThreadProcessId(picker, nullptr);
    test::PostClick(d, IDCANCEL);
    s.Expect(test::WaitUntilGone(d), "the words window closes");
    s.Expect(test::WaitUntilGone(picker), "the file dialog closes with it");
    s.Expect(ThreadEnds(pickerThread), "the file dialog's thread ends");
  });
  ShowWordsDialog(nullptr);
  script.Check();
  EXPECT_NE(pickerThread, 0u);
  EXPECT_FALSE(FilePickOpen());
}

// At the program's end: a dialog still open, or one that has not shown yet.
TEST_F(WordsDialogTest, StoppingThePickerEndsItsThreadWhetherItsDialogShowedOrNot) {
  // Nonzero means the file dialog's thread was started, 0 that the request was refused. Nothing
  // waits for the dialog before StopFilePick below, so this half covers a stop that may come
  // before it has shown.
  ASSERT_NE(StartFilePick(nullptr, WM_APP, false, u""), 0u);
  const DWORD early = FilePickThread();
  EXPECT_EQ(StartFilePick(nullptr, WM_APP, false, u""), 0u);  // one at a time
  StopFilePick(test::kDialogWaitMs);
  EXPECT_FALSE(FilePickOpen());
  EXPECT_TRUE(ThreadEnds(early));

  // Succeeds only if the stop above made room for a new file dialog.
  ASSERT_NE(StartFilePick(nullptr, WM_APP, true, u"name.txt"), 0u);
  const DWORD thread = FilePickThread();
  // No words window takes part here, so the excluded thread is the test's own.
  HWND picker = WaitForPicker(GetCurrentThreadId());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(GetWindowThreadProcessId(picker, nullptr), thread);
  StopFilePick(test::kDialogWaitMs);
  EXPECT_FALSE(FilePickOpen());
  // Asked at once, without polling: StopFilePick has to return after the dialog is gone, not
  // merely ask it to close.
  EXPECT_FALSE(IsWindow(picker));
  EXPECT_TRUE(ThreadEnds(thread));
}

}  // namespace
}  // namespace ql
