// A million seeded random key events through the keystroke handler, with the
// handler's promises checked after every one of them: the word stays within
// 49 units and lower case, a switched-off program and an injected event
// change nothing, exactly the keys the rules name are swallowed, and
// nothing allocates.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>

#include "engine/accept_undo.h"
#include "engine/suggestions.h"
#include "engine/word_blocking.h"
#include "unit/engine/handler_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define QL_RANDOM_TEST_COUNTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QL_RANDOM_TEST_COUNTS 1
#endif
#endif

namespace {
std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};
}  // namespace

#ifdef QL_RANDOM_TEST_COUNTS
// The sanitizer runtime's hooks see every malloc and operator new.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
void OnMalloc(const volatile void*, size_t) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}
void OnFree(const volatile void*) {}
}  // namespace
#endif

namespace ql {
namespace {

using namespace test;

// Everything an event may change, to compare before and after.
struct Snapshot {
  Char word[50];
  int32_t length;
  int32_t ctrl;
  int32_t space;
  int32_t visible;
  int32_t selected;
  int32_t items;
  size_t keysSent;
  uint64_t frequencies;
  bool undo;  // an accept or expansion that a Backspace would take back

  bool operator==(const Snapshot& o) const {
    return std::memcmp(word, o.word, sizeof word) == 0 && length == o.length && ctrl == o.ctrl &&
           space == o.space && visible == o.visible && selected == o.selected && items == o.items &&
           keysSent == o.keysSent && frequencies == o.frequencies && undo == o.undo;
  }
};

struct RandomKey {
  uint32_t vk;
  uint32_t scan;
};

// Letters and digits often, every key the handler names, and keys it does not.
const RandomKey kKeys[] = {
    {'A', 0x1E}, {'B', 0x30}, {'C', 0x2E}, {'E', 0x12}, {'H', 0x23}, {'L', 0x26}, {'N', 0x31}, {'O', 0x18},
    {'P', 0x19}, {'R', 0x13}, {'T', 0x14}, {'W', 0x11}, {'Q', 0x10}, {'3', 0x04}, {8, 0x0E},   {9, 0x0F},
    {13, 0x1C},  {27, 0x01},  {32, 0x39},  {37, 0x4B},  {38, 0x48},  {39, 0x4D},  {40, 0x50},  {16, 0x2A},
    {160, 0x2A}, {161, 0x36}, {17, 0x1D},  {162, 0x1D}, {163, 0x1D}, {18, 0x38},  {164, 0x38}, {20, 0x3A},
    {189, 0x0C}, {190, 0x34}, {112, 0x3B}, {46, 0x53},  {36, 0x47},  {255, 0x00}, {91, 0x5B},
};

Snapshot Take(const FakePlatform& os) {
  Snapshot s;
  std::memcpy(s.word, CurrentWord.text, sizeof s.word);
  s.length = CurrentWord.length;
  s.ctrl = CtrlDown;
  s.space = SpaceDown;
  s.visible = Popup->IsVisible();
  s.selected = Popup->SelectedIndex();
  s.items = Popup->ItemCount();
  s.keysSent = os.keyEvents.size();
  s.undo = HasAcceptToUndo();
  s.frequencies = 0;
  for (int32_t i = 0; i < Dictionary->Count(); ++i) {
    s.frequencies = s.frequencies * 31 + static_cast<uint32_t>(Dictionary->FrequencyAt(i));
  }
  return s;
}

// Whether the handler's rules swallow this event, judged from the state
// before it: an expansion, the Ctrl+Space trigger, or a press that ends in
// the popup (Up and Down, Escape, an accept key after the read guard).
bool RulesSwallow(const KeyEvent& e, const Snapshot& before, uint32_t now, uint32_t shownTick, PropertiesBag& settings,
                  PropertiesBag& patterns, FakePlatform& os) {
  if (settings.GetInt(u"ApplicationEnabled", 1) == 0 || (e.flags & kLlkhfInjected) != 0) return false;
  const bool up = (e.flags & kLlkhfUp) != 0;
  // With Ctrl, Alt or a Windows key held these keys are the application's.
  const bool shortcut = os.IsKeyDown(17) || os.IsKeyDown(18) || os.IsKeyDown(91) || os.IsKeyDown(92);
  if (!up && before.undo && e.vkCode == 8 && !shortcut) return true;
  int32_t ctrl = before.ctrl;
  int32_t space = before.space;
  if (e.vkCode == 17 || e.vkCode == 162) ctrl = up ? 0 : 1;
  if (e.vkCode == 32) space = up ? 0 : 1;
  // A flag left over from a release the handler did not see (it was off)
  // is not confirmed by the keyboard, whose state is still the one before
  // this event.
  if (ctrl != 0 && space != 0) {
    if (e.vkCode != 17 && e.vkCode != 162 && !os.IsKeyDown(162)) ctrl = 0;
    if (e.vkCode != 32 && !os.IsKeyDown(32)) space = 0;
  }
  if (ctrl != 0 && space != 0) {
    Char expansion[400];
    if (patterns.GetText(before.word, u"", expansion)[0] != 0) return true;
    if (settings.GetInt(u"ShowCondition", 1003) == 1002 && e.vkCode == 32) return true;
  }
  if (up || before.length == 0 || IsWordKey(e.scanCode) || before.visible != 1) return false;
  if (e.vkCode == 38 || e.vkCode == 40 || e.vkCode == 27) return true;
  if (e.vkCode == 46 && os.IsKeyDown(16)) return true;  // Shift+Delete blocks the word
  const bool afterGuard = static_cast<int32_t>(now - shownTick) > settings.GetInt(u"PopupReadTime", 200);
  if (!afterGuard || shortcut) return false;
  return (e.vkCode == 13 && settings.GetInt(u"EnterSelect", 1) != 0) ||
         (e.vkCode == 32 && settings.GetInt(u"SpaceSelect", 1) != 0) ||
         (e.vkCode == 9 && settings.GetInt(u"TabSelect", 0) != 0);
}

struct Tally {
  long swallowed = 0;
  long accepted = 0;
  long shown = 0;
  long wraps = 0;
  long blocked = 0;
};

// One stretch of random typing on a fresh handler. The popup has just been
// shown when the tick counter wraps, so that the read guard meets the wrap.
void RunSegment(std::mt19937& random, long events, Tally& tally) {
  HandlerFixture fixture(static_cast<int32_t>(random() % 2));
  bool shiftDeferred = false;  // as the handler keeps it
  FakePlatform& os = fixture.os;
  PropertiesBag& settings = Settings();
  fixture.patterns.SetText(u"brb", u"be right back");
  fixture.patterns.SetText(u"the", u"THE\r\nend");
  fixture.patterns.SetText(u"3", u"three");
  // Every setting the handler reads exists before counting: a new key would
  // be a first insertion, not typing.
  const char16_t* keys[] = {u"ApplicationEnabled", u"EnterSelect", u"TabSelect", u"SpaceSelect",
                            u"ShowCondition",      u"PopupReadTime", u"LearnModeOn", u"PopupWaitTime"};
  for (const char16_t* k : keys) settings.SetInt(k, settings.GetInt(k, 0));
  settings.SetInt(u"ApplicationEnabled", 1);
  settings.SetInt(u"ShowCondition", 1003);
  settings.SetInt(u"PopupReadTime", 200);
  settings.SetInt(u"PopupWaitTime", 300);
  settings.SetInt(u"EnterSelect", 1);
  settings.SetInt(u"SpaceSelect", 1);
  os.now = 0xFFFFFFFFu - 300 - static_cast<uint32_t>(random() % 150);
  fixture.Type("the");
  // Shown 300 ms later, just before the wrap; the guard lapses after it.
  os.Advance(300 + 201 + random() % 200);
  if (os.now < 0x80000000u) ++tally.wraps;

  auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
  static const char* const kBursts[] = {"because", "become", "bed", "the", "there", "whatever", "hello", "help", "brb"};
  KeyEvent queue[64];
  size_t queued = 0;
  size_t next = 0;
  if (random() % 2 == 0) {
    // The first key after the wrap accepts, unless the guard misreads it.
    const Key accept = random() % 2 == 0 ? kEnter : kSpace;
    queue[queued++] = KeyEvent{accept.vk, accept.scan, 0};
    queue[queued++] = KeyEvent{accept.vk, accept.scan, kLlkhfUp};
  }
  g_allocations = 0;
  g_counting = true;
  for (long n = 0; n < events; ++n) {
    if (chance(1)) {
      switch (random() % 8) {
        case 0: settings.SetInt(u"ApplicationEnabled", chance(70) ? 1 : 0); break;
        case 1: settings.SetInt(u"EnterSelect", static_cast<int32_t>(random() % 2)); break;
        case 2: settings.SetInt(u"TabSelect", static_cast<int32_t>(random() % 2)); break;
        case 3: settings.SetInt(u"SpaceSelect", static_cast<int32_t>(random() % 2)); break;
        case 4: settings.SetInt(u"ShowCondition", chance(50) ? 1002 : (chance(80) ? 1003 : 1001)); break;
        case 5: settings.SetInt(u"PopupReadTime", chance(80) ? 200 : (chance(50) ? 0 : 100000)); break;
        case 6: settings.SetInt(u"LearnModeOn", static_cast<int32_t>(random() % 2)); break;
        default: settings.SetInt(u"PopupWaitTime", chance(50) ? 300 : 0); break;
      }
    }
    // Now and then a burst: the start of a word the list knows, sometimes
    // followed by Ctrl+Space, so that the popup shows and patterns expand.
    if (queued == next && chance(4)) {
      queued = next = 0;
      const char* word = kBursts[random() % (sizeof kBursts / sizeof kBursts[0])];
      const size_t letters = 2 + random() % (std::strlen(word) - 1);
      for (size_t i = 0; i < letters && word[i] != 0; ++i) {
        const Key k = KeyOf(word[i]);
        queue[queued++] = KeyEvent{k.vk, k.scan, 0};
        queue[queued++] = KeyEvent{k.vk, k.scan, kLlkhfUp};
      }
      if (chance(30)) {
        queue[queued++] = KeyEvent{kCtrl.vk, kCtrl.scan, 0};
        queue[queued++] = KeyEvent{kSpace.vk, kSpace.scan, 0};
        queue[queued++] = KeyEvent{kSpace.vk, kSpace.scan, kLlkhfUp};
        queue[queued++] = KeyEvent{kCtrl.vk, kCtrl.scan, kLlkhfUp};
      }
    }
    // Time passes between keys: mostly typing speed, sometimes a pause long
    // enough for the popup to show and the read guard to lapse.
    const uint32_t before = os.now;
    os.Advance(chance(next < queued ? 2 : 15) ? 300 + random() % 600 : random() % 120);
    if (os.now < before) ++tally.wraps;
    if (os.keyEvents.size() > (1u << 19)) os.keyEvents.clear();

    KeyEvent event;
    if (next < queued) {
      event = queue[next++];
    } else {
      const RandomKey& key = kKeys[random() % (sizeof kKeys / sizeof kKeys[0])];
      event = KeyEvent{key.vk, chance(3) ? static_cast<uint32_t>(random() % 0x80) : key.scan, 0};
      if (chance(35)) event.flags |= kLlkhfUp;
    }
    if (chance(8)) event.flags |= kLlkhfInjected;
    if (chance(1)) event.flags |= random() & ~(kLlkhfUp | kLlkhfInjected);  // bits nobody reads

    const Snapshot pre = Take(os);
    const bool off = settings.GetInt(u"ApplicationEnabled", 1) == 0;
    const bool injected = (event.flags & kLlkhfInjected) != 0;
    const bool press = !injected && (event.flags & kLlkhfUp) == 0;
    const bool shiftKey = event.vkCode == 16 || event.vkCode == 160 || event.vkCode == 161;
    // A Shift pressed on the popup ends the word at the next key instead,
    // unless that key is Delete (Shift+Delete blocks the word).
    Snapshot ruledOn = pre;
    const bool endsDeferred = shiftDeferred && press && !off && !shiftKey;
    if (endsDeferred && event.vkCode != 46) {
      ruledOn.word[0] = 0;
      ruledOn.length = 0;
      ruledOn.visible = 0;
    }
    if (endsDeferred) shiftDeferred = false;
    const bool ruled = RulesSwallow(event, ruledOn, os.now, Popup->ShownTick, settings, fixture.patterns, os);
    if (press && !off && shiftKey && !ruled && ruledOn.length > 0 && ruledOn.visible == 1 &&
        !IsWordKey(event.scanCode)) {
      shiftDeferred = true;
    }
    tally.shown += pre.visible == 1 ? 1 : 0;

    Char highlighted[50] = {};
    if (pre.visible == 1 && pre.selected >= 0 && pre.selected < pre.items) {
      StrCopy(highlighted, 50, SuggestionSlots[pre.selected]);
    }
    const KeyOutcome outcome = HandleKeyEvent(event);
    // The keyboard's state follows the user's keys once the hook is done.
    if (!injected) os.SetKeyDown(static_cast<uint8_t>(event.vkCode), (event.flags & kLlkhfUp) == 0);

    const Snapshot post = Take(os);
    g_counting = false;
    ASSERT_TRUE(CurrentWord.length >= 0 && CurrentWord.length <= 49 && CurrentWord.text[CurrentWord.length] == 0 &&
                StrLen(CurrentWord.text) == CurrentWord.length)
        << "event " << n << ": the word's length " << CurrentWord.length << " breaks its bounds";
    for (int i = 0; i < CurrentWord.length; ++i) {
      ASSERT_FALSE(CurrentWord.text[i] >= u'A' && CurrentWord.text[i] <= u'Z') << "event " << n << ": a capital";
    }
    if (off || injected) {
      ASSERT_TRUE(outcome == KeyOutcome::kPassOn && post == pre)
          << "event " << n << " (vk " << event.vkCode << ", flags " << event.flags << "): "
          << (off ? "switched off" : "injected") << ", yet the event was swallowed or changed the state";
    }
    ASSERT_EQ(outcome == KeyOutcome::kSwallow, ruled)
        << "event " << n << ": vk " << event.vkCode << " scan " << event.scanCode << " flags " << event.flags
        << (ruled ? " was passed on, though the rules swallow it" : " was swallowed, though no rule allows it")
        << " (word length " << pre.length << ", popup visible " << pre.visible << ", "
        << static_cast<int32_t>(os.now - Popup->ShownTick) << " ms since shown)";
    if (Dictionary->Blocked().Count() > 0) {
      // Only Shift+Delete blocks, and it blocks the highlighted word. That
      // is unblocked again so that the small list keeps offering words, and
      // saved at once: the save is the message loop's file work, not the
      // keystroke path's.
      ASSERT_TRUE(event.vkCode == 46 && outcome == KeyOutcome::kSwallow && Dictionary->IsBlocked(highlighted))
          << "event " << n << ": vk " << event.vkCode << " blocked a word other than the highlighted one";
      Dictionary->Unblock(highlighted);
      SaveBlockedWordsNow();
      ++tally.blocked;
    }
    if (outcome == KeyOutcome::kSwallow) {
      ++tally.swallowed;
      if (post.keysSent > pre.keysSent && post.length == 0) ++tally.accepted;
    }
    g_counting = true;
  }
  g_counting = false;
#ifdef QL_RANDOM_TEST_COUNTS
  ASSERT_EQ(g_allocations.load(), 0) << "the keystroke path allocated";
#endif
  ASSERT_TRUE(os.messages.empty());
}

TEST(KeystrokeRandomTest, AMillionRandomEventsKeepEveryPromise) {
#ifdef QL_RANDOM_TEST_COUNTS
  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
#endif
  // QL_KEYSTROKE_SEED and QL_KEYSTROKE_SEGMENTS explore further runs.
  const char* seedText = std::getenv("QL_KEYSTROKE_SEED");
  const char* segmentsText = std::getenv("QL_KEYSTROKE_SEGMENTS");
  const unsigned long seed = seedText != nullptr ? std::strtoul(seedText, nullptr, 10) : 20261218ul;
  const long segments = segmentsText != nullptr ? std::strtol(segmentsText, nullptr, 10) : 20;
  std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
  Tally tally;
  for (long segment = 0; segment < segments; ++segment) {
    RunSegment(random, 50000, tally);
    if (::testing::Test::HasFatalFailure()) {
      ADD_FAILURE() << "seed " << seed << ", segment " << segment;
      return;
    }
  }
  // The run went where it should: the popup showed, keys were swallowed,
  // suggestions were accepted and patterns expanded, the counter wrapped.
  EXPECT_GT(tally.shown, 10000);
  EXPECT_GT(tally.swallowed, 1000);
  EXPECT_GT(tally.accepted, 100);
  EXPECT_GT(tally.blocked, 10);
  EXPECT_GE(tally.wraps, segments);
  std::printf("%ld events: %ld swallowed, %ld accepted or expanded, popup visible before %ld, %ld wraps\n",
              segments * 50000, tally.swallowed, tally.accepted, tally.shown, tally.wraps);
}

}  // namespace
}  // namespace ql
