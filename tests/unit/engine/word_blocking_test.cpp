// Shift+Delete on the popup blocks the highlighted word.
#include <gtest/gtest.h>

#include <string>

#include "engine/word_blocking.h"
#include "handler_fixture.h"
#include "i18n/language_packs.h"
#include "support/allocation_counter.h"
#include "support/shipped_packs.h"

namespace ql {
namespace {

using namespace test;

constexpr Key kDelete{46, 0x53};
const std::u16string kBlockedPath = u"C:\\Quillo\\en_blocked.txt";

std::u16string FileText(const std::vector<uint8_t>& bytes) {
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) text += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
  return text;
}

void ShiftDelete(HandlerFixture& f, KeyOutcome expected) {
  f.Press(kShift);
  EXPECT_EQ(f.Press(kDelete), expected);
  f.Release(kDelete);
  f.Release(kShift);
}

TEST(WordBlockingTest, ShiftDeleteBlocksTheHighlightedWordAndShowsTheNextOnesAtOnce) {
  HandlerFixture f;
  f.TypeAndRead("the");
  ASSERT_TRUE(f.popup.IsVisible());
  EXPECT_EQ(f.Slot(0), u"the");
  ShiftDelete(f, KeyOutcome::kSwallow);
  EXPECT_TRUE(Dictionary->IsBlocked(u"the"));
  EXPECT_TRUE(f.popup.IsVisible());
  EXPECT_EQ(f.popup.ItemCount(), 2);
  EXPECT_EQ(f.Slot(0), u"then");
  EXPECT_EQ(f.Slot(1), u"there");
  EXPECT_EQ(f.Word(), u"the");  // the word goes on
  // The highlighted item is the one blocked.
  f.Tap(kDown);
  ShiftDelete(f, KeyOutcome::kSwallow);
  EXPECT_TRUE(Dictionary->IsBlocked(u"there"));
  EXPECT_FALSE(Dictionary->IsBlocked(u"then"));
  EXPECT_EQ(f.Slot(0), u"then");
  // The last one: the popup hides.
  ShiftDelete(f, KeyOutcome::kSwallow);
  EXPECT_FALSE(f.popup.IsVisible());
  // Typed by hand, the word still works: nothing is offered, nothing swallowed.
  EXPECT_EQ(f.Tap(kSpace), KeyOutcome::kPassOn);
  EXPECT_EQ(Dictionary->GetFrequency(u"the"), 1000);  // still in the list
}

TEST(WordBlockingTest, DeleteWithoutShiftOrWithoutThePopupBlocksNothing) {
  HandlerFixture f;
  f.TypeAndRead("the");
  EXPECT_EQ(f.Tap(kDelete), KeyOutcome::kPassOn);
  EXPECT_FALSE(Dictionary->IsBlocked(u"the"));
  f.Type("he");  // "he": too short, no popup
  ASSERT_FALSE(f.popup.IsVisible());
  ShiftDelete(f, KeyOutcome::kPassOn);
  EXPECT_EQ(Dictionary->Blocked().Count(), 0);
}

TEST(WordBlockingTest, ShiftOnThePopupEndsTheWordAtTheNextKeyOtherThanDelete) {
  HandlerFixture f;
  f.TypeAndRead("the");
  f.Press(kShift);
  f.Press(kShift);  // the held key repeats
  EXPECT_EQ(f.Word(), u"the");
  EXPECT_TRUE(f.popup.IsVisible());
  f.Tap(KeyOf('w'));  // a capital: the word ends and a new one starts
  f.Release(kShift);
  EXPECT_EQ(f.Word(), u"w");
  EXPECT_FALSE(f.popup.IsVisible());
  // Released without another key: the next key ends the word all the same.
  f.Type("hat");
  f.os.Advance(600);
  ASSERT_TRUE(f.popup.IsVisible());
  f.Tap(kShift);
  EXPECT_EQ(f.Tap(kSpace), KeyOutcome::kPassOn);  // not an accept
  EXPECT_EQ(f.Word(), u"");
  EXPECT_EQ(Dictionary->Blocked().Count(), 0);
}

TEST(WordBlockingTest, TheFileIsWrittenAfterTheKeyNotInsideIt) {
  HandlerFixture f;
  f.TypeAndRead("wha");
  const size_t writesBefore = f.os.files.size();
  ShiftDelete(f, KeyOutcome::kSwallow);
  ShiftDelete(f, KeyOutcome::kSwallow);
  EXPECT_FALSE(f.os.HasFile(kBlockedPath));
  EXPECT_EQ(f.os.files.size(), writesBefore);
  f.os.Advance(300);  // the save timer, from the message loop
  ASSERT_TRUE(f.os.HasFile(kBlockedPath));
  const std::u16string text = FileText(f.os.File(kBlockedPath));
  EXPECT_NE(text.find(u"\r\nwhat\r\nwhatever\r\n"), std::u16string::npos);
  // A new start reads it back: neither word is offered again.
  delete Dictionary;
  Dictionary = new FreqDictionary(9, 0);
  f.Tap(kSpace);
  f.TypeAndRead("wha");
  EXPECT_EQ(f.popup.ItemCount(), 1);
  EXPECT_EQ(f.Slot(0), u"whale");
}

TEST(WordBlockingTest, TypingAndBlockingWithTenThousandBlockedWordsAllocateNothing) {
  HandlerFixture f(1);
  std::vector<uint8_t> bytes = {0xFF, 0xFE};
  auto line = [&bytes](const std::u16string& w) {
    for (char16_t c : w + u"\r\n") {
      bytes.push_back(static_cast<uint8_t>(c));
      bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
  };
  for (int i = 0; i < 10000; ++i) line(u"bx" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"w" +
                                       std::u16string(1, static_cast<char16_t>(0x100 + i / 26)));
  line(u"become");
  f.os.SetFile(kBlockedPath, bytes);
  delete Dictionary;
  Dictionary = new FreqDictionary(9, 1);
  ASSERT_EQ(Dictionary->Blocked().Count(), 10001);
  f.TypeAndRead("be");  // first use of lazily built state
  f.Tap(kEscape);
  f.Tap(kRight);
  const long typing = AllocationsDuring([&f] {
    for (int round = 0; round < 3; ++round) {
      f.TypeAndRead("bec");
      f.Tap(kDown);
      f.Tap(kSpace);  // accepts and learns
      f.Type("whatever");
      f.Tap(kSpace);
    }
  });
  EXPECT_EQ(typing, 0);
  f.Tap(kRight);
  f.TypeAndRead("bec");
  EXPECT_EQ(f.Slot(0), u"because");
  f.Press(kShift);
  const long blocking = AllocationsDuring([&f] { f.Press(kDelete); });
  f.Release(kDelete);
  f.Release(kShift);
  EXPECT_EQ(blocking, 0);
  EXPECT_TRUE(Dictionary->IsBlocked(u"because"));
  EXPECT_EQ(f.Slot(0), u"beckon");
}

// "q" and three letters: a word of no list.
std::u16string SyntheticWord(int32_t i) {
  std::u16string w = u"q";
  for (int k = 0; k < 3; ++k, i /= 26) w += static_cast<char16_t>(u'a' + i % 26);
  return w;
}

TEST(WordBlockingTest, WithTheRoomUsedUpTheHookAllocatesNothingAndTheBlockIsMadeRightAfterIt) {
  HandlerFixture f;
  // Blocks inside the hook with no message loop between them use the room
  // the set keeps free.
  int32_t used = 0;
  while (Dictionary->BlockInRoom(SyntheticWord(used).c_str()) == BlockedAdd::kAdded) ++used;
  f.TypeAndRead("the");
  ASSERT_EQ(f.Slot(0), u"the");
  f.Press(kShift);
  const long allocations = AllocationsDuring([&f] {
    EXPECT_EQ(f.Press(kDelete), KeyOutcome::kSwallow);
    f.Release(kDelete);
    EXPECT_EQ(f.Press(kDelete), KeyOutcome::kSwallow);  // again before the loop came back
    f.Release(kDelete);
  });
  f.Release(kShift);
  EXPECT_EQ(allocations, 0);
  f.os.Advance(20);  // the message loop
  EXPECT_TRUE(Dictionary->IsBlocked(u"the"));
  ASSERT_TRUE(f.popup.IsVisible());
  EXPECT_EQ(f.Slot(0), u"then");
  EXPECT_TRUE(f.os.messages.empty());
  // Room was made: the next block is made inside the hook again.
  f.Press(kShift);
  const long next = AllocationsDuring([&f] { f.Press(kDelete); });
  f.Release(kDelete);
  f.Release(kShift);
  EXPECT_EQ(next, 0);
  EXPECT_TRUE(Dictionary->IsBlocked(u"then"));
  EXPECT_EQ(f.Slot(0), u"there");
  f.os.Advance(300);
  const std::u16string text = FileText(f.os.File(kBlockedPath));
  EXPECT_NE(text.find(u"\r\nthe\r\nthen\r\n"), std::u16string::npos);
  EXPECT_EQ(Dictionary->Blocked().Count(), used + 2);
}

TEST(WordBlockingTest, WithTheSetFullTheWordStaysOfferedAndTheUserIsToldAfterTheKey) {
  HandlerFixture f;
  InstallShippedPacks(f.os, QL_LANG_PACK_DIR, u"C:\\Quillo\\");
  LoadLanguagePacks(kGuiEnglish);
  std::vector<uint8_t> bytes = {0xFF, 0xFE};
  for (int32_t i = 0; i < kBlockedCapacity; ++i) {
    for (char16_t c : u"z" + SyntheticWord(i) + SyntheticWord(i / 17576) + u"\r\n") {
      bytes.push_back(static_cast<uint8_t>(c));
      bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
  }
  f.os.SetFile(kBlockedPath, bytes);
  delete Dictionary;
  Dictionary = new FreqDictionary(9, 0);
  ASSERT_EQ(Dictionary->Blocked().Count(), kBlockedCapacity);
  f.TypeAndRead("the");
  f.Press(kShift);
  const long allocations = AllocationsDuring([&f] { EXPECT_EQ(f.Press(kDelete), KeyOutcome::kSwallow); });
  f.Release(kDelete);
  f.Release(kShift);
  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(f.os.messages.empty());  // no message box inside the hook
  f.os.Advance(20);
  ASSERT_EQ(f.os.messages.size(), 1u);
  EXPECT_EQ(f.os.messages[0].text,
            u"'the' was not blocked: no more than 100000 words can be blocked in one dictionary. Unblock some in "
            u"the Manage Words window first.");
  EXPECT_FALSE(Dictionary->IsBlocked(u"the"));
  EXPECT_EQ(f.Slot(0), u"the");
  DestroyLanguagePacks();
}

}  // namespace
}  // namespace ql
