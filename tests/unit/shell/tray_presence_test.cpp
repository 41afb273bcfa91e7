#include <gtest/gtest.h>

#include <vector>

#include "shell/tray_presence.h"
#include "support/fake_platform.h"

namespace ql {
namespace {

// What the shell answers to each add, in turn; false once the script ends.
std::vector<bool> Answers;
size_t Adds = 0;

bool ScriptedAdd() {
  const bool ok = Adds < Answers.size() && Answers[Adds];
  ++Adds;
  return ok;
}

class TrayPresenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Answers.clear();
    Adds = 0;
  }
  void TearDown() override { StopTrayPresence(); }
  test::FakePlatform os;
};

TEST_F(TrayPresenceTest, AnAddThatWorksNeedsNoTimer) {
  Answers = {true};
  StartTrayPresence(ScriptedAdd);
  EXPECT_TRUE(TrayIconPresent());
  EXPECT_EQ(os.ActiveTimerCount(), 0);
  os.Advance(60000);
  EXPECT_EQ(Adds, 1u);
}

TEST_F(TrayPresenceTest, AFailedAddIsRetriedOnATimerUntilItWorks) {
  Answers = {false, false, false, true};
  StartTrayPresence(ScriptedAdd);
  EXPECT_FALSE(TrayIconPresent());
  EXPECT_EQ(os.ActiveTimerCount(), 1);
  os.Advance(kTrayRetryPeriodMs - 1);
  EXPECT_EQ(Adds, 1u) << "not before the period";
  os.Advance(1);
  EXPECT_EQ(Adds, 2u);
  os.Advance(2 * kTrayRetryPeriodMs);
  EXPECT_EQ(Adds, 4u);
  EXPECT_TRUE(TrayIconPresent());
  EXPECT_EQ(os.ActiveTimerCount(), 0);
  os.Advance(60000);
  EXPECT_EQ(Adds, 4u);
}

TEST_F(TrayPresenceTest, RetriesStopAfterAFewTries) {
  StartTrayPresence(ScriptedAdd);  // the shell never answers
  os.Advance(600000);
  EXPECT_EQ(Adds, static_cast<size_t>(1 + kTrayAddRetries));
  EXPECT_FALSE(TrayIconPresent());
  EXPECT_EQ(os.ActiveTimerCount(), 0);
}

TEST_F(TrayPresenceTest, TaskbarCreatedAddsTheIconAgainWithFreshRetries) {
  Answers = {true, true};
  StartTrayPresence(ScriptedAdd);
  OnTaskbarCreated();  // the shell restarted: its icons are gone
  EXPECT_EQ(Adds, 2u);
  EXPECT_TRUE(TrayIconPresent());

  // A new shell too busy to answer at first: retried as at start-up, with
  // the full number of retries even after the earlier ones were spent.
  Answers = {true, true, false, false, false, false, false, false, false, true};
  OnTaskbarCreated();
  EXPECT_FALSE(TrayIconPresent());
  os.Advance(kTrayAddRetries * kTrayRetryPeriodMs);
  EXPECT_EQ(Adds, static_cast<size_t>(3 + kTrayAddRetries));
  EXPECT_EQ(os.ActiveTimerCount(), 0);
  OnTaskbarCreated();
  os.Advance(kTrayRetryPeriodMs);
  EXPECT_EQ(Adds, static_cast<size_t>(5 + kTrayAddRetries));
  EXPECT_TRUE(TrayIconPresent());
}

TEST_F(TrayPresenceTest, NothingIsAddedOnceTheWindowIsGone) {
  StartTrayPresence(ScriptedAdd);
  EXPECT_EQ(os.ActiveTimerCount(), 1);
  StopTrayPresence();
  EXPECT_EQ(os.ActiveTimerCount(), 0);
  OnTaskbarCreated();
  os.Advance(60000);
  EXPECT_EQ(Adds, 1u);
  EXPECT_FALSE(TrayIconPresent());
}

}  // namespace
}  // namespace ql
