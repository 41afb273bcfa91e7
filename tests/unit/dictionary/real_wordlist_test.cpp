// The word lists the build compiles from data/wordlists, read back through
// the dictionary.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "dictionary_test_support.h"

namespace ql::test {
namespace {

// An unreadable file gives an empty vector, which Open reports as a list that was not built.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// word -> count, as the table holds them.
std::map<std::u16string, uint64_t> ReadTable(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::map<std::u16string, uint64_t> out;
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    // Each line is a word, a tab and its count. The number ends at the first character that is no
    // digit, so a carriage return does no harm. A word listed twice would enter the map once with
    // its later count, so size() counts distinct words.
    out[U16(line.substr(0, tab))] = std::stoull(line.substr(tab + 1));
  }
  return out;
}

int32_t Scaled(uint64_t count) { return static_cast<int32_t>(std::lround(10.0 * std::log(count + 1.0))); }

class RealWordListTest : public DictionaryTest {
 protected:
  // The file must be in the fake folder before the dictionary is constructed, and name must be the
  // list that belongs to language. The check is an EXPECT because a fatal assertion needs a
  // function returning void.
  std::unique_ptr<FreqDictionary> Open(int32_t language, const char* name) {
    const std::vector<uint8_t> bytes = ReadBytes(std::string(QL_NATIVE_WORDLISTS) + "/" + name);
    EXPECT_FALSE(bytes.empty()) << name << " was not built";
    os.SetFile(InFolder(U16(name)), bytes);
    SetCustomWords({});
    return std::make_unique<FreqDictionary>(language, 0);
  }
};

TEST_F(RealWordListTest, EnglishHoldsEveryWordOfItsTableOnTheLearningScale) {
  const auto table = ReadTable(std::string(QL_WORDLIST_SOURCES) + "/en.tsv");
  auto d = Open(9, "en.bin");
  // With no custom words, equal sizes mean that the build neither dropped nor added a word.
  ASSERT_EQ(static_cast<size_t>(d->Count()), table.size());
  EXPECT_EQ(d->GetFrequency(u"you"), 146);  // the most frequent word
  for (const char16_t* w : {u"the", u"don't", u"house", u"keyboard"}) {
    SCOPED_TRACE(ToUtf8(w));
    // Fatal, because table.at() below throws for a word that is not there.
    ASSERT_EQ(table.count(w), 1u);
    EXPECT_EQ(d->GetFrequency(w), Scaled(table.at(w)));
  }
  // Strictly ascending order also rules out duplicates; a binary search over the words depends on
  // it.
  for (int32_t i = 1; i < d->Count(); ++i) ASSERT_LT(StrCompare(d->WordAt(i - 1), d->WordAt(i)), 0);
  EXPECT_EQ(Matches(*d, u"keyboar").front(), u"keyboard");
}

TEST_F(RealWordListTest, RomanianKeepsItsDiacritics) {
  const auto table = ReadTable(std::string(QL_WORDLIST_SOURCES) + "/ro.tsv");
  auto d = Open(24, "ro.bin");
  ASSERT_EQ(static_cast<size_t>(d->Count()), table.size());
  // The s and t here are the letters with a comma below (U+0219, U+021B), which are different code
  // points from those with a cedilla.
  for (const char16_t* w : {u"s\u0103", u"\u00een", u"\u0219i", u"pe\u0219te", u"\u021bar\u0103"}) {
    SCOPED_TRACE(ToUtf8(w));
    ASSERT_EQ(table.count(w), 1u);
    EXPECT_EQ(d->GetFrequency(w), Scaled(table.at(w)));
  }
}

// Every compiled list carries its folded order in its slots and keeps the
// plain layout and size.
TEST_F(RealWordListTest, EveryCompiledListLoadsInOrderAndCarriesItsFoldedOrder) {
  struct Case {
    const char* name;
    // True for the lists whose words keep their capitals, such as German nouns or "Paris".
    bool writtenCase;
    std::vector<const char16_t*> words;
  };
  const Case cases[] = {
      {"en", false, {u"the", u"keyboard"}},
      {"ro", false, {u"s\u0103", u"\u021bar\u0103"}},
      {"de", true, {u"Zeit", u"Stra\u00dfe", u"M\u00e4dchen", u"Haus"}},
      {"fr", true, {u"aujourd'hui", u"Paris", u"\u00eatre"}},
      {"it", true, {u"perch\u00e9", u"citt\u00e0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto table = ReadTable(std::string(QL_WORDLIST_SOURCES) + "/" + c.name + ".tsv");
    const std::u16string path = InFolder(U16(std::string(c.name) + ".bin"));
    os.SetFile(path, ReadBytes(std::string(QL_NATIVE_WORDLISTS) + "/" + c.name + ".bin"));
    BaseDictionary d;
    // Set before the list is read, so that the read already runs under the right rule for case.
    d.SetKeepsWrittenCase(c.writtenCase);
    ASSERT_EQ(d.ReadWordList(path.c_str()), WordListStatus::kLoaded);
    EXPECT_EQ(static_cast<size_t>(d.Count()), table.size());
    // 8 bytes and then 104 for each word, so 1000 words take 104,008 bytes; the folded order must
    // fit in without making the file longer.
    EXPECT_EQ(os.File(path).size(), 8u + 104u * table.size());
    EXPECT_EQ(d.LastFoldedOrderSource(), FoldedOrderSource::kAdopted);
    for (const char16_t* w : c.words) {
      SCOPED_TRACE(ToUtf8(w));
      ASSERT_EQ(table.count(w), 1u);
      EXPECT_EQ(d.GetFrequency(w), Scaled(table.at(w)));
    }
  }
}

// What a German, French or Italian user is offered first on the real lists,
// read into a dictionary that keeps the written case as those languages do.
TEST_F(RealWordListTest, TheCaseKeepingListsOfferTheWordsTheirUsersType) {
  struct Case {
    const char* list;
    const char16_t* typed;
    // Lets plain letters find accented ones: "mad" finds "Mädchen", and "strasse" finds "Straße".
    bool withoutDiacritics;
    const char16_t* first;
  };
  const Case cases[] = {
      {"de", u"zei", false, u"Zeit"},
      {"de", u"Zei", false, u"Zeit"},
      {"de", u"stra", false, u"Stra\u00dfe"},
      {"de", u"strasse", true, u"Stra\u00dfe"},
      {"de", u"mad", true, u"M\u00e4dchen"},
      {"fr", u"aujou", false, u"aujourd'hui"},
      {"it", u"perc", false, u"perch\u00e9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " " + ToUtf8(c.typed));
    // Language 9 needs a list at construction; an empty one means that the offered words can only
    // come from the list loaded below.
    SetList(u"en.bin", {});
    SetCustomWords({});
    FreqDictionary d(9, 0);
    d.SetKeepsWrittenCase(true);
    const std::u16string path = InFolder(U16(std::string(c.list) + ".bin"));
    os.SetFile(path, ReadBytes(std::string(QL_NATIVE_WORDLISTS) + "/" + c.list + ".bin"));
    d.Load(path.c_str());
    d.SetMatchWithoutDiacritics(c.withoutDiacritics);
    const std::vector<std::u16string> offered = Matches(d, c.typed);
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front(), c.first);
  }
}

}  // namespace
}  // namespace ql::test
