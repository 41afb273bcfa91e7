// The keyboard side of tapwatch.dll: TapWatch forwards to the registered
// callback and returns its result; with a real low-level hook installed, a
// result of 1 swallows the key and no callback lets every key go on.
#include <gtest/gtest.h>

#include <vector>

#include "tapwatch.h"

namespace {

struct Call {
  int code;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Call> g_calls;
LRESULT g_result = 0;

LRESULT CALLBACK RecordingCallback(int code, WPARAM wParam, LPARAM lParam) {
  g_calls.push_back({code, wParam, lParam});
  return g_result;
}

TEST(TapWatch, HandsTheCallbackItsArgumentsUnchangedAndReturnsItsResult) {
  g_calls.clear();
  setCallBack(RecordingCallback);
  // An lParam beyond 32 bits: the pointer to the event record on 64-bit Windows.
  const LPARAM lParam = static_cast<LPARAM>(0x00007FF612345678LL);
  for (LRESULT result : {LRESULT{0}, LRESULT{1}, LRESULT{-7}, static_cast<LRESULT>(0x123456789LL)}) {
    g_result = result;
    EXPECT_EQ(TapWatch(HC_ACTION, WM_SYSKEYUP, lParam), result);
  }
  ASSERT_EQ(g_calls.size(), 4u);
  for (const Call& call : g_calls) {
    EXPECT_EQ(call.code, HC_ACTION);
    EXPECT_EQ(call.wParam, static_cast<WPARAM>(WM_SYSKEYUP));
    EXPECT_EQ(call.lParam, lParam);
  }
  setCallBack(nullptr);
}

TEST(TapWatch, OnlyActionCodesReachTheCallback) {
  g_calls.clear();
  g_result = 1;
  setCallBack(RecordingCallback);
  KBDLLHOOKSTRUCT event{};
  TapWatch(-1, WM_KEYDOWN, reinterpret_cast<LPARAM>(&event));
  TapWatch(3, WM_KEYDOWN, reinterpret_cast<LPARAM>(&event));
  EXPECT_TRUE(g_calls.empty());
  setCallBack(nullptr);
  TapWatch(HC_ACTION, WM_KEYDOWN, reinterpret_cast<LPARAM>(&event));
  EXPECT_TRUE(g_calls.empty()) << "an unregistered callback is still called";
}

// A real desktop-wide hook chain: an observer installed first sees what
// TapWatch (installed after it, so called before it) lets through.
std::vector<DWORD> g_observed;
std::vector<DWORD> g_forwarded;

LRESULT CALLBACK Observer(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) g_observed.push_back(reinterpret_cast<KBDLLHOOKSTRUCT*>(lParam)->vkCode);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK SwallowF13(int code, WPARAM wParam, LPARAM lParam) {
  const DWORD vk = reinterpret_cast<KBDLLHOOKSTRUCT*>(lParam)->vkCode;
  g_forwarded.push_back(vk);
  if (vk == VK_F13) return 1;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class RealKeyboardHook : public ::testing::Test {
 protected:
  void SetUp() override {
    g_observed.clear();
    g_forwarded.clear();
    observer_ = SetWindowsHookExW(WH_KEYBOARD_LL, Observer, GetModuleHandleW(nullptr), 0);
    ASSERT_NE(observer_, nullptr);
    tapwatch_ = SetWindowsHookExW(WH_KEYBOARD_LL, TapWatch, GetModuleHandleW(L"tapwatch.dll"), 0);
    ASSERT_NE(tapwatch_, nullptr) << GetLastError();
  }
  void TearDown() override {
    setCallBack(nullptr);
    if (tapwatch_ != nullptr) UnhookWindowsHookEx(tapwatch_);
    if (observer_ != nullptr) UnhookWindowsHookEx(observer_);
  }

  static void Tap(BYTE vk) {
    keybd_event(vk, 0, 0, 0);
    keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
  }

  static int Count(const std::vector<DWORD>& keys, DWORD vk) {
    int n = 0;
    for (DWORD k : keys) n += k == vk;
    return n;
  }

  // Low-level hooks run while this thread pumps messages. F14 is tapped
  // after the key under test and always let through, so once the observer
  // has its release, everything before it has been decided.
  static bool PumpUntilObserverSawF14Release() {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 20000) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      if (Count(g_observed, VK_F14) >= 2) return true;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return false;
  }

  HHOOK observer_ = nullptr;
  HHOOK tapwatch_ = nullptr;
};

TEST_F(RealKeyboardHook, ACallbackResultOfOneSwallowsTheKey) {
  setCallBack(SwallowF13);
  Tap(VK_F13);
  Tap(VK_F14);
  ASSERT_TRUE(PumpUntilObserverSawF14Release());
  EXPECT_EQ(Count(g_forwarded, VK_F13), 2) << "the callback did not see the press and the release";
  EXPECT_EQ(Count(g_observed, VK_F13), 0) << "a swallowed key went on down the hook chain";
}

TEST_F(RealKeyboardHook, WithoutACallbackEveryKeyGoesOn) {
  setCallBack(nullptr);
  Tap(VK_F13);
  Tap(VK_F14);
  ASSERT_TRUE(PumpUntilObserverSawF14Release());
  EXPECT_EQ(Count(g_observed, VK_F13), 2);
  EXPECT_TRUE(g_forwarded.empty());
}

TEST(HookLibraryTestExports, BehaveAsDocumented) {
  EXPECT_EQ(nTapwatch, 0);
  CTapwatch a;
  CTapwatch b;
  EXPECT_EQ(&(a = b), &a);
}

}  // namespace
