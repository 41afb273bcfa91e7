#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/menu_commands.h"
#include "store/settings.h"
#include "support/fake_platform.h"

namespace ql {
namespace {

// Every action records its name, and what ApplicationEnabled held when it
// ran, so the order of checking and storing shows.
std::vector<std::string> calls;
// Stands in for the presence of the start-up entry. Tests set it themselves, because the recorded
// create and remove operations do not change it.
bool runValuePresent = false;

// An absent key reads as 1, which is why commands that never touch this setting still record
// "enabled=1".
std::string EnabledNow() { return std::to_string(Settings().GetInt(u"ApplicationEnabled", 1)); }

ShellActions RecordingActions() {
  ShellActions a;
  a.applySettings = [] { calls.push_back("apply enabled=" + EnabledNow()); };
  a.isStartWithWindowsOn = [] { return runValuePresent; };
  a.createStartWithWindows = [] { calls.push_back("create run value"); };
  a.removeStartWithWindows = [] { calls.push_back("remove run value"); };
  a.showAboutBox = [] { calls.push_back("about"); };
  a.endProgram = [] { calls.push_back("end"); };
  a.showSettingsDialog = [] { calls.push_back("settings dialog"); };
  a.openUserGuide = [] { calls.push_back("user guide"); };
  a.showAddWordDialog = [] { calls.push_back("add word"); };
  a.showWordsDialog = [] { calls.push_back("words window"); };
  a.showExpanderConfig = [] { calls.push_back("expander"); };
  return a;
}

class MenuCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loading a file that does not exist leaves Settings empty, which the tests that count entries
    // rely on.
    Settings().LoadFile(u"missing.dat");
    calls.clear();
    runValuePresent = false;
  }
  void TearDown() override { Settings().LoadFile(u"missing.dat"); }
  test::FakePlatform os;
  ShellActions actions = RecordingActions();
};

TEST_F(MenuCommandTest, SwitchingOnAndOffStoresAndApplies) {
  // The key is absent and so counts as on, which makes the first toggle store 0.
  EXPECT_TRUE(RunMenuCommand(20101, actions));
  EXPECT_EQ(Settings().GetInt(u"ApplicationEnabled", -1), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"apply enabled=0"}));

  calls.clear();
  EXPECT_TRUE(RunMenuCommand(20101, actions));
  EXPECT_EQ(Settings().GetInt(u"ApplicationEnabled", -1), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"apply enabled=1"}));

  // Any value other than 0 counts as on.
  Settings().SetInt(u"ApplicationEnabled", 5);
  calls.clear();
  RunMenuCommand(20101, actions);
  EXPECT_EQ(Settings().GetInt(u"ApplicationEnabled", -1), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"apply enabled=0"}));
}

TEST_F(MenuCommandTest, StoresTheChosenValueAndAppliesIt) {
  struct Case {
    int32_t command;
    const Char* key;
    int32_t before;  // stored first; -1000 leaves the key absent
    int32_t after;
  } cases[] = {
      {20102, u"Language", 24, 9},       {20103, u"Language", 9, 24},
      {20102, u"Language", 9, 9},        // the checked language again: stored and applied anyway
      {20180, u"Language", 9, 7},        {20181, u"Language", 7, 12},   {20182, u"Language", -1000, 16},
      {20106, u"LearnModeOn", -1000, 1}, {20106, u"LearnModeOn", 1, 0}, {20106, u"LearnModeOn", 2, 0},
      {20170, u"SuggestByContext", -1000, 1}, {20170, u"SuggestByContext", 1, 0},
      {20190, u"PredictNextWord", -1000, 1},  {20190, u"PredictNextWord", 1, 0},
      {20109, u"PopupFontSize", 3, 1},   {20110, u"PopupFontSize", 3, 2},
      {20111, u"PopupFontSize", 9, 3},   {20112, u"PopupFontSize", 3, 4},
      {55000, u"GuiLanguage", 1, 0},     {55004, u"GuiLanguage", 1, 4}, {55030, u"GuiLanguage", 1, 30},
  };
  for (const Case& c : cases) {
    Settings().LoadFile(u"missing.dat");
    if (c.before != -1000) Settings().SetInt(c.key, c.before);
    calls.clear();
    EXPECT_TRUE(RunMenuCommand(c.command, actions)) << c.command;
    EXPECT_EQ(Settings().GetInt(c.key, -1), c.after) << c.command;
    EXPECT_EQ(calls, (std::vector<std::string>{"apply enabled=1"})) << c.command;
  }
}

TEST_F(MenuCommandTest, DelayItemsStoreTheirExactValueWithoutApplying) {
  // No delay item produces 250, so the first command must really overwrite it.
  Settings().SetInt(u"PopupWaitTime", 250);
  for (int32_t command = 20113; command <= 20118; ++command) {
    EXPECT_TRUE(RunMenuCommand(command, actions));
    // Gives 200 for command 20113 and rises by 100 per item to 700 for 20118.
    EXPECT_EQ(Settings().GetInt(u"PopupWaitTime", -1), (command - 20111) * 100);
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(MenuCommandTest, StartWithWindowsFlipsTheRunValue) {
  // The direction comes from isStartWithWindowsOn at the time of the call and not from a stored
  // setting; the entry count below confirms that nothing goes into Settings.
  RunMenuCommand(20107, actions);
  runValuePresent = true;
  RunMenuCommand(20107, actions);
  EXPECT_EQ(calls, (std::vector<std::string>{"create run value", "remove run value"}));
  EXPECT_EQ(Settings().IntEntryCount(), 0);
}

TEST_F(MenuCommandTest, DialogAndProgramCommandsOnlyOpenWhatTheyName) {
  const std::pair<int32_t, std::string> cases[] = {
      {104, "about"},      {105, "end"},      {20104, "settings dialog"}, {20105, "user guide"},
      {20108, "add word"}, {20119, "expander"}, {20200, "words window"},
  };
  for (const auto& [command, call] : cases) {
    calls.clear();
    EXPECT_TRUE(RunMenuCommand(command, actions));
    EXPECT_EQ(calls, std::vector<std::string>{call}) << command;
  }
  EXPECT_EQ(Settings().IntEntryCount(), 0);
  EXPECT_EQ(Settings().TextEntryCount(), 0);
}

TEST_F(MenuCommandTest, UnknownCommandsAreIgnored) {
  // Mostly the direct neighbours of the valid numbers, such as 103 and 106 around 104 and 105, or
  // 54999 and 55031 around the language range, so that a range check off by one is noticed.
  for (int32_t command : {0, 1, 2, 103, 106, 20100, 20120, 54999, 55031, 65535}) {
    EXPECT_FALSE(RunMenuCommand(command, actions)) << command;
  }
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Settings().IntEntryCount(), 0);
}

TEST_F(MenuCommandTest, MissingOperationsDoNothingButTheSettingIsStillStored) {
  ShellActions none;
  for (int32_t command : {104, 105, 20101, 20104, 20105, 20107, 20108, 20119, 20200}) RunMenuCommand(command, none);
  EXPECT_EQ(Settings().GetInt(u"ApplicationEnabled", -1), 0);
  EXPECT_EQ(Settings().IntEntryCount(), 1);
}

}  // namespace
}  // namespace ql
