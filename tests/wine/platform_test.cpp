// The real platform under Wine: key classification with the system's key
// names, thread timers, and files by UTF-16 path replaced atomically.
#include <gtest/gtest.h>

#include <string>

#include "common/file_io.h"
#include "common/win32/program_handles.h"
#include "common/win32/win32_platform.h"
#include "engine/current_word.h"
#include "engine/typing_guard.h"
#include "store/properties_bag.h"

namespace ql {
namespace {

class RealPlatform : public ::testing::Test {
 protected:
  // googletest builds a new fixture for each test, so the platform object here starts fresh and
  // carries nothing over from an earlier test.
  Win32Platform platform_;
};

// One key and what the classifiers must say about it. The key field is only a label for failure
// messages; the name under test comes from the system.
struct KeyCase {
  uint32_t scanCode;
  const char* key;
  bool wordKey;
  // Letters are expected in lower case whatever case the key name has. A key that is no word key
  // must give u'*', so the last two fields always change together.
  Char keyChar;
};

// Scan codes of the US layout. Wine and Windows spell the long names
// differently ("space" or "Space"); only whether a name is one character,
// and which, decides.
TEST_F(RealPlatform, ClassifiesKeysByTheirSystemNames) {
  const KeyCase cases[] = {
      {0x1E, "A", true, u'a'},        {0x2C, "Z", true, u'z'},          {0x02, "1", true, u'1'},
      {0x0B, "0", true, u'0'},        {0x0C, "minus", false, u'*'},     {0x34, "full stop", false, u'*'},
      {0x33, "comma", false, u'*'},   {0x35, "slash", false, u'*'},     {0x39, "space", false, u'*'},
      {0x1C, "enter", false, u'*'},   {0x0E, "backspace", false, u'*'}, {0x0F, "tab", false, u'*'},
      {0x2A, "shift", false, u'*'},   {0x1D, "control", false, u'*'},   {0x01, "escape", false, u'*'},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(IsWordKey(c.scanCode), c.wordKey) << c.key;
    EXPECT_EQ(KeyChar(c.scanCode), c.keyChar) << c.key;
  }
}

TEST_F(RealPlatform, KeyNamesStayInsideTheirBuffer) {
  // The call is told of three units while the array has four, so the last one is a guard. "space"
  // needs five units and a terminator, and a capacity of 3 leaves room for two characters at most.
  // The fill with '#' shows whether the guard was touched.
  Char name[4];
  for (Char& c : name) c = u'#';
  const int length = platform_.KeyName(0x39, name, 3);  // "space" does not fit
  EXPECT_LE(length, 2);
  EXPECT_EQ(name[StrLen(name)], 0);
  EXPECT_LT(StrLen(name), 3);
  EXPECT_EQ(name[3], u'#');
}

// The timer callback takes no argument, so its count has to live in a global. The test resets it
// before setting the timer.
int g_fired = 0;
void CountFiring() { ++g_fired; }

TEST_F(RealPlatform, ThreadTimerRunsItsCallbackFromTheMessageLoopUntilKilled) {
  g_fired = 0;
  uintptr_t id = platform_.SetThreadTimer(0, 10, CountFiring);
  ASSERT_NE(id, 0u);
  const DWORD start = GetTickCount();
  // Two firings are needed to show that the timer repeats. The unsigned tick difference stays
  // right even when GetTickCount wraps.
  while (g_fired < 2 && GetTickCount() - start < 20000) {
    MSG message;
    // A thread timer has no window, so the filter must be null to receive its message. The
    // callback runs inside DispatchMessageW; without that call g_fired would stay 0.
    if (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  }
  EXPECT_GE(g_fired, 2);
  platform_.KillThreadTimer(id);
  const int afterKill = g_fired;
  // A killed timer leaves nothing to dispatch.
  Sleep(60);
  // About six periods of 10 ms have passed by now, so a timer still running would have a message
  // waiting for this loop and would raise the count.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  EXPECT_EQ(g_fired, afterKill);
}

// A window of this process in front, with the caret in its edit control.
class ForegroundProbe {
 public:
  ForegroundProbe() {
    window_ = CreateWindowExW(0, L"STATIC", L"Quillo platform probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 120,
                              500, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    edit_ = CreateWindowExW(0, L"EDIT", L"abc", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 300, 100, window_,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  // Destroying the parent destroys its child windows too, so edit_ needs no call of its own.
  ~ForegroundProbe() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  // Polls: Wine hands the foreground over through the X server.
  bool BringToFront() {
    const DWORD start = GetTickCount();
    // Both requests are repeated each round, because the foreground may arrive only after several
    // tries. Pumping lets this thread handle the activation and focus messages that follow, and
    // success needs the window in front and the focus in the edit control at once.
    while (GetTickCount() - start < 20000) {
      SetForegroundWindow(window_);
      SetFocus(edit_);
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      if (GetForegroundWindow() == window_ && GetFocus() == edit_) return true;
      Sleep(50);
    }
    return false;
  }
  HWND edit() const { return edit_; }

 private:
  HWND window_ = nullptr;
  HWND edit_ = nullptr;
};

TEST_F(RealPlatform, ForegroundQueriesDescribeTheWindowInFront) {
  ForegroundProbe probe;
  ASSERT_TRUE(probe.BringToFront());

  Char title[256];
  EXPECT_EQ(platform_.ForegroundWindowTitle(title, 256), StrLen(u"Quillo platform probe"));
  EXPECT_EQ(StrCompare(title, u"Quillo platform probe"), 0);

  Char process[256];
  ASSERT_TRUE(platform_.ForegroundProcessName(process, 256));
  // Compared without regard to case, as file names are on Windows.
  EXPECT_EQ(lstrcmpiW(Wide(process), L"wine_platform_test.exe"), 0);

  const CaretInfo caret = platform_.ForegroundCaret();
  ASSERT_EQ(caret.state, CaretInfo::State::kFound) << "error " << caret.error;
  RECT edit;
  GetWindowRect(probe.edit(), &edit);
  // GetWindowRect gives screen coordinates, so the caret must be reported in them too. The limits
  // on y are shifted against those on x: it must lie below the top edge and may equal the bottom
  // one, as fits a point at the foot of the caret.
  EXPECT_GE(caret.x, edit.left);
  EXPECT_LT(caret.x, edit.right);
  EXPECT_GT(caret.y, edit.top);
  EXPECT_LE(caret.y, edit.bottom);

  // The probe's window belongs to this very thread, so asking by foreground and asking by thread
  // must give the same layout.
  EXPECT_EQ(platform_.ForegroundKeyboardLayout(), platform_.ThreadKeyboardLayout());
}

TEST_F(RealPlatform, TheGuardsLookupsSeeThePasswordStyleTheOwnerAndItsIntegrity) {
  ForegroundProbe probe;
  ASSERT_TRUE(probe.BringToFront());
  // A sibling of the probe's edit control, placed just below it. Focus can then move between the
  // two while the foreground window stays the same, which shows that the lookup follows the focus.
  HWND password = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_PASSWORD, 10, 120, 300, 24,
                                  GetParent(probe.edit()), nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(password, nullptr);

  const ForegroundOwner owner = platform_.ForegroundWindowOwner();
  EXPECT_EQ(owner.window, reinterpret_cast<uintptr_t>(GetForegroundWindow()));
  EXPECT_EQ(owner.processId, GetCurrentProcessId());
  EXPECT_EQ(platform_.OwnProcessId(), GetCurrentProcessId());

  FocusedControl focus = platform_.FocusedControlOfForeground();
  EXPECT_EQ(focus.window, reinterpret_cast<uintptr_t>(probe.edit()));
  EXPECT_EQ(focus.style & ES_PASSWORD, 0u);
  SetFocus(password);
  focus = platform_.FocusedControlOfForeground();
  EXPECT_EQ(focus.window, reinterpret_cast<uintptr_t>(password));
  EXPECT_NE(focus.style & ES_PASSWORD, 0u);
  Char className[64];
  EXPECT_GT(platform_.WindowClassName(focus.window, className, 64), 0);
  EXPECT_TRUE(IsPasswordControl(focus.style, className)) << lstrlenW(Wide(className));
  // focus.window keeps the old handle value after this, which is what the next lookup needs to
  // meet a window that is gone.
  DestroyWindow(password);
  EXPECT_EQ(platform_.WindowClassName(focus.window, className, 64), 0) << "a destroyed window has no class";

  Char name[256];
  ASSERT_TRUE(platform_.ProcessImageName(GetCurrentProcessId(), name, 256));
  EXPECT_EQ(lstrcmpiW(Wide(name), L"wine_platform_test.exe"), 0);
  // Too short for the name: seven characters and the terminator fit. The lookup must cut the name
  // and still report success.
  Char small[8];
  EXPECT_TRUE(platform_.ProcessImageName(GetCurrentProcessId(), small, 8));
  EXPECT_EQ(StrLen(small), 7);

  uint32_t own = 0;
  uint32_t level = 0;
  ASSERT_TRUE(platform_.OwnIntegrityLevel(&own));
  EXPECT_GE(own, 0x1000u);
  // Asking by process id takes another route to the same process, so both levels have to agree.
  ASSERT_TRUE(platform_.ProcessIntegrityLevel(GetCurrentProcessId(), &level));
  EXPECT_EQ(level, own);
  // A process id no process has: cannot be opened.
  EXPECT_FALSE(platform_.ProcessIntegrityLevel(0xFFFFFFF0u, &level));
  EXPECT_FALSE(platform_.ProcessImageName(0xFFFFFFF0u, name, 256));

  LASTINPUTINFO input{sizeof(input), 0};
  ASSERT_TRUE(GetLastInputInfo(&input));
  EXPECT_EQ(platform_.LastInputTick(), input.dwTime);
}

TEST_F(RealPlatform, WorkAreasComeFromTheMonitorNearest) {
  const Rect primary = platform_.PrimaryWorkArea();
  EXPECT_GT(primary.right - primary.left, 0);
  EXPECT_GT(primary.bottom - primary.top, 0);
  // One screen under Xvfb: every point, even far off it, is nearest to it.
  for (POINT p : {POINT{10, 10}, POINT{-5000, -5000}, POINT{100000, 3}}) {
    const Rect area = platform_.WorkAreaNearPoint(p.x, p.y);
    EXPECT_EQ(area.left, primary.left);
    EXPECT_EQ(area.top, primary.top);
    EXPECT_EQ(area.right, primary.right);
    EXPECT_EQ(area.bottom, primary.bottom);
  }
}

TEST_F(RealPlatform, KeyboardLayoutListHoldsTheThreadsLayout) {
  // With no buffer the call returns only the number of layouts. The second call fills at most 32
  // entries: a count of 3 must list 3, a count of 40 would list 32.
  const int count = platform_.KeyboardLayoutList(0, nullptr);
  ASSERT_GE(count, 1);
  uintptr_t layouts[32] = {};
  const int listed = platform_.KeyboardLayoutList(32, layouts);
  ASSERT_EQ(listed, count < 32 ? count : 32);
  bool found = false;
  for (int i = 0; i < listed; ++i) found = found || layouts[i] == platform_.ThreadKeyboardLayout();
  EXPECT_TRUE(found);
}

// A folder under the system's temporary path that lives as long as the object. The process id in
// its name keeps runs at the same time apart: process 1234 with the name "replace" gets
// ql-1234-replace. path_ ends in a backslash, so file names can be appended directly.
class TempFolder {
 public:
  explicit TempFolder(const wchar_t* name) {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    path_ = std::wstring(base) + L"ql-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name + L"\\";
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~TempFolder() {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path_ + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        // The search also returns "." and "..", for which the deletion simply fails. The files
        // have to go first, since RemoveDirectoryW removes only an empty folder.
        DeleteFileW((path_ + found.cFileName).c_str());
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(path_.c_str());
  }
  // Builds the path without creating anything. Copying unit by unit works because wchar_t is 16
  // bits wide on Windows.
  std::u16string File(const wchar_t* name) const {
    std::wstring full = path_ + name;
    return std::u16string(full.begin(), full.end());
  }
  int FileCount() const {
    int n = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path_ + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
      // Skipping directories also leaves out "." and "..", so an empty folder counts as 0.
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return n;
  }

 private:
  std::wstring path_;
};

// Returns -1 when the attributes cannot be read, which no real size can equal. The high half is
// widened before the shift, as shifting a 32-bit value by 32 is undefined.
int64_t FileSize(const std::u16string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Wide(path.c_str()), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Saving over an existing file must replace it: a plain rename fails when
// the target exists.
TEST_F(RealPlatform, SavingTwiceReallyReplacesTheFirstFile) {
  TempFolder folder(L"replace");
  const std::u16string path = folder.File(L"config.dat");
  {
    PropertiesBag first;
    first.SetInt(u"PopupWaitTime", 300);
    first.SetText(u"WindowNames", u"first");
    first.SaveFile(path.c_str());
  }
  // The two expected sizes explain each other: 12 bytes of fixed part, 204 for each number and
  // 1000 for the text, 1216 in all.
  ASSERT_EQ(FileSize(path), 12 + 1000 + 204);
  {
    PropertiesBag second;
    second.SetInt(u"PopupWaitTime", 700);
    second.SetInt(u"FollowCursor", 0);
    second.SaveFile(path.c_str());
  }
  // Two numbers make 420 bytes, fewer than the first file had, so leftovers of the old contents
  // would show in the size.
  EXPECT_EQ(FileSize(path), 12 + 2 * 204);
  PropertiesBag loaded;
  loaded.LoadFile(path.c_str());
  // The default of -1 differs from both stored values, so a lost entry cannot pass for a loaded
  // one.
  EXPECT_EQ(loaded.GetInt(u"PopupWaitTime", -1), 700);
  EXPECT_EQ(loaded.GetInt(u"FollowCursor", -1), 0);
  EXPECT_EQ(loaded.TextEntryCount(), 0);
  EXPECT_EQ(folder.FileCount(), 1) << "the temporary file was left behind";
}

// Only a file that is not there may be created anew; one that another
// program holds still holds the user's data.
TEST_F(RealPlatform, AFailedOpenTellsAMissingFileFromOneThatIsHeld) {
  TempFolder folder(L"open-errors");
  const std::u16string missing = folder.File(L"custom_words.txt");
  // Windows has separate errors for a missing file and a missing folder on the way to it. Both
  // must come out as kNotFound.
  const std::u16string noFolder = folder.File(L"absent\\custom_words.txt");
  EXPECT_EQ(platform_.OpenFile(missing.c_str(), FileMode::kRead), nullptr);
  EXPECT_EQ(platform_.LastOpenError(), FileOpenError::kNotFound);
  EXPECT_EQ(platform_.OpenFile(noFolder.c_str(), FileMode::kRead), nullptr);
  EXPECT_EQ(platform_.LastOpenError(), FileOpenError::kNotFound);

  FileHandle written = platform_.OpenFile(missing.c_str(), FileMode::kWrite);
  ASSERT_NE(written, nullptr);
  // The failed opens above left kNotFound behind, so a successful open has to reset it.
  EXPECT_EQ(platform_.LastOpenError(), FileOpenError::kNone);
  EXPECT_EQ(platform_.WriteFile(written, "abc", 3), 3u);
  // Flushed, the bytes are on the disk while the file is still open.
  EXPECT_TRUE(platform_.FlushFile(written));
  EXPECT_EQ(FileSize(missing), 3);
  EXPECT_TRUE(platform_.CloseFile(written));

  // Share mode 0 refuses every other open until the handle is closed. The file is there but cannot
  // be read, so the error must differ from kNotFound.
  HANDLE held = CreateFileW(Wide(missing.c_str()), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(platform_.OpenFile(missing.c_str(), FileMode::kRead), nullptr);
  EXPECT_EQ(platform_.LastOpenError(), FileOpenError::kOther);
  EXPECT_TRUE(FileMayExist(missing.c_str()));
  CloseHandle(held);
  EXPECT_FALSE(FileMayExist(noFolder.c_str()));
}

TEST_F(RealPlatform, FilesInAFolderWithANonAsciiNameWork) {
  TempFolder folder(L"\u0218tefan \u00e9\u4e2d");
  const std::u16string path = folder.File(L"config.dat");
  PropertiesBag bag;
  bag.SetText(u"WindowNames", u"\u0218tefan");
  bag.SetInt(u"Language", 24);
  bag.SaveFile(path.c_str());
  // The second save finds the file already there, so replacing is exercised under this folder name
  // as well.
  bag.SaveFile(path.c_str());
  PropertiesBag loaded;
  loaded.LoadFile(path.c_str());
  Char text[kPropertyTextUnits];
  EXPECT_EQ(StrCompare(loaded.GetText(u"WindowNames", u"", text), u"\u0218tefan"), 0);
  EXPECT_EQ(loaded.GetInt(u"Language", 9), 24);
  EXPECT_EQ(folder.FileCount(), 1);
}

TEST_F(RealPlatform, ProgramFolderIsTheExecutablesFolderWithItsSeparator) {
  Char folder[kPathCapacity];
  const int length = ProgramFolder(folder, kPathCapacity);
  ASSERT_GT(length, 0);
  EXPECT_EQ(folder[length - 1], u'\\');
  Char path[kPathCapacity];
  StrCopy(path, kPathCapacity, folder);
  // The file name is appended with nothing between, which works only because the folder ends in
  // its separator. The check also needs tapwatch.dll to lie beside the test executable.
  StrAppend(path, kPathCapacity, u"tapwatch.dll");
  EXPECT_TRUE(FileReadable(path));
}

}  // namespace
}  // namespace ql
