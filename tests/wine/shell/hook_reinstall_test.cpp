// The watchdog with the real hooks under Wine. Wine never removes a slow
// hook, so the test removes the keyboard hook itself, as Windows would; the
// watchdog's marker then goes unseen, both hooks are installed again
// through the hook library, and the next marker is seen and swallowed.
#include <gtest/gtest.h>

#include <vector>

#include "common/win32/program_handles.h"
#include "common/win32/win32_platform.h"
#include "engine/hook_watchdog.h"
#include "engine/win32/click_watch.h"
#include "engine/win32/keystroke_callback.h"
#include "shell/win32/hook_health.h"
#include "tapwatch.h"

namespace ql {
namespace {

struct Seen {
  DWORD vk;
  ULONG_PTR extraInfo;
};
std::vector<Seen> g_passed;

// Installed before the program's hook, so it is called after it: it sees
// only what the program's hook lets through.
LRESULT CALLBACK Observer(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* record = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    g_passed.push_back({record->vkCode, record->dwExtraInfo});
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

int MarkersPassed() {
  int n = 0;
  for (const Seen& s : g_passed) n += s.vk == kWatchdogMarkerVk && s.extraInfo == kWatchdogMarkerExtraInfo;
  return n;
}

template <typename Done>
bool PumpUntil(Done done) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 30000) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    if (done()) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return false;
}

class HookReinstall : public ::testing::Test {
 protected:
  void SetUp() override {
    g_passed.clear();
    // Shown and in front: with no window in front the watchdog sends no
    // marker (it could not tell a blocked one from a dead hook).
    window_ = CreateWindowExW(0, L"STATIC", L"hook reinstall", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    SetForegroundWindow(window_);
    ASSERT_TRUE(PumpUntil([] { return GetForegroundWindow() != nullptr; })) << "no window in front";
    MainWindow = window_;
    observer_ = SetWindowsHookExW(WH_KEYBOARD_LL, Observer, GetModuleHandleW(nullptr), 0);
    ASSERT_NE(observer_, nullptr);
    setCallBack(KeystrokeCallback);
    ASSERT_TRUE(ReinstallHooks()) << "the first installation";
  }
  void TearDown() override {
    StopHookWatchdog();
    RemoveClickWatch();
    if (KeyboardHook != nullptr) UnhookWindowsHookEx(KeyboardHook);
    if (MouseHook != nullptr) UnhookWindowsHookEx(MouseHook);
    KeyboardHook = nullptr;
    MouseHook = nullptr;
    setCallBack(nullptr);
    if (observer_ != nullptr) UnhookWindowsHookEx(observer_);
    MainWindow = nullptr;
    if (window_ != nullptr) DestroyWindow(window_);
  }

  Win32Platform platform_;
  HWND window_ = nullptr;
  HHOOK observer_ = nullptr;
};

TEST_F(HookReinstall, ADeadHookIsInstalledAgainAndTheNextMarkerIsSeenAndSwallowed) {
  StartHookWatchdog(ReinstallHooks);
  // A live hook: the marker is recorded and goes no further.
  WakeHookWatchdog();
  ASSERT_TRUE(PumpUntil([] { return Watchdog().MarkersSeen() == 1; })) << "the live hook never saw the marker";
  ASSERT_TRUE(PumpUntil([] { return !Watchdog().AwaitingMarker(); }));
  EXPECT_EQ(MarkersPassed(), 0) << "the marker went on down the hook chain";
  EXPECT_EQ(Watchdog().ReinstallCount(), 0);

  // Windows drops the hook.
  ASSERT_TRUE(UnhookWindowsHookEx(KeyboardHook));
  WakeHookWatchdog();
  ASSERT_TRUE(PumpUntil([] { return MarkersPassed() == 1; })) << "the marker did not reach the chain";
  EXPECT_EQ(Watchdog().MarkersSeen(), 1u);

  // The next check finds the marker missing and installs both hooks again;
  // the check after proves them with a marker of its own.
  ASSERT_TRUE(PumpUntil([] { return Watchdog().ReinstallCount() == 1 && Watchdog().MarkersSeen() == 2; }))
      << "re-installs " << Watchdog().ReinstallCount() << ", markers seen " << Watchdog().MarkersSeen();
  EXPECT_NE(KeyboardHook, nullptr);
  EXPECT_NE(MouseHook, nullptr);
  ASSERT_TRUE(PumpUntil([] { return !Watchdog().AwaitingMarker(); }));
  EXPECT_EQ(MarkersPassed(), 1) << "the new hook let its marker through";
  EXPECT_EQ(Watchdog().ReinstallCount(), 1);
}

}  // namespace
}  // namespace ql
