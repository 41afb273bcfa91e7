// A click in another process ends the word through the low-level mouse hook
// alone, without the hook library's help.
#include <gtest/gtest.h>

#include <string>

#include "common/win32/win32_platform.h"
#include "engine/current_word.h"
#include "engine/win32/click_watch.h"
#include "mouse_helper.h"

namespace ql {
namespace {

constexpr DWORD kPatienceMs = 20000;

std::wstring HelperPath() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  folder.resize(folder.find_last_of(L'\\') + 1);
  return folder + L"wine_mouse_helper.exe";
}

// Serves this thread's messages (the watches' notices arrive through them)
// until done() holds or the patience runs out.
template <typename Done>
bool PumpUntil(Done done) {
  // Unsigned subtraction keeps the elapsed time right when the tick count wraps: from 0xFFFFFFF0
  // to 0x10 is 32 ms.
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > kPatienceMs) return false;
    // The 20 ms limit makes done() run again even when no message comes, since the helper's count
    // or window can change without one reaching this thread.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  return true;
}

void TypeWord(const char16_t* word) {
  ClearWord();
  for (const char16_t* p = word; *p != 0; ++p) AppendChar(*p);
}

// No position is given, so the event lands wherever the cursor is; the test moves the cursor over
// the helper first.
void SendMouse(DWORD flags, DWORD data = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.mouseData = data;
  SendInput(1, &input, sizeof(input));
}

class TargetChange : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so the watch may not be installed yet; a null hProcess in the
  // zeroed helper_ tells that no helper was started.
  void TearDown() override {
    RemoveClickWatch();
    HWND helper = FindWindowW(QL_MOUSE_HELPER_CLASS, nullptr);
    if (helper != nullptr) PostMessageW(helper, WM_CLOSE, 0, 0);
    if (helper_.hProcess != nullptr) {
      // WM_CLOSE is only a request, so a helper still running after 20 seconds is ended by force.
      if (WaitForSingleObject(helper_.hProcess, kPatienceMs) != WAIT_OBJECT_0) TerminateProcess(helper_.hProcess, 1);
      CloseHandle(helper_.hProcess);
      CloseHandle(helper_.hThread);
    }
    ClearWord();
  }

  HWND StartHelper() {
    // The quotes keep a path with blanks together as the program name. CreateProcessW may write
    // into its command line, hence a mutable string.
    std::wstring command = L"\"" + HelperPath() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &helper_)) {
      ADD_FAILURE() << "the helper did not start: " << GetLastError();
      return nullptr;
    }
    HWND window = nullptr;
    // A window can be found before it is shown, and a hidden one would not receive the click.
    PumpUntil([&window] {
      window = FindWindowW(QL_MOUSE_HELPER_CLASS, nullptr);
      return window != nullptr && IsWindowVisible(window);
    });
    return window;
  }

  LRESULT HelperCount(HWND helper) {
    DWORD_PTR count = 0;
    SendMessageTimeoutW(helper, QL_MOUSE_HELPER_COUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &count);
    return static_cast<LRESULT>(count);
  }

  Win32Platform platform;
  PROCESS_INFORMATION helper_{};
};

TEST_F(TargetChange, AClickInAnotherProcessIsSeenByTheLowLevelMouseHook) {
  HWND helper = StartHelper();
  ASSERT_NE(helper, nullptr);
  ASSERT_TRUE(InstallClickWatch());
  POINT at{QL_MOUSE_HELPER_W / 2, QL_MOUSE_HELPER_H / 2};
  ClientToScreen(helper, &at);
  SetCursorPos(at.x, at.y);
  TypeWord(u"the");

  // The hook sees an event before the helper's window does, so once the
  // helper has counted the wheel turn the hook has passed it over.
  LRESULT before = HelperCount(helper);
  SendMouse(MOUSEEVENTF_WHEEL, WHEEL_DELTA);
  ASSERT_TRUE(PumpUntil([&] { return HelperCount(helper) > before; })) << "the wheel turn did not arrive";
  EXPECT_EQ(std::u16string(CurrentWord.text), u"the") << "a wheel turn is no click";

  // Read again because the wheel turn raised it. Button down and button up are expected to add one
  // each, so a base of 1 waits for 3.
  before = HelperCount(helper);
  SendMouse(MOUSEEVENTF_LEFTDOWN);
  SendMouse(MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(PumpUntil([] { return CurrentWord.length == 0; })) << "the click did not end the word";
  EXPECT_TRUE(PumpUntil([&] { return HelperCount(helper) >= before + 2; })) << "the click did not reach the helper";
}

}  // namespace
}  // namespace ql
