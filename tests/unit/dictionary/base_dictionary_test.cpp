/*
 * Exercises a sorted word list held in memory and its binary file, with a fake platform standing
 * in for the disk, the message boxes and the debug output. Words go in through insertion or
 * loading, are folded to small ASCII letters and kept in order, and come back through search,
 * index access or the saved bytes. File tests build their input with WordListFile and place it in
 * the fake before loading. The death tests at the end check the exit code and message of failures
 * that end the program.
 */
#include "dictionary/base_dictionary.h"

#include <gtest/gtest.h>

#include <memory>

#include "dictionary_test_support.h"

namespace ql::test {
namespace {

using BaseDictionaryTest = DictionaryTest;

const std::u16string kList = u"C:\\Quillo\\list.bin";

TEST_F(BaseDictionaryTest, SavesTheDocumentedLayoutByteForByte) {
  BaseDictionary d;
  Char w1[] = u"zebra";
  Char w2[] = u"Apple";
  Char w3[] = u"\u0219arpe";  // ș: not folded, sorts after ASCII
  d.InsertWord(w1, 7);
  d.InsertWord(w2, -2);
  d.InsertWord(w3, 0x01020304);
  d.Save(kList.c_str());

  // The header is two little-endian 32-bit numbers: 0x0102 (258) for the version, then the count,
  // 3.
  std::vector<uint8_t> expected = {0x02, 0x01, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00};
  // An entry takes 104 bytes: a 4-byte frequency, then 50 UTF-16 units padded with zeros. Entry e
  // therefore starts at byte 8 + 104 * e, which later tests rely on when they patch bytes.
  auto entry = [&](int32_t f, const std::u16string& w) {
    PutU32(&expected, static_cast<uint32_t>(f));
    std::vector<uint8_t> units = Utf16Bytes(w);
    units.resize(100, 0);
    expected.insert(expected.end(), units.begin(), units.end());
  };
  entry(-2, u"apple");
  entry(7, u"zebra");
  entry(0x01020304, u"\u0219arpe");
  EXPECT_EQ(os.File(kList).size(), 8u + 104u * 3u);
  EXPECT_EQ(os.File(kList), expected);
  EXPECT_FALSE(os.HasFile(kList + u".tmp"));
}

TEST_F(BaseDictionaryTest, LoadSortsDuplicatesStayAndSaveWritesEveryEntryBackSorted) {
  os.SetFile(kList, WordListFile({{u"pear", 3}, {u"Apple", 5}, {u"kiwi", -1}, {u"apple", 9}, {u"fig", 0}}));
  BaseDictionary d;
  d.Load(kList.c_str());
  ASSERT_EQ(d.Count(), 5);
  for (const char16_t* w : {u"apple", u"fig", u"kiwi", u"pear"}) EXPECT_GE(d.Search(w), 0) << ToUtf8(w);
  // Search compares the word as given. Only the stored words were folded, so a caller has to fold
  // before searching.
  EXPECT_EQ(d.Search(u"Apple"), -1);
  EXPECT_EQ(d.GetFrequency(u"kiwi"), -1);

  d.Save(kList.c_str());
  const std::vector<ListEntry> back = ReadList(u"list.bin");
  ASSERT_EQ(back.size(), 5u);
  EXPECT_EQ(back[0].word, u"apple");
  EXPECT_EQ(back[1].word, u"apple");
  EXPECT_EQ(back[0].frequency + back[1].frequency, 14);  // both copies, order between them open
  EXPECT_EQ(back[2].word, u"fig");
  EXPECT_EQ(back[3].word, u"kiwi");
  EXPECT_EQ(back[3].frequency, -1);
  EXPECT_EQ(back[4].word, u"pear");
}

TEST_F(BaseDictionaryTest, LoadOfALargeShuffledFileSortsIt) {
  // Enough entries for the quicksort's partitioning, many sharing prefixes.
  std::vector<ListEntry> entries;
  uint32_t x = 12345;
  for (int i = 0; i < 5000; ++i) {
    // A fixed seed and unsigned wraparound give the same words on every run. Lengths are 1 to 6
    // over the letters a to d, so duplicates are plentiful too.
    x = x * 1103515245u + 12345u;
    std::u16string w;
    for (int k = 0, n = 1 + static_cast<int>((x >> 8) % 6); k < n; ++k) w += static_cast<char16_t>(u'a' + (x >> (10 + 2 * k)) % 4);
    entries.push_back({w, i});
  }
  os.SetFile(kList, WordListFile(entries));
  BaseDictionary d;
  d.Load(kList.c_str());
  ASSERT_EQ(d.Count(), 5000);
  for (int32_t i = 1; i < d.Count(); ++i) ASSERT_LE(StrCompare(d.WordAt(i - 1), d.WordAt(i)), 0) << i;
  int64_t sum = 0;
  for (int32_t i = 0; i < d.Count(); ++i) sum += d.FrequencyAt(i);
  EXPECT_EQ(sum, 4999 * 5000 / 2);  // frequencies moved with their words, none lost
}

TEST_F(BaseDictionaryTest, UnitsAfterTheTerminatorAreIgnoredAndWrittenAsZeros) {
  // At 49 units these are the longest words an entry can hold, and once folded they differ only in
  // the last unit, so a comparison that stopped early would misplace them.
  const std::u16string late = std::u16string(48, u'x') + u"b";
  const std::u16string early = std::u16string(48, u'X') + u"a";  // folds to sort before late
  std::vector<uint8_t> bytes = WordListFile({{u"abd", 1}, {u"abc", 2}, {late, 3}, {early, 4}, {u"ab", 5}});
  // Leftovers after the terminators: capitals, text, a longer word's tail.
  const char16_t junk[] = u"ZZabz";
  for (size_t e : {1u, 4u}) {
    for (size_t u = 0; u < 5; ++u) {
      // Skips the header, the entries before e, the frequency and four units. For "abc" (e = 1)
      // the first byte patched is 8 + 104 + 4 + 8 = 124, just past the terminator in unit 3. Only
      // the low byte needs writing, since the junk is ASCII.
      bytes[8 + 104 * e + 4 + 2 * (4 + u)] = static_cast<uint8_t>(junk[u]);
    }
  }
  os.SetFile(kList, bytes);
  BaseDictionary d;
  d.Load(kList.c_str());
  ASSERT_EQ(d.Count(), 5);
  const std::u16string order[] = {u"ab", u"abc", u"abd", std::u16string(48, u'x') + u"a", late};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(std::u16string(d.WordAt(i)), order[i]) << i;
  d.Save(kList.c_str());
  EXPECT_EQ(os.File(kList),
            WordListFile({{u"ab", 5}, {u"abc", 2}, {u"abd", 1}, {std::u16string(48, u'x') + u"a", 4}, {late, 3}}));
}

TEST_F(BaseDictionaryTest, EmptyListAndEmptyFile) {
  BaseDictionary d;
  EXPECT_EQ(d.Search(u"a"), -1);
  EXPECT_EQ(d.InsertPosition(), 0);
  EXPECT_EQ(d.GetFrequency(u"a"), 0);
  EXPECT_EQ(d.RemoveWord(u"a"), 0);
  os.SetFile(kList, WordListFile({}));
  Char w[] = u"old";
  d.InsertWord(w, 1);
  // Loading replaces what the list held: "old" is gone although the file has no entries.
  d.Load(kList.c_str());
  EXPECT_EQ(d.Count(), 0);
}

// InsertWord folds in place, so it needs a writable array; a string literal will not do.
TEST_F(BaseDictionaryTest, InsertFoldsTheCallersBufferAndAddsToPresentWords) {
  BaseDictionary d;
  Char hello[] = u"Hello";
  EXPECT_EQ(d.InsertWord(hello, 1), 0);
  EXPECT_EQ(std::u16string(hello), u"hello");
  EXPECT_EQ(d.Search(u"Hello"), -1);
  EXPECT_EQ(d.Search(u"hello"), 0);

  Char again[] = u"HELLO";
  // A word already present gets the delta added and its index returned. Here 1 - 1 - 1 leaves -1,
  // and reaching zero or less does not remove the entry.
  EXPECT_EQ(d.InsertWord(again, -1), 0);
  Char third[] = u"hello";
  d.InsertWord(third, -1);
  EXPECT_EQ(d.GetFrequency(u"hello"), -1);  // below zero, the entry stays
  EXPECT_EQ(d.Count(), 1);

  // Accented capitals are not folded: two entries.
  Char upper[] = u"\u0102b";
  Char lower[] = u"\u0103b";
  d.InsertWord(upper, 4);
  d.InsertWord(lower, 6);
  EXPECT_EQ(d.Count(), 3);
  EXPECT_EQ(d.GetFrequency(u"\u0102b"), 4);
  EXPECT_EQ(d.GetFrequency(u"\u0103b"), 6);

  // Insertion keeps the order and reports the insertion point.
  Char mid[] = u"help";
  // The list is hello, Ăb (U+0102), ăb (U+0103) at this point, so "help" belongs at index 1 and
  // the other two move up.
  const int32_t at = d.InsertWord(mid, 2);
  EXPECT_EQ(at, 1);
  EXPECT_EQ(std::u16string(d.WordAt(0)), u"hello");
  EXPECT_EQ(std::u16string(d.WordAt(1)), u"help");
  EXPECT_TRUE(os.messages.empty());
}

TEST_F(BaseDictionaryTest, WordsOfFiftyUnitsOrMoreAreRefusedSilently) {
  BaseDictionary d;
  // 49 units and the terminator fill the 50-unit slot exactly; a word of 50 would leave no room
  // for the terminator.
  std::u16string w49(49, u'x');
  std::u16string w50(50, u'Y');
  EXPECT_EQ(d.InsertWord(w49.data(), 1), 0);
  EXPECT_EQ(d.InsertWord(w50.data(), 1), -1);
  EXPECT_EQ(d.Count(), 1);
  EXPECT_TRUE(os.messages.empty());
  EXPECT_EQ(d.GetFrequency(w49.c_str()), 1);
}

TEST_F(BaseDictionaryTest, RemoveAndDeleteAtWithTheirMessages) {
  BaseDictionary d;
  for (const char16_t* w : {u"a", u"b", u"c"}) {
    std::u16string s(w);
    d.InsertWord(s.data(), 1);
  }
  EXPECT_EQ(d.RemoveWord(u"b"), 1);
  EXPECT_EQ(d.RemoveWord(u"b"), 0);
  EXPECT_EQ(d.Count(), 2);
  EXPECT_EQ(std::u16string(d.WordAt(1)), u"c");

  // Two entries are left, so 2 is the first index past the end. The two messages counted below
  // come from DeleteAt alone: removing an absent word returns 0 without one.
  EXPECT_EQ(d.DeleteAt(2), 0);
  EXPECT_EQ(d.DeleteAt(-1), 0);
  ASSERT_EQ(os.messages.size(), 2u);
  EXPECT_EQ(os.messages[0].text, u"Index Out of Bounds!");
  EXPECT_EQ(os.messages[0].caption, u"Delete Word");
  EXPECT_EQ(os.messages[0].style, kMbIconError);
  EXPECT_EQ(d.Count(), 2);

  EXPECT_EQ(d.DeleteAt(0), 1);
  EXPECT_EQ(std::u16string(d.WordAt(0)), u"c");
  // The freed slot is reused cleanly by the next insertion.
  Char longer[] = u"cab";
  Char shorter[] = u"d";
  d.InsertWord(longer, 1);
  d.InsertWord(shorter, 1);
  EXPECT_EQ(std::u16string(d.WordAt(2)), u"d");
}

TEST_F(BaseDictionaryTest, AFullListRefusesNewWordsButStillCountsPresentOnes) {
  std::vector<ListEntry> entries;
  entries.reserve(DictionaryCapacity);
  for (int i = 0; i < DictionaryCapacity; ++i) {
    std::u16string w = u"w";
    // Writes i in base 26, lowest digit first, after a "w", so that the words are distinct: 0
    // gives "wa", 26 gives "wab", 777 gives "wxdb". The size test forces one digit for 0. With "w"
    // in front of them all, "zzz" is sure to be new.
    for (int v = i; v > 0 || w.size() == 1; v /= 26) w += static_cast<char16_t>(u'a' + v % 26);
    entries.push_back({w, 1});
  }
  os.SetFile(kList, WordListFile(entries));
  BaseDictionary d;
  d.Load(kList.c_str());
  ASSERT_EQ(d.Count(), DictionaryCapacity);

  Char fresh[] = u"zzz";
  EXPECT_EQ(d.InsertWord(fresh, 1), -1);
  EXPECT_EQ(d.Count(), DictionaryCapacity);
  EXPECT_EQ(d.Search(u"zzz"), -1);
  ASSERT_EQ(os.messages.size(), 1u);
  EXPECT_EQ(os.messages[0].text, u"Dictionary is full!");
  EXPECT_EQ(os.messages[0].caption, u"Could not insert word");
  EXPECT_EQ(os.messages[0].style, kMbOk);

  // Copied because InsertWord may write to the buffer it is given.
  std::u16string present = entries[777].word;
  EXPECT_GE(d.InsertWord(present.data(), 5), 0);
  EXPECT_EQ(d.GetFrequency(present.c_str()), 6);
  EXPECT_EQ(os.messages.size(), 1u);
}

TEST_F(BaseDictionaryTest, WritesItsTraceLines) {
  { BaseDictionary d; }
  ASSERT_EQ(os.debugLines.size(), 2u);
  EXPECT_EQ(os.debugLines[0], u"BaseDictionary - Constructor\n");
  EXPECT_EQ(os.debugLines[1], u"BaseDictionary - Destructor\n");
}

using BaseDictionaryDeathTest = BaseDictionaryTest;

// EXPECT_EXIT runs the statement in a child process and matches the pattern against its stderr, so
// the test itself carries on afterwards.
TEST_F(BaseDictionaryDeathTest, AMissingFileEndsTheProgramWith102) {
  BaseDictionary d;
  EXPECT_EXIT(d.Load(u"C:\\Quillo\\none.bin"), ::testing::ExitedWithCode(102),
              "MessageBox \\[Fatal Error\\]: The dictionary file 'C:\\\\Quillo\\\\none.bin' could not be opened\\. "
              "\\(Perhaps the file does not exist\\.\\)");
}

TEST_F(BaseDictionaryDeathTest, AnotherVersionEndsTheProgramWith103) {
  // One below the 258 that Save writes.
  os.SetFile(kList, WordListFile({{u"a", 1}}, 257));
  BaseDictionary d;
  EXPECT_EXIT(d.Load(kList.c_str()), ::testing::ExitedWithCode(103),
              "MessageBox \\[Fatal Error\\]: Version of the dictionary file is not supported\\.");
}

TEST_F(BaseDictionaryDeathTest, ADamagedFileEndsTheProgramWith103) {
  std::vector<uint8_t> good = WordListFile({{u"a", 1}, {u"b", 2}});
  std::vector<uint8_t> negative = good;
  // Byte 7 is the top byte of the count, so 2 becomes 0xFF000002, negative as a signed number.
  negative[7] = 0xFF;
  std::vector<uint8_t> tooMany = WordListFile({});
  tooMany[4] = 0xA1;  // 100001
  tooMany[5] = 0x86;
  tooMany[6] = 0x01;
  std::vector<uint8_t> shortData(good.begin(), good.end() - 1);
  std::vector<uint8_t> noCount(good.begin(), good.begin() + 4);
  std::vector<uint8_t> unterminated = good;
  // The second entry's text starts at 8 + 104 + 4 = 116. Filling all 100 bytes leaves no zero unit
  // in the slot.
  for (size_t i = 12 + 104; i < 12 + 104 + 100; ++i) unterminated[i] = 'x';
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"negative count", negative},  {"count above capacity", tooMany}, {"data ends early", shortData},
      {"no count", noCount},         {"word without terminator", unterminated}};
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    os.SetFile(kList, bytes);
    BaseDictionary d;
    // ReadWordList reports the damage and leaves the list empty, while Load turns the same status
    // into the fatal exit.
    EXPECT_EQ(d.ReadWordList(kList.c_str()), WordListStatus::kDamaged);
    EXPECT_EQ(d.Count(), 0);
    EXPECT_EXIT(d.Load(kList.c_str()), ::testing::ExitedWithCode(103),
                "MessageBox \\[Fatal Error\\]: The dictionary file 'C:\\\\Quillo\\\\list\\.bin' is damaged\\.");
  }
}

TEST_F(BaseDictionaryDeathTest, ASaveThatCannotBeWrittenEndsTheProgramWith101) {
  BaseDictionary d;
  Char w[] = u"word";
  d.InsertWord(w, 1);
  const char* message = "MessageBox \\[Fatal Error\\]: Cannot save the dictionary file\\. \\(Is the disk write-protected\\?\\)";
  os.readOnly = true;
  EXPECT_EXIT(d.Save(kList.c_str()), ::testing::ExitedWithCode(101), message);
  os.readOnly = false;
  // The whole file would be 8 + 104 = 112 bytes, so the write breaks off inside the only entry.
  os.failWriteAfterBytes = 50;
  EXPECT_EXIT(d.Save(kList.c_str()), ::testing::ExitedWithCode(101), message);
  os.failWriteAfterBytes = -1;
  // Here the writing succeeds and the replace step fails; the user sees the same message and exit
  // code.
  os.failReplace = true;
  EXPECT_EXIT(d.Save(kList.c_str()), ::testing::ExitedWithCode(101), message);
}

}  // namespace
}  // namespace ql::test
