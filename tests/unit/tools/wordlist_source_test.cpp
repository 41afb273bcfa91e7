#include "wordlist_source.h"

#include <gtest/gtest.h>

#include "common/utf.h"
#include "dictionary/base_dictionary.h"

namespace ql::tools {
namespace {

// The expected values agree with 10 * ln(count + 1), rounded: ln 2 = 0.693 gives 7 and ln 3 =
// 1.099 gives 11. At UINT64_MAX the added one must not wrap round to 0.
TEST(WordListSourceTest, ScalesCountsLogarithmically) {
  EXPECT_EQ(ScaledFrequency(1), 7);
  EXPECT_EQ(ScaledFrequency(2), 11);
  EXPECT_EQ(ScaledFrequency(2134713), 146);
  EXPECT_EQ(ScaledFrequency(58258437), 179);
  EXPECT_EQ(ScaledFrequency(UINT64_MAX), 444);
}

TEST(WordListSourceTest, ConvertsUtf8FaithfullyAndKeepsTheWrittenCase) {
  std::vector<SourceEntry> entries;
  std::string error;
  ASSERT_TRUE(ParseFrequencyTable("\xEF\xBB\xBFS\xC4\x83\t5\r\n\xC8\x98" "a\xC8\x9B\t1\nABC\xC3\x89\t3\n\xF0\x9F\x98\x80\t2\n"
                                  "Stra\xC3\x9F" "e\t4\nEssen\t6\nessen\t2",
                                  "x.tsv", &entries, &error))
      << error;
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(entries[0].word, u"S\u0103");
  EXPECT_EQ(entries[0].frequency, ScaledFrequency(5));
  EXPECT_EQ(entries[1].word, u"\u0218a\u021b");
  EXPECT_EQ(entries[2].word, u"ABC\u00c9");
  EXPECT_EQ(entries[3].word, u"\xD83D\xDE00");  // a surrogate pair, two units
  EXPECT_EQ(entries[4].word, u"Stra\u00dfe");
  // Words differing only by case are two entries.
  EXPECT_EQ(entries[5].word, u"Essen");
  EXPECT_EQ(entries[6].word, u"essen");
}

TEST(WordListSourceTest, RefusesBadLinesNamingThem) {
  const std::string w49(49, 'a');
  const std::string w50(50, 'a');
  struct Case {
    std::string line;
    const char* error;  // nullptr: accepted
  };
  const Case cases[] = {
      {w49 + "\t3", nullptr},
      {w50 + "\t3", "x.tsv:2: the word is 50 UTF-16 units long; at most 49 fit"},
      {std::string(25, 'a') + "\xF0\x9F\x98\x80" + std::string(23, 'a') + "\t3", "x.tsv:2: the word is 50 UTF-16 units long"},
      {"word\t0", "x.tsv:2: the count '0' is not a positive integer"},
      {"word\t-4", "x.tsv:2: the count '-4' is not a positive integer"},
      {"word\t1.5", "x.tsv:2: the count '1.5' is not a positive integer"},
      {"word\t12a", "x.tsv:2: the count '12a' is not a positive integer"},
      {"word\t", "x.tsv:2: the count '' is not a positive integer"},
      {"word\t 3", "x.tsv:2: the count ' 3' is not a positive integer"},
      {"word\t99999999999999999999999", "x.tsv:2: the count is too large"},
      {"word 3", "x.tsv:2: expected a word, one tab and a count"},
      {"word\t3\t4", "x.tsv:2: expected a word, one tab and a count"},
      {"", "x.tsv:2: expected a word, one tab and a count"},
      {"\t3", "x.tsv:2: the word is empty"},
      {"w\xC3(\t3", "x.tsv:2: the word is not valid UTF-8"},
      {"First\t3", nullptr},
      {"first\t3", "x.tsv:2: the word repeats the word of line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<SourceEntry> entries;
    std::string error;
    const bool ok = ParseFrequencyTable("first\t9\n" + c.line + "\nlast\t1\n", "x.tsv", &entries, &error);
    if (c.error == nullptr) {
      EXPECT_TRUE(ok) << error;
      EXPECT_EQ(entries.size(), 3u);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
  }
}

TEST(WordListSourceTest, RefusesMoreWordsThanAListHolds) {
  std::string text;
  // Runs up to and including 100000, which makes 100001 lines, one too many.
  for (int i = 0; i <= 100000; ++i) text += "w" + std::to_string(i) + "\t1\n";
  std::vector<SourceEntry> entries;
  std::string error;
  EXPECT_FALSE(ParseFrequencyTable(text, "big.tsv", &entries, &error));
  EXPECT_EQ(error, "big.tsv:100001: more than 100000 words");
}

TEST(WordListSourceTest, EncodesSortedByCodeUnits) {
  const std::vector<uint8_t> bytes = EncodeWordList({{u"\u0103", 1}, {u"b", -2}, {u"ab", 3}});
  ASSERT_EQ(bytes.size(), 8u + 3u * 104u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), (std::vector<uint8_t>{2, 1, 0, 0, 3, 0, 0, 0}));
  // Records of 104 bytes follow the 8-byte header: four for the frequency, then 50 units for the
  // word. Just the first unit is read, so "ab" shows as "a".
  auto wordAt = [&](size_t i) { return std::u16string{static_cast<char16_t>(bytes[12 + 104 * i] | (bytes[13 + 104 * i] << 8))}; };
  EXPECT_EQ(wordAt(0), u"a");
  EXPECT_EQ(wordAt(1), u"b");
  EXPECT_EQ(wordAt(2), u"\u0103");
  // Byte 112 is 8 + 104, the frequency of record 1: -2 with the low byte first.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 112, bytes.begin() + 116), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
  for (size_t u = 2; u < 50; ++u) EXPECT_EQ(bytes[12 + 2 * u] | bytes[13 + 2 * u], 0) << u;
}

TEST(WordListSourceTest, ABaseListCarriesItsFoldedOrderInTheUnitsAfterItsWords) {
  const std::vector<SourceEntry> entries = {{u"Ma\u00df", 1}, {u"M\u00e4dchen", 2}, {u"Masse", 3}, {u"essen", 4}};
  const std::vector<uint8_t> bytes = EncodeBaseList(entries);
  ASSERT_EQ(bytes.size(), 8u + 4u * 104u);  // the plain layout
  auto unitAt = [&](size_t i, size_t u) {
    return static_cast<char16_t>(bytes[12 + 104 * i + 2 * u] | (bytes[13 + 104 * i + 2 * u] << 8));
  };
  auto wordAt = [&](size_t i) {
    std::u16string w;
    for (size_t u = 0; u < 50 && unitAt(i, u) != 0; ++u) w += unitAt(i, u);
    return w;
  };
  // By case key: essen, masse, maß, mädchen (ß and ä after the ASCII letters).
  EXPECT_EQ(wordAt(0), u"essen");
  EXPECT_EQ(wordAt(1), u"Masse");
  EXPECT_EQ(wordAt(2), u"Ma\u00df");
  EXPECT_EQ(wordAt(3), u"M\u00e4dchen");
  // Folded: essen, madchen, mass (Maß, its key shorter), masse; zeros between
  // the word and the order, which takes units 48 and 49.
  std::vector<uint32_t> order;
  for (size_t p = 0; p < 4; ++p) {
    for (size_t u = wordAt(p).size(); u < 48; ++u) EXPECT_EQ(unitAt(p, u), 0) << p << " " << u;
    uint32_t e = 99;
    EXPECT_TRUE(DecodeCarriedEntry(unitAt(p, 48), unitAt(p, 49), &e));
    order.push_back(e);
  }
  EXPECT_EQ(order, (std::vector<uint32_t>{0, 3, 2, 1}));
  EXPECT_EQ(unitAt(3, 48), 0x4001);  // never a surrogate: the slot stays valid UTF-16
  EXPECT_EQ(unitAt(3, 49), 0x6000);

  // A word of 48 units leaves no room: the list is written plain.
  std::vector<SourceEntry> withLong = entries;
  withLong.push_back({std::u16string(48, u'z'), 1});
  const std::vector<uint8_t> plain = EncodeBaseList(withLong);
  EXPECT_EQ(plain, EncodeWordList(withLong));
}

}  // namespace
}  // namespace ql::tools
