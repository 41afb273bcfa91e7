#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dictionary/blocked_words.h"
#include "dictionary_test_support.h"
#include "reference_matching.h"
#include "support/shipped_packs.h"

namespace ql::test {
namespace {

std::u16string BlockedText(const std::vector<std::u16string>& lines, bool bom = true) {
  std::u16string text = bom ? u"\uFEFF" : u"";
  for (const std::u16string& l : lines) text += l + u"\r\n";
  return text;
}

class BlockedWordsTest : public DictionaryTest {
 protected:
  void SetUp() override {
    InstallShippedPacks(os, QL_LANG_PACK_DIR, kFolder);
    LoadLanguagePacks(kGuiEnglish);
    SetList(u"en.bin", {{u"tea", 90}, {u"teach", 80}, {u"team", 100}, {u"tear", 70}, {u"tease", 60},
                        {u"tech", 50}, {u"tee", 40}});
    SetList(u"ro.bin", {{u"s\u0103", 50}, {u"sa", 40}, {u"sac", 30}, {u"sat", 20}});
    SetCustomWords({});
  }
  void TearDown() override { DestroyLanguagePacks(); }

  void SetBlockedFile(const std::u16string& name, const std::u16string& text) {
    os.SetFile(InFolder(name), Utf16Bytes(text));
  }
  std::u16string BlockedFile(const std::u16string& name = u"en_blocked.txt") {
    return Utf16Text(os.File(InFolder(name)));
  }
  std::vector<std::u16string> Boxes() const {
    std::vector<std::u16string> out;
    for (const MessageRecord& m : os.messages) out.push_back(m.text);
    return out;
  }
  using Words = std::vector<std::u16string>;
};

TEST_F(BlockedWordsTest, BlockingTheTopCandidateGivesTheNextOnesAtOnceAndUnblockingRestoresIt) {
  FreqDictionary d(9, 0);
  EXPECT_EQ(Matches(d, u"te"), (Words{u"team", u"tea", u"teach"}));
  EXPECT_TRUE(d.Block(u"team"));
  EXPECT_FALSE(d.Block(u"team"));  // once is enough
  EXPECT_EQ(Matches(d, u"te"), (Words{u"tea", u"teach", u"tear"}));
  EXPECT_EQ(Matches(d, u"team"), Words{});
  EXPECT_TRUE(d.IsBlocked(u"team"));
  EXPECT_EQ(d.GetFrequency(u"team"), 100);  // still in the list
  // Every candidate blocked: nothing is offered.
  for (const char16_t* w : {u"tea", u"teach", u"tear", u"tease", u"tech", u"tee"}) d.Block(w);
  EXPECT_EQ(Matches(d, u"te"), Words{});
  for (const char16_t* w : {u"tea", u"teach", u"tear", u"tease", u"tech", u"tee"}) d.Unblock(w);
  EXPECT_TRUE(d.Unblock(u"team"));
  EXPECT_FALSE(d.Unblock(u"team"));
  EXPECT_EQ(Matches(d, u"te"), (Words{u"team", u"tea", u"teach"}));
}

TEST_F(BlockedWordsTest, BlockedWordsAreSkippedInBothMatchingOrdersAndBothWaysOfRanking) {
  // Blocks of matches small enough for the scan and large enough for the
  // index, exact and without diacritics, against the literal reference with
  // the blocked words taken out.
  std::vector<ListEntry> entries;
  std::mt19937 random(7);
  for (int i = 0; i < 4000; ++i) {
    std::u16string w = u"s";
    for (int v = i; v > 0 || w.size() == 1; v /= 5) w += u"a\u0103\u0219tu"[v % 5];
    entries.push_back({w, static_cast<int32_t>(random() % 40)});
  }
  SetList(u"ro.bin", entries);
  FreqDictionary d(24, 0);
  std::vector<int32_t> list(static_cast<size_t>(d.Count()));
  for (int round = 0; round < 3; ++round) {
    for (int k = 0; k < 300; ++k) d.Block(d.WordAt(static_cast<int32_t>(random() % d.Count())));
    for (const char16_t* p : {u"s", u"sa", u"s\u0103", u"st", u"sat", u"s\u0219u", u"sua"}) {
      SCOPED_TRACE(ToUtf8(p));
      d.SetMatchWithoutDiacritics(false);
      const int n = ReferenceMatches(d, p, d.Count(), list.data(), true);
      Words expected;
      for (int i = 0; i < n && expected.size() < 8; ++i) {
        if (!d.IsBlocked(d.WordAt(list[static_cast<size_t>(i)]))) expected.emplace_back(d.WordAt(list[static_cast<size_t>(i)]));
      }
      EXPECT_EQ(Matches(d, p, 8), expected);
      d.SetMatchWithoutDiacritics(true);
      for (const std::u16string& w : Matches(d, p, 8)) EXPECT_FALSE(d.IsBlocked(w.c_str())) << ToUtf8(w);
    }
  }
  // Without diacritics: blocking the best base-form match hands the next.
  SetList(u"ro.bin", {{u"s\u0103", 50}, {u"sa", 40}, {u"sac", 30}, {u"sat", 20}});
  FreqDictionary small(24, 0);
  small.SetMatchWithoutDiacritics(true);
  EXPECT_EQ(Matches(small, u"sa"), (Words{u"s\u0103", u"sa", u"sac"}));
  small.Block(u"s\u0103");
  EXPECT_EQ(Matches(small, u"sa"), (Words{u"sa", u"sac", u"sat"}));
}

TEST_F(BlockedWordsTest, ABlockedWordNeverComesBackThroughLearningCustomWordsOrAReload) {
  {
    FreqDictionary d(9, 1);
    d.Block(u"team");
    d.SaveBlockedWords();
    Char learned[] = u"team";
    d.InsertWord(learned, 1000);  // learning
    Char custom[] = u"team";
    d.AddWord(custom, 3);  // a custom word of the same text
    d.RemoveWord(u"teach");
    Char again[] = u"teach";
    d.Block(u"teach");
    d.InsertWord(again, 500);  // blocked while absent, added afterwards
    EXPECT_EQ(Matches(d, u"te"), (Words{u"tea", u"tear", u"tease"}));
    d.ReloadWordLists();
    EXPECT_EQ(Matches(d, u"te"), (Words{u"tea", u"tear", u"tease"}));
    d.SaveBlockedWords();
  }
  // The next start: learned copy, custom words file and blocked file.
  SetCustomWords({u"team,3"});
  FreqDictionary next(9, 1);
  EXPECT_EQ(Matches(next, u"te"), (Words{u"tea", u"tear", u"tease"}));
  // Each language has its own set.
  next.SetLanguage(24, 1);
  next.Block(u"sa");
  next.SaveBlockedWords();
  next.SetLanguage(9, 1);
  EXPECT_FALSE(next.IsBlocked(u"sa"));
  EXPECT_TRUE(next.IsBlocked(u"team"));
  EXPECT_EQ(BlockedFile(u"ro_blocked.txt").find(u"\r\nsa\r\n") != std::u16string::npos, true);
  EXPECT_TRUE(os.messages.empty());
}

TEST_F(BlockedWordsTest, TheFileRoundTripsDiacriticsAndSurrogatePairs) {
  const Words words = {u"\u0219tiin\u021b\u0103", u"na\u00efve", u"\U0001F600smile", u"tea", u"\u00c9t\u00e9"};
  {
    FreqDictionary d(9, 0);
    for (const std::u16string& w : words) EXPECT_TRUE(d.Block(w.c_str()));
    d.SaveBlockedWords();
  }
  const std::u16string text = BlockedFile();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text[0], u'\uFEFF');
  EXPECT_EQ(text.find(u"\r\n\U0001F600smile\r\n") != std::u16string::npos, true);
  EXPECT_EQ(text.substr(1, 1), u";");  // the header comment comes first
  EXPECT_FALSE(os.HasFile(InFolder(u"en_blocked.txt.tmp")));
  FreqDictionary again(9, 0);
  EXPECT_EQ(again.Blocked().Count(), static_cast<int32_t>(words.size()));
  for (const std::u16string& w : words) EXPECT_TRUE(again.IsBlocked(w.c_str())) << ToUtf8(w);
  EXPECT_EQ(Matches(again, u"te"), (Words{u"team", u"teach", u"tear"}));
  EXPECT_TRUE(os.messages.empty());
}

TEST_F(BlockedWordsTest, ADamagedFileIsTakenAsFarAsItIsSoundToldOnceAndKeptBeforeItIsReplaced) {
  const std::u16string longWord(60, u'x');
  std::u16string lone = u"te";
  lone += static_cast<char16_t>(0xD800);
  lone += u"x";
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    Words blocked;  // what is taken from it
    std::u16string message;
  } cases[] = {
      {"no byte-order mark", Utf16Bytes(BlockedText({u"team"}, false)), {},
       u"The blocked words file 'C:\\Quillo\\en_blocked.txt' is not a Unicode text file, so it blocks no word. "
       u"Before the blocked words are saved again, the file is copied to a backup beside it."},
      {"UTF-8", {0xEF, 0xBB, 0xBF, 't', 'e', 'a', 'm', '\r', '\n'}, {},
       u"The blocked words file 'C:\\Quillo\\en_blocked.txt' is not a Unicode text file, so it blocks no word. "
       u"Before the blocked words are saved again, the file is copied to a backup beside it."},
      {"faulty lines", Utf16Bytes(BlockedText({u";comment", u"team", longWord, u"tear", u"team", lone, u"", u"zzz"})),
       {u"team", u"tear", u"zzz"},
       u"Lines of the blocked words file 'C:\\Quillo\\en_blocked.txt' that could not be used were left out: 3, "
       u"the first of them line 3. Before the blocked words are saved again, the file is copied to a backup beside "
       u"it."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    os.messages.clear();
    os.files.erase(InFolder(u"en_blocked.txt.bak"));
    os.SetFile(InFolder(u"en_blocked.txt"), c.bytes);
    FreqDictionary d(9, 0);
    EXPECT_EQ(Boxes(), Words{c.message});
    Words taken;
    for (int32_t i = 0; i < d.Blocked().Count(); ++i) taken.emplace_back(d.Blocked().WordAt(i));
    EXPECT_EQ(taken, c.blocked);
    EXPECT_EQ(os.File(InFolder(u"en_blocked.txt")), c.bytes);  // nothing written by reading
    Matches(d, u"te");  // the program suggests
    d.Block(u"tech");
    d.SaveBlockedWords();
    EXPECT_EQ(os.File(InFolder(u"en_blocked.txt.bak")), c.bytes);
    EXPECT_TRUE(FreqDictionary(9, 0).IsBlocked(u"tech"));
    EXPECT_EQ(os.messages.size(), 1u);  // the good copy reads without a word
    // A second save replaces only the file: the backup stays the original.
    d.Block(u"tee");
    d.SaveBlockedWords();
    EXPECT_EQ(os.File(InFolder(u"en_blocked.txt.bak")), c.bytes);
  }
}

TEST_F(BlockedWordsTest, AHugeFileWithDuplicatesIsReadUpToItsCapacity) {
  std::u16string text = u"\uFEFF";
  for (int32_t i = 0; i < kBlockedCapacity + 5; ++i) text += u"w" + U16(std::to_string(i)) + u"\r\n";
  text += u"w7\r\nw8\r\n";  // duplicates at the end
  SetBlockedFile(u"en_blocked.txt", text);
  FreqDictionary d(9, 0);
  EXPECT_EQ(d.Blocked().Count(), kBlockedCapacity);
  EXPECT_TRUE(d.IsBlocked(u"w0"));
  EXPECT_TRUE(d.IsBlocked(u"w99999"));
  EXPECT_FALSE(d.IsBlocked(u"w100004"));
  ASSERT_EQ(os.messages.size(), 1u);
  EXPECT_NE(os.messages[0].text.find(u"left out: 7, the first of them line 100001."), std::u16string::npos);
  EXPECT_EQ(Matches(d, u"te"), (Words{u"team", u"tea", u"teach"}));
  // Full: no word is added, and the user is told why.
  EXPECT_EQ(d.BlockInRoom(u"tea"), BlockedAdd::kFull);
  EXPECT_FALSE(d.Block(u"tea"));
  EXPECT_EQ(d.Blocked().Count(), kBlockedCapacity);
  FreqDictionary::TellNotBlocked(u"tea", BlockedAdd::kFull);
  EXPECT_EQ(os.messages.back().text,
            u"'tea' was not blocked: no more than 100000 words can be blocked in one dictionary. Unblock some in "
            u"the Manage Words window first.");
}

// "q" and three letters: a word of no list.
std::u16string SyntheticWord(int32_t i) {
  std::u16string w = u"q";
  for (int k = 0; k < 3; ++k, i /= 26) w += static_cast<char16_t>(u'a' + i % 26);
  return w;
}

TEST_F(BlockedWordsTest, BlockingPastTheRoomKeptFreeNeverGrowsTheSetInPlaceAndGoesOnOnceRoomIsMade) {
  FreqDictionary d(9, 0);
  // As inside the keyboard hook: the room is used up, never grown.
  const BlockedWord* storage = d.Blocked().Words().data();
  int32_t inRoom = 0;
  BlockedAdd added;
  while ((added = d.BlockInRoom(SyntheticWord(inRoom).c_str())) == BlockedAdd::kAdded) ++inRoom;
  EXPECT_EQ(added, BlockedAdd::kNoRoom);
  EXPECT_GE(inRoom, kBlockedRoom);
  EXPECT_EQ(d.Blocked().Words().data(), storage);  // the same block throughout
  EXPECT_EQ(d.BlockInRoom(u"tea"), BlockedAdd::kNoRoom);
  EXPECT_EQ(Matches(d, u"te"), (Words{u"team", u"tea", u"teach"}));  // nothing half done
  // Outside the hook the room is made again, by KeepBlockedRoom or by Block.
  d.KeepBlockedRoom();
  const size_t free = d.Blocked().Words().capacity() - d.Blocked().Words().size();
  EXPECT_GE(free, static_cast<size_t>(kBlockedRoom / 2));
  EXPECT_EQ(d.BlockInRoom(u"tea"), BlockedAdd::kAdded);
  for (int32_t i = 0; i < 2 * kBlockedRoom; ++i) ASSERT_TRUE(d.Block(SyntheticWord(inRoom + i).c_str())) << i;
  for (int32_t i = 0; i < inRoom + 2 * kBlockedRoom; ++i) ASSERT_TRUE(d.IsBlocked(SyntheticWord(i).c_str())) << i;
  EXPECT_EQ(Matches(d, u"te"), (Words{u"team", u"teach", u"tear"}));
  d.SaveBlockedWords();
  FreqDictionary again(9, 0);
  EXPECT_EQ(again.Blocked().Count(), inRoom + 1 + 2 * kBlockedRoom);
}

TEST_F(BlockedWordsTest, AFileThatCannotBeReadNowIsLeftAloneAndNeverSavedOver) {
  SetBlockedFile(u"en_blocked.txt", BlockedText({u"team"}));
  const std::vector<uint8_t> before = os.File(InFolder(u"en_blocked.txt"));
  os.openFailures[InFolder(u"en_blocked.txt")] = FileOpenError::kOther;
  FreqDictionary d(9, 0);
  ASSERT_EQ(os.messages.size(), 1u);
  EXPECT_EQ(os.messages[0].text,
            u"The blocked words file 'C:\\Quillo\\en_blocked.txt' cannot be read now (another program may be using "
            u"it). No word is blocked from it, and the blocked words are not saved until Quillo starts again.");
  d.Block(u"tea");
  d.SaveBlockedWords();
  EXPECT_EQ(Matches(d, u"te"), (Words{u"team", u"teach", u"tear"}));  // blocked in memory
  os.openFailures.clear();
  EXPECT_EQ(os.File(InFolder(u"en_blocked.txt")), before);
}

}  // namespace
}  // namespace ql::test
