// Lists that keep their words in their written case: the case and folded
// keys, the list's order, and the folded order a compiled list carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "dictionary/base_dictionary.h"
#include "dictionary/match_orders.h"
#include "dictionary_test_support.h"

namespace ql::test {
namespace {

std::u16string FoldedKey(const std::u16string& text, int cap = 101) {
  Char out[101];
  ToFoldedKey(out, cap, text.c_str());
  return out;
}

TEST(MatchKeysTest, FoldedKeysTakeOffCaseAndDiacriticsAndSpellOutTwoLetterUnits) {
  struct Case {
    const char16_t* text;
    const char16_t* key;
  };
  const Case cases[] = {
      {u"Straße", u"strasse"},   {u"STRAẞE", u"strasse"}, {u"Mädchen", u"madchen"}, {u"Öl", u"ol"},
      {u"Übung", u"ubung"},      {u"perché", u"perche"},  {u"città", u"citta"},     {u"Ça", u"ca"},
      {u"être", u"etre"},        {u"Œuvre", u"oeuvre"},   {u"cœur", u"coeur"},      {u"Ærø", u"aero"},
      {u"știință", u"stiinta"},  {u"Ștefan", u"stefan"},  {u"aujourd'hui", u"aujourd'hui"},
      {u"ЖУК", u"жук"},          {u"Ωμέγα", u"ωμέγα"},    {u"x1", u"x1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    EXPECT_EQ(FoldedKey(c.text), c.key);
    // The key of a key is itself, and every word begins with its own key.
    EXPECT_EQ(FoldedKey(c.key), c.key);
    EXPECT_TRUE(FoldedKeyStartsWith(c.text, c.key));
    EXPECT_EQ(CompareFoldedKey(c.key, c.text), 0);
  }
  // A key that would not fit whole loses the last unit rather than half of ß.
  EXPECT_EQ(FoldedKey(u"aß", 3), u"a");
  EXPECT_EQ(FoldedKey(u"aß", 4), u"ass");
}

TEST(MatchKeysTest, EszettMatchesTwoLettersAndAPrefixMayEndBetweenThem) {
  // "stras" ends inside the two letters ß stands for.
  for (const char16_t* prefix : {u"stra", u"stras", u"strass", u"strasse"}) {
    SCOPED_TRACE(ToUtf8(prefix));
    EXPECT_TRUE(FoldedKeyStartsWith(u"Straße", prefix));
    EXPECT_EQ(CompareFoldedKey(prefix, u"Straße") < 0, std::u16string(prefix) != u"strasse");
  }
  EXPECT_FALSE(FoldedKeyStartsWith(u"Straße", u"strassen"));
  EXPECT_FALSE(FoldedKeyStartsWith(u"Straße", u"strase"));
  EXPECT_LT(CompareFoldedKey(u"strasa", u"Straße"), 0);
  EXPECT_GT(CompareFoldedKey(u"strast", u"Straße"), 0);
}

TEST(MatchKeysTest, CaseKeysAndTheListOrder) {
  EXPECT_EQ(LowerOf(u'Ä'), u'ä');
  EXPECT_EQ(LowerOf(u'Ș'), u'ș');
  EXPECT_EQ(LowerOf(u'Ł'), u'ł');
  EXPECT_EQ(LowerOf(u'ẞ'), u'ß');
  EXPECT_EQ(LowerOf(u'ß'), u'ß');
  EXPECT_EQ(LowerOf(u'7'), u'7');
  EXPECT_TRUE(CaseKeyStartsWith(u"Zeit", u"zei"));
  EXPECT_FALSE(CaseKeyStartsWith(u"Zeit", u"Zei"));  // the prefix is a key already
  EXPECT_FALSE(CaseKeyStartsWith(u"Ze", u"zei"));
  EXPECT_EQ(CompareCaseKey(u"zeit", u"ZEIT"), 0);
  // By case key first, so every case of a word sits together; then by units.
  std::vector<std::u16string> words = {u"essen", u"Zeit", u"Essen", u"zeigen", u"Ähre", u"ähnlich", u"Esel"};
  std::sort(words.begin(), words.end(),
            [](const std::u16string& a, const std::u16string& b) { return CompareListOrder(a.c_str(), b.c_str()) < 0; });
  EXPECT_EQ(words, (std::vector<std::u16string>{u"Esel", u"Essen", u"essen", u"zeigen", u"Zeit", u"ähnlich", u"Ähre"}));
  EXPECT_EQ(CompareListOrder(u"Essen", u"Essen"), 0);
}

class WrittenCaseListTest : public DictionaryTest {
 protected:
  const std::u16string kPath = InFolder(u"de.bin");
  BaseDictionary d;

  void SetUp() override { d.SetKeepsWrittenCase(true); }

  std::vector<std::u16string> Words() const {
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < d.Count(); ++i) out.emplace_back(d.WordAt(i));
    return out;
  }
  std::vector<std::u16string> FoldedOrderWords() const {
    std::vector<std::u16string> out;
    for (int32_t p = 0; p < d.Count(); ++p) out.emplace_back(d.BaseOrderWordAt(p));
    return out;
  }
};

TEST_F(WrittenCaseListTest, WordsKeepTheirCaseAndMixedCaseCopiesAreTwoEntries) {
  Char essen[] = u"Essen";
  Char lower[] = u"essen";
  Char mueller[] = u"Müller";
  EXPECT_GE(d.InsertWord(essen, 5), 0);
  EXPECT_GE(d.InsertWord(lower, 9), 0);
  EXPECT_GE(d.InsertWord(mueller, 2), 0);
  EXPECT_EQ(std::u16string(essen), u"Essen");  // the caller's buffer is left alone
  EXPECT_EQ(d.Count(), 3);
  EXPECT_EQ(d.GetFrequency(u"Essen"), 5);
  EXPECT_EQ(d.GetFrequency(u"essen"), 9);
  EXPECT_EQ(d.Search(u"müller"), -1);  // lookups compare as written
  EXPECT_EQ(Words(), (std::vector<std::u16string>{u"Essen", u"essen", u"Müller"}));
  // Changing the kind of a list that holds words would break its order.
  d.SetKeepsWrittenCase(false);
  EXPECT_TRUE(d.KeepsWrittenCase());
}

TEST_F(WrittenCaseListTest, LoadSortsInListOrderAndALearnedCopyKeepsTheCase) {
  os.SetFile(kPath, WordListFile({{u"zeigen", 4}, {u"Zeit", 9}, {u"essen", 3}, {u"Essen", 7}, {u"Straße", 6},
                                  {u"strahlen", 2}, {u"Mädchen", 5}}));
  d.Load(kPath.c_str());
  EXPECT_EQ(Words(), (std::vector<std::u16string>{u"Essen", u"essen", u"Mädchen", u"strahlen", u"Straße", u"zeigen",
                                                  u"Zeit"}));
  // The folded order: "strahlen" < "strasse" by key, and "madchen" sorts
  // where a user types it.
  EXPECT_EQ(FoldedOrderWords(), (std::vector<std::u16string>{u"Essen", u"essen", u"Mädchen", u"strahlen", u"Straße",
                                                             u"zeigen", u"Zeit"}));
  EXPECT_EQ(d.LastFoldedOrderSource(), FoldedOrderSource::kBuilt);
  const std::u16string copy = InFolder(u"de_cst.bin");
  d.Save(copy.c_str());
  EXPECT_EQ(os.File(copy).size(), 8u + 104u * 7u);  // a saved list carries no folded order
  BaseDictionary again;
  again.SetKeepsWrittenCase(true);
  again.Load(copy.c_str());
  EXPECT_EQ(again.GetFrequency(u"Straße"), 6);
  EXPECT_EQ(again.GetFrequency(u"Essen"), 7);
  EXPECT_EQ(again.GetFrequency(u"essen"), 3);
}

TEST_F(WrittenCaseListTest, AFoldingListStillFoldsAToZ) {
  BaseDictionary folding;
  os.SetFile(kPath, WordListFile({{u"Zeit", 9}, {u"zeigen", 4}}));
  folding.Load(kPath.c_str());
  EXPECT_EQ(folding.GetFrequency(u"zeit"), 9);
  EXPECT_EQ(folding.Search(u"Zeit"), -1);
}

// A list in list order whose slots carry the folded order after their
// words: entryAt gives the entry at each position (entries beyond it carry
// none).
std::vector<uint8_t> WithFoldedOrder(const std::vector<ListEntry>& entries, const std::vector<uint32_t>& entryAt) {
  std::vector<uint8_t> bytes = WordListFile(entries);
  for (size_t p = 0; p < entryAt.size(); ++p) {
    Char units[2];
    EncodeCarriedEntry(entryAt[p], &units[0], &units[1]);
    for (int u = 0; u < 2; ++u) {
      bytes[8 + 104 * p + 4 + 2 * (kCarriedOrderUnit + u)] = static_cast<uint8_t>(units[u]);
      bytes[8 + 104 * p + 5 + 2 * (kCarriedOrderUnit + u)] = static_cast<uint8_t>(units[u] >> 8);
    }
  }
  return bytes;
}

TEST_F(WrittenCaseListTest, ACarriedFoldedOrderIsTakenWhenItHoldsAndBuiltWhenNot) {
  // In list order Made, Masse, Mast, Maß, Mädchen (ß and ä after the ASCII
  // letters); folded they are madchen, made, mass, masse, mast.
  const std::vector<ListEntry> entries = {{u"Mädchen", 5}, {u"Made", 1}, {u"Maß", 4}, {u"Masse", 3}, {u"Mast", 2}};
  std::vector<ListEntry> sorted = entries;
  std::sort(sorted.begin(), sorted.end(),
            [](const ListEntry& a, const ListEntry& b) { return CompareListOrder(a.word.c_str(), b.word.c_str()) < 0; });
  std::vector<uint32_t> good(sorted.size());
  std::iota(good.begin(), good.end(), 0u);
  std::sort(good.begin(), good.end(), [&sorted](uint32_t a, uint32_t b) {
    return CompareFoldedOrder(sorted[a].word.c_str(), sorted[b].word.c_str()) < 0;
  });
  const std::vector<std::u16string> expected = {u"Mädchen", u"Made", u"Maß", u"Masse", u"Mast"};

  os.SetFile(kPath, WithFoldedOrder(sorted, good));
  d.Load(kPath.c_str());
  EXPECT_EQ(d.LastFoldedOrderSource(), FoldedOrderSource::kAdopted);
  EXPECT_EQ(FoldedOrderWords(), expected);
  for (int32_t p = 0; p < d.Count(); ++p) EXPECT_EQ(d.BaseOrderFrequencyAt(p), d.GetFrequency(d.BaseOrderWordAt(p)));

  std::vector<uint32_t> swapped = good;
  std::swap(swapped[0], swapped[1]);
  std::vector<uint32_t> twice = good;
  twice[1] = twice[0];
  std::vector<uint32_t> outside = good;
  outside[2] = 5;
  struct Bad {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Bad> bad = {
      {"out of order", WithFoldedOrder(sorted, swapped)},
      {"an entry twice", WithFoldedOrder(sorted, twice)},
      {"an entry that is not there", WithFoldedOrder(sorted, outside)},
      {"the last slot without it", WithFoldedOrder(sorted, {good.begin(), good.end() - 1})},
      {"a damaged mark", WithFoldedOrder(sorted, good)},
      {"entries not in list order", WithFoldedOrder(entries, good)},
  };
  bad[4].bytes[8 + 104 * 3 + 4 + 2 * (kCarriedOrderUnit + 1)] ^= 0x40;
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    os.SetFile(kPath, b.bytes);
    BaseDictionary other;
    other.SetKeepsWrittenCase(true);
    EXPECT_EQ(other.ReadWordList(kPath.c_str()), WordListStatus::kLoaded);
    EXPECT_EQ(other.LastFoldedOrderSource(), FoldedOrderSource::kRebuilt);
    std::vector<std::u16string> order;
    for (int32_t p = 0; p < other.Count(); ++p) order.emplace_back(other.BaseOrderWordAt(p));
    EXPECT_EQ(order, expected);
  }
}

TEST_F(WrittenCaseListTest, ACarriedOrderIsCheckedBeyondTheFirstEightUnits) {
  // Words that share their first eight units, spelled in ASCII or not.
  struct Case {
    std::vector<ListEntry> entries;  // in list order
  };
  const Case cases[] = {
      {{{u"Abcdefghij", 1}, {u"abcdefghik", 2}}},
      {{{u"abcdefgh\u00e4", 1}, {u"abcdefgh\u00f6", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.entries[1].word));
    os.SetFile(kPath, WithFoldedOrder(c.entries, {0, 1}));
    BaseDictionary right;
    right.SetKeepsWrittenCase(true);
    right.Load(kPath.c_str());
    EXPECT_EQ(right.LastFoldedOrderSource(), FoldedOrderSource::kAdopted);
    os.SetFile(kPath, WithFoldedOrder(c.entries, {1, 0}));
    BaseDictionary wrong;
    wrong.SetKeepsWrittenCase(true);
    wrong.Load(kPath.c_str());
    EXPECT_EQ(wrong.LastFoldedOrderSource(), FoldedOrderSource::kRebuilt);
    EXPECT_EQ(std::u16string(wrong.BaseOrderWordAt(0)), c.entries[0].word);
  }
}

// A plain ASCII list's folded order is its list order; its matching index
// is then taken over from the list's, blocked words left out as there.
using CarriedOrderMatchingTest = DictionaryTest;
TEST_F(CarriedOrderMatchingTest, AListThatIsItsOwnFoldedOrderMatchesAlikeWithoutDiacritics) {
  std::vector<ListEntry> entries;
  std::vector<uint32_t> same;
  for (int i = 0; i < 60; ++i) {
    entries.push_back({std::u16string(u"co") + static_cast<Char>(u'a' + i / 26) + static_cast<Char>(u'a' + i % 26),
                       1000 - (i * 37) % 60});  // all different
    same.push_back(static_cast<uint32_t>(i));
  }
  os.SetFile(InFolder(u"en.bin"), WithFoldedOrder(entries, same));
  SetCustomWords({});
  FreqDictionary d(9, 0);
  ASSERT_EQ(d.LastFoldedOrderSource(), FoldedOrderSource::kAdopted);
  // The best word blocked before the load, as a blocked list is.
  d.SetBlocked(u"coaa", true);
  d.Load(InFolder(u"en.bin").c_str());
  ASSERT_EQ(d.LastFoldedOrderSource(), FoldedOrderSource::kAdopted);
  Char slots[3][50];
  Char* buffers[3] = {slots[0], slots[1], slots[2]};
  auto matches = [&](const Char* pattern, bool withoutDiacritics) {
    d.SetMatchWithoutDiacritics(withoutDiacritics);
    d.SetPattern(pattern);
    std::vector<std::u16string> out;
    const int n = d.GetMatches(buffers, 3);
    for (int i = 0; i < n; ++i) out.emplace_back(buffers[i]);
    return out;
  };
  for (const Char* pattern : {u"co", u"cob"}) {
    SCOPED_TRACE(ToUtf8(pattern));
    std::vector<ListEntry> best;
    for (const ListEntry& e : entries) {
      if (e.word.rfind(pattern, 0) == 0 && e.word != u"coaa") best.push_back(e);
    }
    std::sort(best.begin(), best.end(), [](const ListEntry& a, const ListEntry& b) { return a.frequency > b.frequency; });
    const std::vector<std::u16string> expected = {best[0].word, best[1].word, best[2].word};
    EXPECT_EQ(matches(pattern, false), expected);
    EXPECT_EQ(matches(pattern, true), expected);
  }
}

// A dictionary whose list keeps the written case, as the German, French and
// Italian lists do, filled with the given words and custom words.
class WrittenCaseMatchingTest : public DictionaryTest {
 protected:
  std::unique_ptr<FreqDictionary> Open(const std::vector<ListEntry>& entries,
                                       const std::vector<std::u16string>& custom = {}) {
    SetList(u"en.bin", {});
    SetCustomWords({});
    auto d = std::make_unique<FreqDictionary>(9, 0);
    d->SetKeepsWrittenCase(true);
    SetList(u"de.bin", entries);
    d->Load(InFolder(u"de.bin").c_str());
    SetCustomWords(custom);
    d->ReadCustomWords();
    return d;
  }
  using Words = std::vector<std::u16string>;
};

const std::vector<ListEntry> kGerman = {
    {u"Zeit", 90},    {u"zeigen", 50}, {u"Zeitung", 40}, {u"Zeile", 30},     {u"Haus", 80},   {u"hausen", 5},
    {u"Straße", 60},  {u"strahlen", 10}, {u"Mädchen", 70}, {u"Made", 4},     {u"Über", 20},   {u"übel", 8},
    {u"être", 65},    {u"français", 45}, {u"œuvre", 15}, {u"perché", 55},    {u"città", 35}};

TEST_F(WrittenCaseMatchingTest, TypingMatchesInAnyCaseAndOffersTheWordsAsWritten) {
  auto d = Open(kGerman);
  d->SetMatchWithoutDiacritics(false);
  for (const char16_t* typed : {u"zei", u"Zei", u"ZEI", u"zEi"}) {
    SCOPED_TRACE(ToUtf8(typed));
    EXPECT_EQ(Matches(*d, typed), (Words{u"Zeit", u"zeigen", u"Zeitung"}));
  }
  EXPECT_EQ(Matches(*d, u"zeit"), (Words{u"Zeit", u"Zeitung"}));
  EXPECT_EQ(Matches(*d, u"haus"), (Words{u"Haus", u"hausen"}));
  EXPECT_EQ(Matches(*d, u"stra"), (Words{u"Straße", u"strahlen"}));
  EXPECT_EQ(Matches(*d, u"\u00fcbe"), (Words{u"Über", u"übel"}));
  EXPECT_EQ(Matches(*d, u"\u00dcbe"), (Words{u"Über", u"übel"}));  // a layout naming its key by the capital
  EXPECT_TRUE(Matches(*d, u"strasse").empty());  // the diacritics count while the setting is off
  EXPECT_TRUE(Matches(*d, u"zeitx").empty());
}

TEST_F(WrittenCaseMatchingTest, WithoutDiacriticsUmlautsEszettAndAccentsFoldAway) {
  auto d = Open(kGerman);
  d->SetMatchWithoutDiacritics(true);
  struct Case {
    const char16_t* typed;
    Words offered;
  };
  const Case cases[] = {
      {u"strasse", {u"Straße"}},          {u"stras", {u"Straße"}},        {u"Strass", {u"Straße"}},
      {u"stra\u00df", {u"Straße"}},       {u"stra", {u"Straße", u"strahlen"}}, {u"mad", {u"Mädchen", u"Made"}},
      {u"ube", {u"Über", u"übel"}},       {u"etre", {u"être"}},           {u"francais", {u"français"}},
      {u"oeuv", {u"œuvre"}},              {u"perche", {u"perché"}},       {u"citta", {u"città"}},
      {u"ZEI", {u"Zeit", u"zeigen", u"Zeitung"}}, {u"strasa", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.typed));
    EXPECT_EQ(Matches(*d, c.typed), c.offered);
  }
}

TEST_F(WrittenCaseMatchingTest, MixedCaseCopiesAreBothKeptAndTheMoreFrequentComesFirst) {
  // The file holds them out of order; the load sorts them side by side.
  for (int32_t lower : {9, 5}) {
    SCOPED_TRACE(lower);
    auto d = Open({{u"essen", lower}, {u"Esel", 3}, {u"Essen", 7}});
    EXPECT_EQ(d->Count(), 3);
    EXPECT_EQ(d->GetFrequency(u"Essen"), 7);
    EXPECT_EQ(d->GetFrequency(u"essen"), lower);
    EXPECT_EQ(Matches(*d, u"ess"), lower > 7 ? (Words{u"essen", u"Essen"}) : (Words{u"Essen", u"essen"}));
    d->SetMatchWithoutDiacritics(true);
    EXPECT_EQ(Matches(*d, u"Ess"), lower > 7 ? (Words{u"essen", u"Essen"}) : (Words{u"Essen", u"essen"}));
  }
}

TEST_F(WrittenCaseMatchingTest, CustomAndLearnedWordsKeepTheirCase) {
  // Level 3: the best word sharing the first three units, in any case, + 20.
  auto d = Open({{u"Mülleimer", 40}, {u"Mühle", 30}}, {u"Müller,3", u"paris,1"});
  EXPECT_EQ(d->GetFrequency(u"Müller"), 60);
  EXPECT_EQ(d->GetFrequency(u"müller"), 0);
  for (const char16_t* typed : {u"m\u00fcl", u"M\u00fcl"}) {
    SCOPED_TRACE(ToUtf8(typed));
    EXPECT_EQ(Matches(*d, typed), (Words{u"Müller", u"Mülleimer"}));
  }
  EXPECT_GE(d->Search(u"paris"), 0);  // a custom word written small stays small

  // Learning raises the word as written and the learned copy keeps it so.
  Char accepted[] = u"Müller";
  d->InsertWord(accepted, 1);
  EXPECT_EQ(std::u16string(accepted), u"Müller");
  EXPECT_EQ(d->GetFrequency(u"Müller"), 61);
  d->Save(InFolder(u"de_cst.bin").c_str());
  BaseDictionary copy;
  copy.SetKeepsWrittenCase(true);
  copy.Load(InFolder(u"de_cst.bin").c_str());
  EXPECT_EQ(copy.GetFrequency(u"Müller"), 61);
  EXPECT_EQ(copy.GetFrequency(u"Mülleimer"), 40);
}

}  // namespace
}  // namespace ql::test
