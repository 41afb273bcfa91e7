// The mouse side of tapwatch.dll: button activity in another process, over
// its client area or its frame, makes the library post WM_MOUSE_CLICKED to
// the registered window; wheel turns, X buttons and moves do not.
#include <gtest/gtest.h>

#include <string>

#include "mouse_helper.h"
#include "tapwatch.h"

namespace {

constexpr DWORD kPatienceMs = 20000;

std::wstring HelperPath() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  folder.resize(folder.find_last_of(L'\\') + 1);
  return folder + L"wine_mouse_helper.exe";
}

void Send(DWORD flags, DWORD data = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.mouseData = data;
  SendInput(1, &input, sizeof(input));
}

struct Gesture {
  const char* name;
  POINT at;            // in the helper window's client coordinates
  DWORD flags[4];      // up to four mouse events, 0 for none
  DWORD data;          // wheel delta or X button
  int messages;        // what the helper's window receives
  int notices;         // WM_MOUSE_CLICKED expected
};

class MouseHook : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuilloMouseNoticeTarget";
    RegisterClassW(&windowClass);
  }

  void SetUp() override {
    target_ = CreateWindowExW(0, L"QuilloMouseNoticeTarget", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(target_, nullptr);
    std::wstring command = L"\"" + HelperPath() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &helper_))
        << GetLastError();
    const DWORD start = GetTickCount();
    while ((helperWindow_ = FindWindowW(QL_MOUSE_HELPER_CLASS, nullptr)) == nullptr ||
           !IsWindowVisible(helperWindow_)) {
      ASSERT_LT(GetTickCount() - start, kPatienceMs) << "the helper window did not appear";
      Sleep(50);
    }
    hook_ = setMouseCallBack(target_);
    ASSERT_NE(hook_, nullptr) << GetLastError();
  }

  void TearDown() override {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
    if (helperWindow_ != nullptr) PostMessageW(helperWindow_, WM_CLOSE, 0, 0);
    if (helper_.hProcess != nullptr) {
      if (WaitForSingleObject(helper_.hProcess, kPatienceMs) != WAIT_OBJECT_0) TerminateProcess(helper_.hProcess, 1);
      CloseHandle(helper_.hProcess);
      CloseHandle(helper_.hThread);
    }
    if (target_ != nullptr) DestroyWindow(target_);
  }

  LRESULT HelperCount() {
    DWORD_PTR count = 0;
    SendMessageTimeoutW(helperWindow_, QL_MOUSE_HELPER_COUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &count);
    return static_cast<LRESULT>(count);
  }

  int DrainNotices() {
    int notices = 0;
    MSG message;
    while (PeekMessageW(&message, target_, 0, 0, PM_REMOVE)) {
      if (message.message == WM_MOUSE_CLICKED) {
        EXPECT_EQ(message.wParam, 0u);
        EXPECT_EQ(message.lParam, 0);
        ++notices;
      }
    }
    return notices;
  }

  // Performs the gesture and returns the notices it caused. The hook runs
  // when the helper takes a mouse message from its queue, before its window
  // sees it, so once the helper has counted the gesture's messages every
  // notice the hook meant to post is already in this thread's queue.
  int Perform(const Gesture& g) {
    POINT at = g.at;
    ClientToScreen(helperWindow_, &at);
    SetCursorPos(at.x, at.y);
    // Let the helper take the moves first, so they are not counted with the gesture.
    Sleep(0);
    const LRESULT before = HelperCount();
    DrainNotices();
    for (DWORD flags : g.flags) {
      if (flags != 0) Send(flags, g.data);
    }
    const DWORD start = GetTickCount();
    while (HelperCount() < before + g.messages) {
      if (GetTickCount() - start > kPatienceMs) {
        ADD_FAILURE() << g.name << ": the helper received " << HelperCount() - before << " of " << g.messages
                      << " messages";
        break;
      }
      Sleep(20);
    }
    return DrainNotices();
  }

  HWND target_ = nullptr;
  HWND helperWindow_ = nullptr;
  PROCESS_INFORMATION helper_{};
  HHOOK hook_ = nullptr;
};

TEST_F(MouseHook, ButtonsAnywhereInAnotherProcessPostOneNoticeEachWheelAndXButtonsNone) {
  const POINT client{QL_MOUSE_HELPER_W / 2, QL_MOUSE_HELPER_H / 2 - QL_MOUSE_HELPER_CAPTION};
  // The middle of the caption bar, clear of its buttons.
  const POINT caption{QL_MOUSE_HELPER_W / 3, GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
  const Gesture gestures[] = {
      {"left click", client, {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}, 0, 2, 2},
      {"wheel turn", client, {MOUSEEVENTF_WHEEL, 0}, static_cast<DWORD>(WHEEL_DELTA), 1, 0},
      {"right click", client, {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP}, 0, 2, 2},
      {"X button", client, {MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP}, XBUTTON1, 2, 0},
      {"middle click", client, {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP}, 0, 2, 2},
      // Down, up, double-click, up: one notice each.
      {"left double-click",
       client,
       {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP},
       0,
       4,
       4},
      {"left click on the frame", caption, {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}, 0, 2, 2},
      {"right click on the frame", caption, {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP}, 0, 2, 2},
  };
  for (const Gesture& g : gestures) {
    EXPECT_EQ(Perform(g), g.notices) << g.name;
  }
  DWORD_PTR doubleClicks = 0;
  SendMessageTimeoutW(helperWindow_, QL_MOUSE_HELPER_DOUBLE_CLICKS, 0, 0, SMTO_ABORTIFHUNG, 5000, &doubleClicks);
  EXPECT_EQ(doubleClicks, 1u) << "the double-click was not taken as one";
}

}  // namespace
