/*
 * Checks that a digit key accepts the popup row of that number, and when it is typed as an
 * ordinary character instead. Each test sets its options, types a prefix and steps the clock past
 * the popup's delay and usually past a short read guard, then compares the key's outcome, the keys
 * sent and the word left. The later tests use a longer word list to check the row count, the
 * popup's size and the numbers drawn in the rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handler_fixture.h"
#include "popup/placement.h"

namespace ql {
namespace {

using test::HandlerFixture;
using test::Key;
using test::KeyOf;

constexpr KeyOutcome kPass = KeyOutcome::kPassOn;
constexpr KeyOutcome kSwallow = KeyOutcome::kSwallow;

constexpr Key kNumpad2{0x62, 0x50};
constexpr Key kShift{160, 0x2A};
constexpr Key kCtrl{162, 0x1D};

// "bec" offers because, become, beckon.
TEST(ChooseByNumberTest, DigitsOneToNAcceptTheirItemWhileThePopupShows) {
  struct Case {
    const char* name;
    int32_t setting;
    bool popupRead;  // the popup shown and read; else never shown
    Key key;
    Key held;        // {0, 0}: nothing held
    KeyOutcome outcome;
    const char16_t* typed;
    const char16_t* word;  // after the key
  } cases[] = {
      {"1 takes the first", 1, true, KeyOf('1'), {}, kSwallow, u"A ^A U ^U S ^S E ^E", u""},
      {"2 takes the second", 1, true, KeyOf('2'), {}, kSwallow, u"O ^O M ^M E ^E", u""},
      {"3 takes the last", 1, true, KeyOf('3'), {}, kSwallow, u"K ^K O ^O N ^N", u""},
      {"the keypad's 2 too", 1, true, kNumpad2, {}, kSwallow, u"O ^O M ^M E ^E", u""},
      {"4 beyond the items is typed", 1, true, KeyOf('4'), {}, kPass, u"", u"bec4"},
      {"0 is typed", 1, true, KeyOf('0'), {}, kPass, u"", u"bec0"},
      {"without a popup it is typed", 1, false, KeyOf('1'), {}, kPass, u"", u"bec1"},
      {"with the option off it is typed", 0, true, KeyOf('1'), {}, kPass, u"", u"bec1"},
      {"Ctrl+1 is the application's", 1, true, KeyOf('1'), kCtrl, kPass, u"", u"bec1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandlerFixture f;
    Settings().SetInt(u"NumberKeysSelect", c.setting);
    f.Type("bec");
    if (c.popupRead) {
      f.os.Advance(300);
      ASSERT_EQ(f.popup.ItemCount(), 3);
      // The popup is up after 300 ms, and a digit counts as a choice only once it has been visible
      // for more than 200 ms. Hence 201 here, while the next test stops at 200 and has its digit
      // typed.
      f.os.Advance(201);
    }
    if (c.held.vk != 0) f.Press(c.held);
    // Drops the keys recorded so far, so that the comparison below sees only what the digit sends.
    f.TakeTyped();
    EXPECT_EQ(f.Tap(c.key), c.outcome);
    EXPECT_EQ(f.TakeTyped(), c.typed);
    EXPECT_EQ(f.Word(), c.word);
    if (c.outcome == kSwallow) {
      EXPECT_EQ(f.popup.IsVisible(), 0);
    }
  }
}

TEST(ChooseByNumberTest, ADigitRightAfterThePopupAppearedIsTypedAndShiftGivesItsSymbol) {
  HandlerFixture f;
  Settings().SetInt(u"NumberKeysSelect", 1);
  f.Type("bec");
  f.os.Advance(300);
  f.os.Advance(200);  // within the read guard
  EXPECT_EQ(f.Tap(KeyOf('2')), kPass);
  EXPECT_EQ(f.Word(), u"bec2");

  f.Tap(test::kRight);
  f.Type("bec");
  f.os.Advance(501);
  f.Press(kShift);  // Shift ends the word and the popup hides: "@" follows
  EXPECT_EQ(f.Tap(KeyOf('2')), kPass);
  EXPECT_TRUE(f.TakeTyped().empty());
}

// Digit 2 turns "bec" into "become" by sending "ome", with no blank after it. The undo therefore
// sends three Backspaces and nothing else, and "bec" is the current word again.
TEST(ChooseByNumberTest, ANumberAcceptIsTakenBackByBackspace) {
  HandlerFixture f;
  Settings().SetInt(u"NumberKeysSelect", 1);
  f.TypeAndRead("bec");
  f.Tap(KeyOf('2'));
  f.TakeTyped();
  EXPECT_EQ(f.Tap(test::kBackspace), kSwallow);
  EXPECT_EQ(f.TakeTyped(), u"v8 ^v8 v8 ^v8 v8 ^v8");
  EXPECT_EQ(f.Word(), u"bec");
}

// The frequencies fall from first to last, so the word at index i is expected in row i. Eleven
// words are more than the largest row count of nine, so the list never limits the rows.
const std::vector<test::Word>& ElevenCoWords() {
  static const std::vector<test::Word> words = {
      {u"coat", 110},  {u"cobalt", 100}, {u"code", 90},   {u"coffee", 80}, {u"coin", 70},  {u"cold", 60},
      {u"colour", 50}, {u"come", 40},    {u"comet", 30},  {u"common", 20}, {u"cook", 10},
  };
  return words;
}

TEST(ChooseByNumberTest, SuggestionCountSetsTheRowsAndTheHeightClampedToOneToNine) {
  struct Case {
    int32_t setting;  // -1: not set
    // Unset gives 3 rows, 0 and -4 are raised to 1, and 10 and 1000 are cut to 9. As -1 marks the
    // unset case, -4 stands for the negative values.
    int32_t rows;
  } cases[] = {{-1, 3}, {1, 1}, {5, 5}, {9, 9}, {0, 1}, {-4, 1}, {10, 9}, {1000, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    HandlerFixture f(0, ElevenCoWords());
    Settings().SetInt(u"ShowCondition", 1004);
    if (c.setting != -1) Settings().SetInt(u"SuggestionCount", c.setting);
    f.Type("co");
    f.os.Advance(300);
    ASSERT_EQ(f.popup.IsVisible(), 1);
    ASSERT_EQ(f.popup.ItemCount(), c.rows);
    EXPECT_EQ(f.Slot(c.rows - 1), ElevenCoWords()[c.rows - 1].text) << "most frequent first";
    const PopupSize size = SizeForItems(f.popup.ItemWidth(), 23, c.rows, 7);
    EXPECT_EQ(f.window.movedHeight, size.height);
  }
}

TEST(ChooseByNumberTest, TheNinthItemIsChosenByNineAndTheRowsShowTheirNumbers) {
  HandlerFixture f(0, ElevenCoWords());
  Settings().SetInt(u"ShowCondition", 1004);
  Settings().SetInt(u"SuggestionCount", 9);
  Settings().SetInt(u"NumberKeysSelect", 1);
  f.Type("co");
  f.os.Advance(501);
  EXPECT_TRUE(f.popup.Numbered());
  // The longest of the nine words have six letters. With the number and the blanks around it, " 1
  // cobalt " has ten characters, so the expected width is 100.
  EXPECT_EQ(f.popup.ItemWidth(), 10 * static_cast<int32_t>(std::u16string(u" 1 cobalt ").size()));
  f.TakeTyped();
  EXPECT_EQ(f.Tap(KeyOf('9')), kSwallow);
  // The ninth word is "comet"; "co" is already typed, so only "met" is sent.
  EXPECT_EQ(f.TakeTyped(), u"M ^M E ^E T ^T");

  Settings().SetInt(u"NumberKeysSelect", 0);
  f.Type("co");
  EXPECT_FALSE(f.popup.Numbered());
}

}  // namespace
}  // namespace ql
