// The hook watchdog's decisions on tick counts, and the whole loop with the
// fake platform: the timer, the marker through the keystroke handler, the
// re-install.
#include <gtest/gtest.h>

#include <vector>

#include "engine/hook_watchdog.h"
#include "handler_fixture.h"

namespace ql {
namespace {

using A = WatchdogAction;

TEST(HookWatchdogDecisions, InputTheHookDidNotSeeSendsAMarkerAndOnlyAMissingMarkerMeansReinstall) {
  const uint32_t t0 = 0xFFFFF000u;  // the tick counter wraps during the test
  const struct {
    const char* name;
    uint32_t lastHookEvent;  // after t0
    uint32_t lastInput;      // after t0
    A action;
  } cases[] = {
      {"idle system", 500, 400, A::kNothing},
      {"input the hook saw", 3000, 3000, A::kNothing},
      {"input within the margin", 3000, 3000 + HookWatchdog::kMarginMs, A::kNothing},
      {"input beyond the margin", 3000, 3001 + HookWatchdog::kMarginMs, A::kSendMarker},
      {"no key since start, recent input", 0, 5000, A::kSendMarker},
  };
  for (const auto& c : cases) {
    HookWatchdog dog;
    dog.Start(t0);
    if (c.lastHookEvent != 0) dog.HookEvent(t0 + c.lastHookEvent);
    EXPECT_EQ(dog.Check(t0 + 6000, t0 + c.lastInput), c.action) << c.name;
  }
}

TEST(HookWatchdogDecisions, AfterTheMarkerTheNextCheckTellsALiveHookFromADeadOne) {
  for (bool seen : {true, false}) {
    HookWatchdog dog;
    dog.Start(100);
    ASSERT_EQ(dog.Check(4000, 3900), A::kSendMarker);
    dog.MarkerSending(4000);
    EXPECT_TRUE(dog.AwaitingMarker());
    if (seen) dog.MarkerSeen(4000);  // as Wine does, from inside the injecting call
    EXPECT_EQ(dog.Check(6000, 4005), seen ? A::kNothing : A::kReinstall) << seen;
    EXPECT_FALSE(dog.AwaitingMarker());
    if (!seen) {
      dog.Reinstalled(true, ClockTime{1, 2, 3});
      EXPECT_EQ(dog.ReinstallCount(), 1);
      EXPECT_EQ(dog.LastReinstall().second, 3);
      // The new hooks are proved at once, whatever the times.
      EXPECT_EQ(dog.Check(8000, 4005), A::kSendMarker);
    } else {
      EXPECT_EQ(dog.Check(8000, 4005), A::kNothing) << "the marker's own input sent another";
    }
  }
}

TEST(HookWatchdogDecisions, ResumeAndUnlockCheckAtOnceAndAMarkerSentJustBeforeACheckGetsItsTime) {
  HookWatchdog dog;
  dog.Start(100);
  dog.HookEvent(5000);
  EXPECT_EQ(dog.Check(6000, 4000), A::kNothing);
  dog.Wake();
  EXPECT_EQ(dog.Check(6100, 4000), A::kSendMarker);
  dog.MarkerSending(6100);
  EXPECT_EQ(dog.Check(6500, 4000), A::kNothing) << "400 ms is not long enough for a verdict";
  EXPECT_EQ(dog.Check(6100 + HookWatchdog::kMarkerWaitMs, 4000), A::kReinstall);
}

TEST(HookWatchdogDecisions, InputOnlyTheMouseMadeGetsFewerMarkersUntilAKeyComes) {
  HookWatchdog dog;
  dog.Start(0);
  uint32_t now = 0;
  std::vector<int> sentAt;
  auto check = [&](int n) {
    now += HookWatchdog::kCheckEveryMs;
    const A a = dog.Check(now, now - 100);  // the mouse moved just now
    EXPECT_NE(a, A::kReinstall);
    if (a == A::kSendMarker) {
      sentAt.push_back(n);
      dog.MarkerSending(now);
      dog.MarkerSeen(now);  // a live hook
    }
  };
  for (int n = 1; n <= 40; ++n) check(n);
  // 1, 3, 7, 15 and then 15 checks between markers: half a minute at most.
  EXPECT_EQ(sentAt, (std::vector<int>{1, 3, 7, 15, 31}));
  // A key the hook sees: the next unseen input is proved at once again.
  dog.HookEvent(now);
  sentAt.clear();
  for (int n = 41; n <= 44; ++n) check(n);
  EXPECT_EQ(sentAt, (std::vector<int>{41, 43}));
}

TEST(HookWatchdogDecisions, AMarkerTheSystemRefusedIsNotWaitedFor) {
  HookWatchdog dog;
  dog.Start(100);
  dog.Wake();
  ASSERT_EQ(dog.Check(200, 100), A::kSendMarker);
  dog.MarkerSending(200);
  dog.MarkerRefused();  // the secure desktop is up
  EXPECT_EQ(dog.Check(5000, 100), A::kNothing);
  EXPECT_EQ(dog.ReinstallCount(), 0);
}

TEST(HookWatchdogDecisions, NoMarkerGoesWhileItCouldNotArriveAndAMarkerCutOffByThatProvesNothing) {
  HookWatchdog dog;
  dog.Start(100);
  dog.Wake();
  EXPECT_EQ(dog.Check(200, 5000, false), A::kNothing);
  EXPECT_EQ(dog.Check(2200, 5000, false), A::kNothing);
  EXPECT_EQ(dog.Check(4200, 5000, true), A::kSendMarker) << "the wake waited";
  dog.MarkerSending(4200);
  // An elevated window came forward before the marker arrived.
  EXPECT_EQ(dog.Check(6200, 5000, false), A::kNothing);
  EXPECT_FALSE(dog.AwaitingMarker());
  EXPECT_EQ(dog.ReinstallCount(), 0);
}

int g_reinstalls = 0;
bool g_reinstallWorks = true;
bool CountReinstall() {
  ++g_reinstalls;
  return g_reinstallWorks;
}

// The loop as the program runs it: a live hook is the keystroke handler.
class WatchdogLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    g_reinstalls = 0;
    g_reinstallWorks = true;
    StartHookWatchdog(CountReinstall);
  }
  void TearDown() override { StopHookWatchdog(); }

  // What a live hook does with the marker the fake "sent".
  KeyOutcome DeliverMarker() {
    return HandleKeyEvent(KeyEvent{kWatchdogMarkerVk, 0, kLlkhfInjected | kLlkhfUp, f.os.now, kWatchdogMarkerExtraInfo});
  }

  test::HandlerFixture f;
};

TEST_F(WatchdogLoop, AnIdleSystemGetsNoMarker) {
  f.os.Advance(60000);
  EXPECT_EQ(f.os.markersSent, 0);
  EXPECT_EQ(g_reinstalls, 0);
}

TEST_F(WatchdogLoop, ALiveHookSwallowsAndRecordsTheMarkerEvenWhenSwitchedOff) {
  Settings().SetInt(u"ApplicationEnabled", 0);
  f.os.lastInputTick = f.os.now + 1500;
  f.os.Advance(HookWatchdog::kCheckEveryMs);
  ASSERT_EQ(f.os.markersSent, 1);
  EXPECT_EQ(DeliverMarker(), KeyOutcome::kSwallow);
  EXPECT_EQ(Watchdog().MarkersSeen(), 1u);
  f.os.Advance(3 * HookWatchdog::kCheckEveryMs);
  EXPECT_EQ(g_reinstalls, 0);
  EXPECT_EQ(f.os.markersSent, 1);
  // The same key without the extra info is an ordinary key.
  EXPECT_EQ(HandleKeyEvent(KeyEvent{kWatchdogMarkerVk, 0, kLlkhfUp, f.os.now, 0}), KeyOutcome::kPassOn);
  Settings().SetInt(u"ApplicationEnabled", 1);
}

TEST_F(WatchdogLoop, AMarkerTheHookSeesFromInsideTheInjectingCallCounts) {
  f.os.deliverMarker = [] { HandleKeyEvent(KeyEvent{kWatchdogMarkerVk, 0, kLlkhfInjected | kLlkhfUp, 0, kWatchdogMarkerExtraInfo}); };
  for (int i = 0; i < 3; ++i) {
    WakeHookWatchdog();
    f.os.Advance(2 * HookWatchdog::kCheckEveryMs);
  }
  EXPECT_EQ(f.os.markersSent, 3);
  EXPECT_EQ(Watchdog().MarkersSeen(), 3u);
  EXPECT_EQ(g_reinstalls, 0);
}

TEST_F(WatchdogLoop, ADeadHookIsReinstalledCountedAndProvedAgain) {
  f.os.lastInputTick = f.os.now + 1500;  // the user typed; the hook saw nothing
  f.os.Advance(2 * HookWatchdog::kCheckEveryMs);
  EXPECT_EQ(f.os.markersSent, 1);
  EXPECT_EQ(g_reinstalls, 1);
  EXPECT_EQ(Watchdog().ReinstallCount(), 1);
  EXPECT_EQ(Watchdog().LastReinstall().minute, 41);
  // The next check sends a marker to the new hooks; this one is alive.
  f.os.Advance(HookWatchdog::kCheckEveryMs);
  EXPECT_EQ(f.os.markersSent, 2);
  DeliverMarker();
  f.os.Advance(5 * HookWatchdog::kCheckEveryMs);
  EXPECT_EQ(g_reinstalls, 1);
}

TEST_F(WatchdogLoop, AFailedReinstallIsNotCountedAndTriedAgain) {
  g_reinstallWorks = false;
  f.os.lastInputTick = f.os.now + 1500;
  f.os.Advance(4 * HookWatchdog::kCheckEveryMs);
  EXPECT_EQ(g_reinstalls, 2);
  EXPECT_EQ(Watchdog().ReinstallCount(), 0);
}

TEST_F(WatchdogLoop, ResumeAndUnlockSendTheMarkerAtOnce) {
  WakeHookWatchdog();
  EXPECT_EQ(f.os.markersSent, 1);
  DeliverMarker();
  f.os.Advance(3 * HookWatchdog::kCheckEveryMs);
  EXPECT_EQ(g_reinstalls, 0);
  EXPECT_EQ(f.os.markersSent, 1);
}

TEST_F(WatchdogLoop, EveryKeyTheHookSeesCountsAsSeenInput) {
  for (bool hookSawIt : {true, false}) {
    StartHookWatchdog(CountReinstall);
    f.os.markersSent = 0;
    f.os.Advance(1500);
    f.os.lastInputTick = f.os.now;
    // Stamped with the input's time, as the system stamps the record.
    if (hookSawIt) HandleKeyEvent(KeyEvent{'A', 0x1E, kLlkhfInjected, f.os.now, 0});
    f.os.Advance(HookWatchdog::kCheckEveryMs);
    EXPECT_EQ(f.os.markersSent, hookSawIt ? 0 : 1);
  }
}

// An elevated window in front, or none: the marker cannot reach the hook
// (and SendInput would not say so), so none is sent and nothing re-installed,
// however much input the hook does not see.
TEST_F(WatchdogLoop, NoMarkerWhileAnElevatedWindowOrNoWindowIsInFront) {
  for (bool elevated : {true, false}) {
    SCOPED_TRACE(elevated ? "elevated" : "no foreground");
    StartHookWatchdog(CountReinstall);
    f.os.markersSent = 0;
    g_reinstalls = 0;
    if (elevated) {
      f.os.foregroundWindow = 0x20010;
      f.os.foregroundProcessId = 777;
      f.os.integrityLevels[777] = 0x3000;
    } else {
      f.os.foregroundWindow = 0;
      f.os.foregroundProcessId = 0;
    }
    WakeHookWatchdog();
    for (int i = 0; i < 10; ++i) {
      f.os.lastInputTick = f.os.now + 1500;  // typed into that window
      f.os.Advance(HookWatchdog::kCheckEveryMs);
    }
    EXPECT_EQ(f.os.markersSent, 0);
    EXPECT_EQ(g_reinstalls, 0);
    // Back to an ordinary window: the waiting wake sends its marker.
    f.os.foregroundWindow = 0x30010;
    f.os.foregroundProcessId = 4242;
    f.os.Advance(HookWatchdog::kCheckEveryMs);
    EXPECT_EQ(f.os.markersSent, 1);
    DeliverMarker();
  }
}

// Keys typed while the hook was dead, or while the system slept or was
// locked, never reached the word: it starts afresh.
TEST_F(WatchdogLoop, ARealReinstallAndAWakeForgetTheWord) {
  f.Type("th");
  ASSERT_EQ(f.Word(), u"th");
  g_reinstallWorks = false;
  f.os.lastInputTick = f.os.now + 1500;
  f.os.Advance(2 * HookWatchdog::kCheckEveryMs);
  ASSERT_EQ(g_reinstalls, 1);
  EXPECT_EQ(f.Word(), u"th") << "nothing was re-installed";
  g_reinstallWorks = true;
  f.os.Advance(2 * HookWatchdog::kCheckEveryMs);
  ASSERT_EQ(Watchdog().ReinstallCount(), 1);
  EXPECT_EQ(f.Word(), u"");
  f.Type("th");
  WakeHookWatchdog();
  EXPECT_EQ(f.Word(), u"");
}

}  // namespace
}  // namespace ql
