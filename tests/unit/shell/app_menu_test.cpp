#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/app_menu.h"
#include "store/settings.h"
#include "support/fake_platform.h"

namespace ql {
namespace {

// One line per entry: kind, command, text and check mark, indented inside
// its submenu, so a whole menu compares as one list.
std::vector<std::string> Describe(const AppMenu& menu) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < menu.count; ++i) {
    const MenuEntry& e = menu.entries[i];
    std::string line = e.parent >= 0 ? "  " : "";
    // A parent that is not a submenu puts this mark into the line, so the comparison with the
    // expected list fails visibly.
    if (e.parent >= 0 && menu.entries[e.parent].kind != MenuEntryKind::kSubmenu) line += "BAD PARENT ";
    if (e.kind == MenuEntryKind::kSeparator) {
      lines.push_back(line + "---");
      continue;
    }
    line += e.kind == MenuEntryKind::kSubmenu ? "sub " : std::to_string(e.command) + " ";
    // An entry shows either its literal text, in quotes, or the id of a text, after a hash sign.
    if (e.literal != nullptr) {
      line += '"';
      // Narrowing each unit to one char is enough for the plain ASCII names used here.
      for (const Char* p = e.literal; *p != 0; ++p) line += static_cast<char>(*p);
      line += '"';
    } else {
      line += "#" + std::to_string(e.textId);
    }
    if (e.checked) line += " [x]";
    lines.push_back(line);
  }
  return lines;
}

MenuState FivePacks() {
  MenuState state;
  static const Char* names[] = {u"Romana", u"English", u"Italiano", u"Deutsch", u"Francais"};
  state.packCount = 5;
  for (int i = 0; i < 5; ++i) state.packNames[i] = names[i];
  return state;
}

TEST(ApplicationMenu, HoldsEveryItemInOrderForTheDefaultState) {
  AppMenu menu;
  BuildApplicationMenu(FivePacks(), &menu);
  const std::vector<std::string> expected = {
      "20101 #10006",
      "---",
      "sub #10043",
      "  20102 #10042 [x]",
      "  20103 #10041",
      "  20180 #10136",
      "  20181 #10137",
      "  20182 #10138",
      "---",
      "sub #10040",
      "  55000 \"Romana\"",
      "  55001 \"English\" [x]",
      "  55002 \"Italiano\"",
      "  55003 \"Deutsch\"",
      "  55004 \"Francais\"",
      "---",
      "20106 #10008",
      "20170 #10073",
      "20190 #10157",
      "---",
      "20107 #20107",
      "20108 #20108",
      "20200 #10170",
      "20104 #20104",
      "20119 #10100",
      "---",
      "sub #10046",
      "  20109 #20109",
      "  20110 #20110",
      "  20111 #20111 [x]",
      "  20112 #20112",
      "sub #10101",
      "  20113 #10102",
      "  20114 #10103 [x]",
      "  20115 #10104",
      "  20116 #10105",
      "  20117 #10106",
      "  20118 #10107",
      "---",
      "20105 #20105",
      "---",
      "104 #104",
      "105 #105",
  };
  EXPECT_EQ(Describe(menu), expected);
}

TEST(ApplicationMenu, ShowsTheOtherStateOfEverySwitchAndChecksTheChosenValues) {
  MenuState state = FivePacks();
  state.applicationEnabled = 0;
  state.learnModeOn = 1;
  state.suggestByContext = 1;
  state.predictNextWord = 1;
  state.dictionaryLanguage = 24;
  state.currentGuiLanguage = 3;
  state.startWithWindows = true;
  state.popupFontSize = 1;
  state.popupWaitTime = 700;
  AppMenu menu;
  BuildApplicationMenu(state, &menu);
  std::vector<std::string> lines = Describe(menu);
  EXPECT_EQ(lines[0], "20101 #10007");
  EXPECT_EQ(lines[3], "  20102 #10042");
  EXPECT_EQ(lines[4], "  20103 #10041 [x]");
  EXPECT_EQ(lines[11], "  55001 \"English\"");
  EXPECT_EQ(lines[13], "  55003 \"Deutsch\" [x]");
  EXPECT_EQ(lines[16], "20106 #10009");
  EXPECT_EQ(lines[17], "20170 #10073 [x]");
  EXPECT_EQ(lines[18], "20190 #10157 [x]");
  EXPECT_EQ(lines[20], "20107 #20107 [x]");
  EXPECT_EQ(lines[27], "  20109 #20109 [x]");
  EXPECT_EQ(lines[29], "  20111 #20111");
  EXPECT_EQ(lines[37], "  20118 #10107 [x]");
}

TEST(ApplicationMenu, ValuesOutsideTheMenusSetsCheckNothing) {
  struct Case {
    int32_t dictionary, gui, fontSize, waitTime;
  } cases[] = {{7, -1, 0, 250}, {12, 5, 5, 0}, {0, 99, -3, 800}, {9, 1, 3, 199}, {17, 2, 2, 300}, {1031, 0, 1, 200}};
  for (const Case& c : cases) {
    MenuState state = FivePacks();
    state.dictionaryLanguage = c.dictionary;
    state.currentGuiLanguage = c.gui;
    state.popupFontSize = c.fontSize;
    state.popupWaitTime = c.waitTime;
    AppMenu menu;
    BuildApplicationMenu(state, &menu);
    int checked = 0;
    for (int32_t i = 0; i < menu.count; ++i) checked += menu.entries[i].checked ? 1 : 0;
    const bool dictionary = c.dictionary == 9 || c.dictionary == 24 || c.dictionary == 7 || c.dictionary == 12 ||
                            c.dictionary == 16;
    int expected = dictionary + (c.gui >= 0 && c.gui < 5) +
                   (c.fontSize >= 1 && c.fontSize <= 4) + (c.waitTime % 100 == 0 && c.waitTime >= 200 && c.waitTime <= 700);
    EXPECT_EQ(checked, expected) << c.dictionary << " " << c.gui << " " << c.fontSize << " " << c.waitTime;
  }
}

TEST(ApplicationMenu, LeavesOutTheDictionariesWhoseListCannotBeUsedAndChecksTheOneInUse) {
  struct Case {
    bool offered[kDictionaryLanguageCount];
    int32_t inUse;
    std::vector<std::string> items;
  } cases[] = {
      {{true, true, true, true, true}, 16,
       {"  20102 #10042", "  20103 #10041", "  20180 #10136", "  20181 #10137", "  20182 #10138 [x]"}},
      {{true, true, false, true, false}, 12, {"  20102 #10042", "  20103 #10041", "  20181 #10137 [x]"}},
      {{true, true, false, false, false}, 9, {"  20102 #10042 [x]", "  20103 #10041"}},
  };
  for (const Case& c : cases) {
    MenuState state = FivePacks();
    for (int i = 0; i < kDictionaryLanguageCount; ++i) state.dictionaryOffered[i] = c.offered[i];
    state.dictionaryLanguage = c.inUse;
    AppMenu menu;
    BuildApplicationMenu(state, &menu);
    const std::vector<std::string> lines = Describe(menu);
    ASSERT_EQ(lines[2], "sub #10043");
    const std::vector<std::string> items(lines.begin() + 3, lines.begin() + 3 + static_cast<long>(c.items.size()));
    EXPECT_EQ(items, c.items) << c.inUse;
    EXPECT_EQ(lines[3 + c.items.size()], "---") << c.inUse;
  }
}

// Commands 55000 to 55030 leave room for 31 packs, so a count of 40 must be cut to 31, with 55030
// as the last command. With no packs there is no such item and no last command to compare.
TEST(ApplicationMenu, OffersOneItemPerLoadedPackUpToTheLastCommand) {
  for (int32_t packs : {0, 1, 31, 40}) {
    MenuState state;
    static const Char* name = u"Pack";
    state.packCount = packs;
    for (int32_t i = 0; i < kMaxGuiLanguageItems; ++i) state.packNames[i] = name;
    AppMenu menu;
    BuildApplicationMenu(state, &menu);
    int32_t items = 0, last = 0;
    for (int32_t i = 0; i < menu.count; ++i) {
      if (menu.entries[i].command >= 55000 && menu.entries[i].command <= 55030) {
        ++items;
        last = menu.entries[i].command;
      }
    }
    int32_t offered = packs < 31 ? packs : 31;
    EXPECT_EQ(items, offered);
    if (offered > 0) {
      EXPECT_EQ(last, 55000 + offered - 1);
    }
    EXPECT_EQ(menu.entries[menu.count - 1].command, 105) << packs;  // nothing pushed off the end
  }
}

TEST(ApplicationMenu, ReadsItsSwitchesFromSettingsWithTheirDefaults) {
  test::FakePlatform os;
  Settings().LoadFile(u"missing.dat");
  MenuState state;
  // These values differ from the defaults expected below, so a field that ReadMenuSettings left
  // alone would show.
  state.applicationEnabled = 7;
  state.popupWaitTime = 1;
  state.suggestByContext = 5;
  ReadMenuSettings(&state);
  EXPECT_EQ(state.suggestByContext, 0);
  EXPECT_EQ(state.applicationEnabled, 1);
  EXPECT_EQ(state.learnModeOn, 0);
  EXPECT_EQ(state.popupFontSize, 3);
  EXPECT_EQ(state.popupWaitTime, 300);

  Settings().SetInt(u"ApplicationEnabled", 0);
  Settings().SetInt(u"LearnModeOn", 1);
  Settings().SetInt(u"PopupFontSize", 4);
  // A wait time that no menu item offers is still read back as it is; the menu then checks none of
  // its items.
  Settings().SetInt(u"PopupWaitTime", 250);
  Settings().SetInt(u"SuggestByContext", 1);
  ReadMenuSettings(&state);
  EXPECT_EQ(state.suggestByContext, 1);
  EXPECT_EQ(state.applicationEnabled, 0);
  EXPECT_EQ(state.learnModeOn, 1);
  EXPECT_EQ(state.popupFontSize, 4);
  EXPECT_EQ(state.popupWaitTime, 250);
  // The settings are shared by the whole program, so the values set above are dropped again before
  // other tests run.
  Settings().LoadFile(u"missing.dat");
}

}  // namespace
}  // namespace ql
