#include <gtest/gtest.h>

#include <string>

#include "dictionary/context_table.h"
#include "dictionary/dictionary_switch.h"
#include "shell/settings_dialog_state.h"
#include "store/settings.h"
#include "support/fake_platform.h"
#include "support/one_word_model.h"

namespace ql {
namespace {

class SettingsDialogStateTest : public ::testing::Test {
 protected:
  void SetUp() override { Settings().LoadFile(u"missing.dat"); }
  void TearDown() override { Settings().LoadFile(u"missing.dat"); }
  test::FakePlatform os;
};

TEST_F(SettingsDialogStateTest, OpensWithTheDefaultsOfEveryKey) {
  SettingsDialogState state;
  ReadSettingsDialogState(&state);
  EXPECT_EQ(state.showCondition, 1003);
  EXPECT_TRUE(state.enterSelect);
  EXPECT_TRUE(state.spaceSelect);
  EXPECT_FALSE(state.tabSelect);
  EXPECT_TRUE(state.followCursor);
  EXPECT_FALSE(state.filterWindows);
  EXPECT_FALSE(state.filterProcesses);
  EXPECT_EQ(std::u16string(state.windowNames), u"_window1;_window2");
  EXPECT_EQ(std::u16string(state.processNames), u"_proc1.exe;_proc2.exe");
  EXPECT_EQ(state.dictionary, 1015);
  EXPECT_TRUE(state.matchWithoutDiacritics);  // on by default
  EXPECT_FALSE(state.suggestByContext);
  EXPECT_TRUE(state.matchDarkMode);  // on by default
  EXPECT_TRUE(state.contextTableMissing);  // no table was loaded
  EXPECT_FALSE(state.predictNextWord);
  EXPECT_FALSE(state.followKeyboardLanguage);
  EXPECT_FALSE(state.numberKeysSelect);
  EXPECT_EQ(state.suggestionCount, 3);
}

TEST_F(SettingsDialogStateTest, TheNumberOfSuggestionsShowsOutOfRangeValuesAsTheNearestAndOkStoresOneToNine) {
  const std::pair<int32_t, int32_t> shown[] = {{1, 1}, {9, 9}, {5, 5}, {0, 1}, {-3, 1}, {10, 9}, {70000, 9}};
  for (const auto& [stored, count] : shown) {
    Settings().SetInt(u"SuggestionCount", stored);
    SettingsDialogState state;
    ReadSettingsDialogState(&state);
    EXPECT_EQ(state.suggestionCount, count) << stored;
  }
  SettingsDialogState state;
  ReadSettingsDialogState(&state);
  state.suggestionCount = 7;
  state.numberKeysSelect = true;
  state.predictNextWord = true;
  StoreSettingsDialogState(state);
  EXPECT_EQ(Settings().GetInt(u"SuggestionCount", -1), 7);
  EXPECT_EQ(Settings().GetInt(u"NumberKeysSelect", -1), 1);
  EXPECT_EQ(Settings().GetInt(u"PredictNextWord", -1), 1);
  state.suggestionCount = 0;  // nothing chosen in the list
  StoreSettingsDialogState(state);
  EXPECT_EQ(Settings().GetInt(u"SuggestionCount", -1), 7);
}

TEST_F(SettingsDialogStateTest, TheNoteAboutTheContextTableFollowsWhetherTheLanguageModelLoaded) {
  os.SetFile(u"C:\\Quillo\\en_lm.bin", test::OneWordModel());
  LoadLanguageModels();
  SettingsDialogState state;
  ReadSettingsDialogState(&state);
  EXPECT_FALSE(state.contextTableMissing);
  std::vector<uint8_t> damaged = test::OneWordModel();
  damaged.pop_back();
  os.SetFile(u"C:\\Quillo\\en_lm.bin", damaged);
  LoadLanguageModels();
  ReadSettingsDialogState(&state);
  EXPECT_TRUE(state.contextTableMissing);
  FreeLanguageModels();
}

// A box shows what is in effect: every value but 0 switches an option on
// where it is used, except the two filters, which only 1 switches on.
TEST_F(SettingsDialogStateTest, TicksCheckBoxesExactlyWhenTheOptionIsInEffect) {
  const struct {
    int32_t value;
    bool ticked;
    bool filterTicked;
  } values[] = {{0, false, false}, {1, true, true}, {2, true, false}, {3, true, false}, {-1, true, false}};
  for (const auto& v : values) {
    for (const Char* key : {u"EnterSelect", u"SpaceSelect", u"TabSelect", u"FollowCursor", u"FilterWindows",
                            u"FilterProcesses", u"MatchWithoutDiacritics", u"SuggestByContext", u"NumberKeysSelect",
                            u"PredictNextWord", u"FollowKeyboardLanguage", u"MatchDarkMode"}) {
      Settings().SetInt(key, v.value);
    }
    SettingsDialogState state;
    ReadSettingsDialogState(&state);
    for (bool box : {state.enterSelect, state.spaceSelect, state.tabSelect, state.followCursor,
                     state.matchWithoutDiacritics, state.suggestByContext, state.numberKeysSelect,
                     state.predictNextWord, state.followKeyboardLanguage, state.matchDarkMode}) {
      EXPECT_EQ(box, v.ticked) << v.value;
    }
    EXPECT_EQ(state.filterWindows, v.filterTicked) << v.value;
    EXPECT_EQ(state.filterProcesses, v.filterTicked) << v.value;
  }
}

TEST_F(SettingsDialogStateTest, ValuesOutsideARadioGroupTickNothingAndOkKeepsThem) {
  const std::pair<int32_t, int32_t> conditions[] = {
      {1002, 1002}, {1003, 1003}, {1004, 1004}, {1005, 1005}, {1001, 0}, {1006, 0}, {3, 0}, {0, 0}};
  for (const auto& [stored, ticked] : conditions) {
    Settings().SetInt(u"ShowCondition", stored);
    SettingsDialogState state;
    ReadSettingsDialogState(&state);
    EXPECT_EQ(state.showCondition, ticked) << stored;
    StoreSettingsDialogState(state);
    EXPECT_EQ(Settings().GetInt(u"ShowCondition", -1), stored);
  }
  const std::pair<int32_t, int32_t> languages[] = {{9, 1015},    {24, 1017}, {7, 10130}, {12, 10131},
                                                   {16, 10132}, {0, 0},     {17, 0},    {1031, 0}};
  for (const auto& [stored, ticked] : languages) {
    Settings().SetInt(u"Language", stored);
    SettingsDialogState state;
    ReadSettingsDialogState(&state);
    EXPECT_EQ(state.dictionary, ticked) << stored;
    StoreSettingsDialogState(state);
    EXPECT_EQ(Settings().GetInt(u"Language", -1), stored);
  }
}

TEST_F(SettingsDialogStateTest, OkStoresEveryControlIncludingListsOfFiltersThatAreOff) {
  SettingsDialogState state;
  state.showCondition = 1002;
  state.enterSelect = false;
  state.spaceSelect = true;
  state.tabSelect = true;
  state.followCursor = false;
  state.filterWindows = false;
  state.filterProcesses = true;
  StrCopy(state.windowNames, kNameListUnits, u"Editor;Terminal");
  StrCopy(state.processNames, kNameListUnits, u"");
  state.dictionary = 1017;
  state.followKeyboardLanguage = true;
  state.matchWithoutDiacritics = false;
  state.suggestByContext = true;
  state.matchDarkMode = false;
  StoreSettingsDialogState(state);

  const PropertiesBag& s = Settings();
  EXPECT_EQ(s.GetInt(u"ShowCondition", -1), 1002);
  EXPECT_EQ(s.GetInt(u"EnterSelect", -1), 0);
  EXPECT_EQ(s.GetInt(u"SpaceSelect", -1), 1);
  EXPECT_EQ(s.GetInt(u"TabSelect", -1), 1);
  EXPECT_EQ(s.GetInt(u"FollowCursor", -1), 0);
  EXPECT_EQ(s.GetInt(u"FilterWindows", -1), 0);
  EXPECT_EQ(s.GetInt(u"FilterProcesses", -1), 1);
  Char text[kPropertyTextUnits];
  EXPECT_EQ(std::u16string(s.GetText(u"WindowNames", u"?", text)), u"Editor;Terminal");
  EXPECT_EQ(std::u16string(s.GetText(u"ProcessNames", u"?", text)), u"");
  EXPECT_EQ(s.GetInt(u"Language", -1), 24);
  EXPECT_EQ(s.GetInt(u"FollowKeyboardLanguage", -1), 1);
  EXPECT_EQ(s.GetInt(u"MatchWithoutDiacritics", -1), 0);
  EXPECT_EQ(s.GetInt(u"SuggestByContext", -1), 1);
  EXPECT_EQ(s.GetInt(u"MatchDarkMode", -1), 0);

  SettingsDialogState again;
  ReadSettingsDialogState(&again);
  EXPECT_EQ(again.showCondition, 1002);
  EXPECT_TRUE(again.filterProcesses);
  EXPECT_EQ(std::u16string(again.windowNames), u"Editor;Terminal");
  EXPECT_EQ(again.dictionary, 1017);
  EXPECT_TRUE(again.followKeyboardLanguage);
  for (int32_t radio : {10130, 10131, 10132}) {
    again.dictionary = radio;
    StoreSettingsDialogState(again);
    ReadSettingsDialogState(&again);
    EXPECT_EQ(again.dictionary, radio);
  }
  EXPECT_EQ(s.GetInt(u"Language", -1), 16);
}

TEST_F(SettingsDialogStateTest, ADictionaryWhoseListCannotBeUsedHasNoRadioAndEnglishShowsForIt) {
  std::vector<uint8_t> header = {2, 1, 0, 0, 0, 0, 0, 0};  // version 258, no words
  os.SetFile(u"C:\\Quillo\\fr.bin", header);
  ProbeDictionaryLanguages();  // no de.bin, no it.bin
  Settings().SetInt(u"Language", 7);
  SettingsDialogState state;
  ReadSettingsDialogState(&state);
  const bool offered[] = {true, true, false, true, false};
  for (int i = 0; i < kDictionaryLanguageCount; ++i) EXPECT_EQ(state.dictionaryOffered[i], offered[i]) << i;
  EXPECT_EQ(state.dictionary, 1015);
  Settings().SetInt(u"Language", 12);
  ReadSettingsDialogState(&state);
  EXPECT_EQ(state.dictionary, 10131);

  os.SetFile(u"C:\\Quillo\\de.bin", header);
  os.SetFile(u"C:\\Quillo\\it.bin", header);
  ProbeDictionaryLanguages();
}

TEST(QuickHelp, EveryControlHasItsTextAndEverythingElseTheGeneralOne) {
  const std::pair<int32_t, int32_t> table[] = {
      {1003, 10015}, {1004, 10016}, {1005, 10017}, {1002, 10018}, {1006, 10030}, {1007, 10028},
      {1009, 10026}, {1008, 10029}, {1010, 10027}, {1012, 10033}, {1013, 10032}, {1014, 10031},
      {1015, 10023}, {1017, 10022}, {1, 10019},    {2, 10020},    {1018, 10025}, {10050, 10051},
      {10070, 10072}, {10071, 10024}, {10150, 10151}, {10152, 10153}, {10154, 10155}, {10156, 10155},
      {10130, 10133}, {10131, 10134}, {10132, 10135}, {10139, 10140},
      {10237, 10238},
      // Group boxes, the quick-help box itself, the dialog, nothing under the pointer.
      {1039, 10024}, {1040, 10024}, {1037, 10024}, {1038, 10024}, {1036, 10024}, {1023, 10024},
      {0, 10024},    {-2, 10024},   {-1, 10024},   {1011, 10024}, {1016, 10024}, {65535, 10024},
  };
  for (const auto& [control, text] : table) EXPECT_EQ(QuickHelpTextId(control), text) << control;
}

TEST(UserGuide, AddressNamesVersionSourceAndSection) {
  Char address[kHelpAddressUnits];
  // The section goes in twice: as the src parameter and as the fragment that the browser scrolls
  // to. Without a section, src is "help" and there is no fragment.
  FormatUserGuideAddress(address, kHelpAddressUnits, u"customize_dialog");
  EXPECT_EQ(std::u16string(address), std::u16string(kProductWebSite) +
                                         u"user_guide.php?ver=1_38&src=customize_dialog#customize_dialog");
  FormatUserGuideAddress(address, kHelpAddressUnits, nullptr);
  EXPECT_EQ(std::u16string(address), std::u16string(kProductWebSite) + u"user_guide.php?ver=1_38&src=help");
  // The page name is appended directly, so the base address has to end with a slash.
  EXPECT_EQ(kProductWebSite[StrLen(kProductWebSite) - 1], u'/');
  EXPECT_TRUE(StartsWith(kProductWebSite, u"https://"));
}

}  // namespace
}  // namespace ql
