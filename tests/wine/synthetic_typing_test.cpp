// Synthetic typing through the real keyboard services under Wine: what the
// layout answers for the characters that matter, which keys the Keyboard
// object really sends, and that a key sent from inside the low-level hook
// comes back through the hook at once, marked as injected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/win32/windows_api.h"
#include "common/win32/win32_platform.h"
#include "engine/keyboard.h"

namespace ql {
namespace {

TEST(KeyboardLayoutAnswers, CharactersOfTheUsLayout) {
  const HKL layout = GetKeyboardLayout(0);
  ASSERT_EQ(LOWORD(reinterpret_cast<uintptr_t>(layout)), 0x0409) << "these answers are those of US English";
  struct Case {
    wchar_t ch;
    SHORT answer;
  } cases[] = {
      {L'a', 0x0041},       // the A key
      {L'A', 0x0141},       // with Shift
      {L'_', 0x01BD},       // Shift and the minus key
      {L'\r', 0x000D},      // Enter
      {L'\u0219', -1},      // s with comma below: no key on this layout
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VkKeyScanW(c.ch), c.answer) << static_cast<int>(c.ch);
    EXPECT_EQ(VkKeyScanExW(c.ch, layout), c.answer) << static_cast<int>(c.ch);
  }
  // Windows answers Ctrl+Enter (0x020D) for a line feed; Wine answers a key
  // that types nothing. TypeText does not rely on either (see below).
  const SHORT lineFeed = VkKeyScanW(L'\n');
  EXPECT_TRUE(lineFeed == 0x020D || lineFeed == 0x00E4) << std::hex << lineFeed;
}

// Records every event that reaches a real low-level hook, and can send a
// key from inside it.
struct Seen {
  DWORD vk;
  DWORD flags;
  int depth;
  DWORD scan = 0;
  bool released = false;  // by the message: a VK_PACKET release can lack LLKHF_UP
};
std::vector<Seen> g_seen;
int g_depth = 0;
bool g_sendFromInside = false;

LRESULT CALLBACK Recorder(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    ++g_depth;
    g_seen.push_back({k->vkCode, k->flags, g_depth, k->scanCode, wParam == WM_KEYUP || wParam == WM_SYSKEYUP});
    if (g_sendFromInside && k->vkCode == VK_F15 && (k->flags & LLKHF_UP) == 0) {
      keybd_event(VK_F16, 0, 0, 0);
      keybd_event(VK_F16, 0, KEYEVENTF_KEYUP, 0);
      g_seen.push_back({0, 0, -g_depth});  // marks the return from keybd_event
    }
    --g_depth;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class RealTyping : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    g_sendFromInside = false;
    hook_ = SetWindowsHookExW(WH_KEYBOARD_LL, Recorder, GetModuleHandleW(nullptr), 0);
    ASSERT_NE(hook_, nullptr) << GetLastError();
  }
  void TearDown() override {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
  }
  // Ends what was sent with an F14 tap and pumps until its release has been
  // seen: everything before it has then gone through the hook.
  static void PumpUntilF14Seen() {
    keybd_event(VK_F14, 0, 0, 0);
    keybd_event(VK_F14, 0, KEYEVENTF_KEYUP, 0);
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 20000) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      int f14 = 0;
      for (const Seen& s : g_seen) f14 += s.vk == VK_F14;
      if (f14 >= 2) return;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    ADD_FAILURE() << "the closing F14 never came through the hook";
  }
  // The events sent, as "A ^A" (hex virtual keys for keys other than
  // letters), each checked to be injected.
  static std::string Sent() {
    PumpUntilF14Seen();
    std::string out;
    for (const Seen& s : g_seen) {
      if (s.vk == VK_F14) break;
      EXPECT_NE(s.flags & LLKHF_INJECTED, 0u);
      if (!out.empty()) out += ' ';
      if (s.released) out += '^';
      char name[16];
      if (s.vk == VK_PACKET) {
        wsprintfA(name, "E7:%04X", static_cast<unsigned>(s.scan));
      } else if (s.vk >= 'A' && s.vk <= 'Z') {
        name[0] = static_cast<char>(s.vk);
        name[1] = 0;
      } else {
        wsprintfA(name, "%02X", static_cast<unsigned>(s.vk));
      }
      out += name;
    }
    g_seen.clear();
    return out;
  }
  HHOOK hook_ = nullptr;
};

TEST_F(RealTyping, KeyboardSendsWhatItsLayoutAnswers) {
  Win32Platform platform;
  Keyboard keyboard;
  keyboard.TypeChar(u'A');
  EXPECT_EQ(Sent(), "10 A ^A ^10");
  keyboard.TypeChar(u'\u0219');  // no key on the layout: the character itself
  EXPECT_EQ(Sent(), "E7:0219 ^E7:0219");
  TypeText(u"a\r\nb");  // one Enter for the line break
  EXPECT_EQ(Sent(), "A ^A 0D ^0D B ^B");
  TypeText(u"a\nb\u0219");
  EXPECT_EQ(Sent(), "A ^A 0D ^0D B ^B E7:0219 ^E7:0219");
  keyboard.TypeChars(u"\u20AC\U0001F600");  // a surrogate pair as its two units
  EXPECT_EQ(Sent(), "E7:20AC ^E7:20AC E7:D83D ^E7:D83D E7:DE00 ^E7:DE00");
}

// Windows queues such keys until the hook returns; Wine delivers them from
// inside keybd_event, so the keystroke handler must be re-entrant.
TEST_F(RealTyping, UnderWineAKeySentInsideTheHookReentersItAtOnce) {
  g_sendFromInside = true;
  keybd_event(VK_F15, 0, 0, 0);
  keybd_event(VK_F15, 0, KEYEVENTF_KEYUP, 0);
  PumpUntilF14Seen();
  std::string order;
  for (const Seen& s : g_seen) {
    if (s.vk == VK_F14) break;
    char item[24];
    wsprintfA(item, "%s%02X@%d ", (s.flags & LLKHF_UP) ? "^" : "", static_cast<unsigned>(s.vk), s.depth);
    order += item;
  }
  EXPECT_EQ(order, "7E@1 7F@2 ^7F@2 00@-1 ^7E@1 ");
}

}  // namespace
}  // namespace ql
