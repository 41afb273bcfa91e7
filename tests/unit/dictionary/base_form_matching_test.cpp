// Matching without diacritics: words whose base form begins with the
// pattern's base form, ranked by frequency over the base-form order, and that
// order kept right through every change of the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "common/base_letters.h"
#include "dictionary_test_support.h"

namespace ql::test {
namespace {

class BaseFormMatchingTest : public DictionaryTest {
 protected:
  std::unique_ptr<FreqDictionary> Open(const std::vector<ListEntry>& entries, bool on = true) {
    SetList(u"ro.bin", entries);
    SetCustomWords({});
    auto d = std::make_unique<FreqDictionary>(24, 0);
    d->SetMatchWithoutDiacritics(on);
    return d;
  }
};

const std::vector<ListEntry> kRomanian = {
    {u"știință", 90}, {u"științe", 40}, {u"știi", 120}, {u"stindard", 10}, {u"stil", 70},
    {u"să", 300},     {u"sa", 150},     {u"sală", 60},  {u"sare", 80},     {u"sat", 20},
    {u"fără", 200},   {u"far", 30},     {u"Ștefan", 5}, {u"şcoală", 15},   {u"ţară", 25}};

TEST_F(BaseFormMatchingTest, WordsTypedWithoutDiacriticsFindTheirOwnSpelling) {
  auto d = Open(kRomanian);
  EXPECT_EQ(Matches(*d, u"stiin"), (std::vector<std::u16string>{u"știință", u"științe"}));
  EXPECT_EQ(Matches(*d, u"sti"), (std::vector<std::u16string>{u"știi", u"știință", u"stil"}));
  EXPECT_EQ(Matches(*d, u"sa", 6), (std::vector<std::u16string>{u"să", u"sa", u"sare", u"sală", u"sat"}));
  EXPECT_EQ(Matches(*d, u"fara"), (std::vector<std::u16string>{u"fără"}));
  // The pattern's own diacritics are taken off too, and so are capitals
  // with marks; the cedilla forms fold like the comma forms.
  EXPECT_EQ(Matches(*d, u"știin"), (std::vector<std::u16string>{u"știință", u"științe"}));
  EXPECT_EQ(Matches(*d, u"ste"), (std::vector<std::u16string>{u"Ștefan"}));
  EXPECT_EQ(Matches(*d, u"scoa"), (std::vector<std::u16string>{u"şcoală"}));
  EXPECT_EQ(Matches(*d, u"tar"), (std::vector<std::u16string>{u"ţară"}));
  EXPECT_TRUE(Matches(*d, u"stiintaa").empty());
  EXPECT_TRUE(Matches(*d, u"x").empty());
}

TEST_F(BaseFormMatchingTest, OffMatchesExactlyAsBefore) {
  auto d = Open(kRomanian, false);
  EXPECT_TRUE(Matches(*d, u"stiin").empty());
  EXPECT_EQ(Matches(*d, u"știin"), (std::vector<std::u16string>{u"știință", u"științe"}));
  EXPECT_EQ(Matches(*d, u"sa", 6), (std::vector<std::u16string>{u"sa", u"sare", u"sală", u"sat"}));
}

TEST_F(BaseFormMatchingTest, AddingACustomWordLooksAtItsExactNeighbours) {
  // The level-3 rule gives the best word sharing the first three units + 20:
  // "ști" is shared with știi (120), not with stil.
  auto d = Open(kRomanian);
  Char word[] = u"științific";
  d->AddWord(word, 3);
  EXPECT_EQ(d->GetFrequency(u"științific"), 140);
  EXPECT_TRUE(d->MatchWithoutDiacritics());
}

// The base-form order and its matches worked out from scratch: every word
// copied out, sorted by base form, probed and ranked the literal way.
// Copies of one word (a file can hold a word twice) may sit in any order
// among themselves; the frequency decides here.
bool ByBaseForm(const ListEntry& a, const ListEntry& b) {
  const int c = CompareByBaseForm(a.word.c_str(), b.word.c_str());
  return c != 0 ? c < 0 : a.frequency < b.frequency;
}

struct Reference {
  std::vector<ListEntry> order;

  explicit Reference(const FreqDictionary& d) {
    for (int32_t i = 0; i < d.Count(); ++i) order.push_back({d.WordAt(i), d.FrequencyAt(i)});
    std::sort(order.begin(), order.end(), ByBaseForm);
  }

  std::vector<std::u16string> Matches(const std::u16string& pattern, int maxCount) const {
    Char base[50];
    ToBaseLetters(base, 50, pattern.c_str());
    auto begins = [&](int32_t p) { return BaseFormStartsWith(order[static_cast<size_t>(p)].word.c_str(), base); };
    std::vector<int32_t> list;
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(order.size()) - 1;
    while (lo <= hi) {
      const int32_t mid = (lo + hi) / 2;
      if (begins(mid)) {
        list.push_back(mid);
        for (int32_t i = mid - 1; i >= 0 && begins(i); --i) list.push_back(i);
        for (int32_t i = mid + 1; i < static_cast<int32_t>(order.size()) && begins(i); ++i) list.push_back(i);
        break;
      }
      if (CompareBaseForm(base, order[static_cast<size_t>(mid)].word.c_str()) < 0) {
        hi = mid - 1;
      } else {
        lo = mid + 1;
      }
    }
    std::stable_sort(list.begin(), list.end(), [this](int32_t a, int32_t b) {
      return order[static_cast<size_t>(a)].frequency > order[static_cast<size_t>(b)].frequency;
    });
    std::vector<std::u16string> out;
    for (size_t i = 0; i < list.size() && static_cast<int>(i) < maxCount; ++i) {
      out.push_back(order[static_cast<size_t>(list[i])].word);
    }
    return out;
  }
};

class BaseOrderTest : public BaseFormMatchingTest {
 protected:
  static void ExpectBaseOrderRight(FreqDictionary& d, const std::vector<std::u16string>& patterns);
};

void BaseOrderTest::ExpectBaseOrderRight(FreqDictionary& d, const std::vector<std::u16string>& patterns) {
  const Reference ref(d);
  std::vector<ListEntry> kept;
  for (int32_t p = 0; p < d.Count(); ++p) kept.push_back({d.BaseOrderWordAt(p), d.BaseOrderFrequencyAt(p)});
  for (size_t a = 0, b = 0; a < kept.size(); a = b) {
    for (b = a + 1; b < kept.size() && kept[b].word == kept[a].word;) ++b;
    std::sort(kept.begin() + static_cast<std::ptrdiff_t>(a), kept.begin() + static_cast<std::ptrdiff_t>(b), ByBaseForm);
  }
  ASSERT_EQ(kept.size(), ref.order.size());
  for (size_t p = 0; p < kept.size(); ++p) {
    ASSERT_EQ(kept[p].word, ref.order[p].word) << "position " << p;
    ASSERT_EQ(kept[p].frequency, ref.order[p].frequency) << "position " << p;
  }
  for (const std::u16string& pattern : patterns) {
    for (int maxCount : {3, 8}) {
      ASSERT_EQ(Matches(d, pattern, maxCount), ref.Matches(pattern, maxCount))
          << "pattern " << ToUtf8(pattern) << " max " << maxCount;
    }
  }
}

// Short words over letters with and without marks, and some bad input: a
// lone surrogate and a combining mark.
const std::u16string kLetters = u"aăâsșşt\u0301\xD800";

std::u16string RandomWord(std::mt19937& rng) {
  std::uniform_int_distribution<int> len(1, 4);
  std::uniform_int_distribution<size_t> letter(0, kLetters.size() - 1);
  std::u16string w;
  for (int k = len(rng); k > 0; --k) w += kLetters[letter(rng)];
  return w;
}

// Which of two copies of a word a probe meets first changes the order of ties;
// the random lists hold every word once, so that the reference is exact.
void Distinct(std::vector<ListEntry>* entries) {
  std::sort(entries->begin(), entries->end(), [](const ListEntry& a, const ListEntry& b) { return a.word < b.word; });
  entries->erase(std::unique(entries->begin(), entries->end(),
                             [](const ListEntry& a, const ListEntry& b) { return a.word == b.word; }),
                 entries->end());
  std::shuffle(entries->begin(), entries->end(), std::mt19937(5));
}

TEST_F(BaseOrderTest, TheBaseOrderStaysRightThroughInsertionsRemovalsAndLoads) {
  std::mt19937 rng(19);
  const std::vector<std::u16string> patterns = {u"a", u"s", u"t", u"sa", u"ss", u"as", u"sat", u"ă", u"\u0301",
                                                u"\xD800", u"aa"};
  for (int load = 0; load < 4; ++load) {
    SCOPED_TRACE(load);
    std::vector<ListEntry> entries;
    std::uniform_int_distribution<int> freq(-2, 9);
    const int size = load == 0 ? 0 : 300 * load * load;
    for (int i = 0; i < size; ++i) entries.push_back({RandomWord(rng), freq(rng)});
    Distinct(&entries);
    auto d = Open(entries);
    ASSERT_NO_FATAL_FAILURE(ExpectBaseOrderRight(*d, patterns));
    std::uniform_int_distribution<int> op(0, 9), delta(-3, 3);
    for (int k = 0; k < 300; ++k) {
      std::u16string w = RandomWord(rng);
      const int o = op(rng);
      if (o < 6) {
        d->InsertWord(w.data(), delta(rng));
      } else if (o < 8) {
        d->RemoveWord(w.c_str());
      } else if (d->Count() > 0) {
        d->DeleteAt(static_cast<int32_t>(rng() % static_cast<uint32_t>(d->Count())));
      }
      if (k % 50 == 0) {
        ASSERT_NO_FATAL_FAILURE(ExpectBaseOrderRight(*d, patterns));
      }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectBaseOrderRight(*d, patterns));
  }
}

TEST_F(BaseOrderTest, ALargeListRanksThroughTheIndexLikeTheScan) {
  // Blocks of thousands go through the range-maximum index of the base order.
  std::mt19937 rng(23);
  std::vector<ListEntry> entries;
  std::uniform_int_distribution<int> freq(0, 50);
  for (int i = 0; i < 20000; ++i) entries.push_back({RandomWord(rng) + RandomWord(rng), freq(rng)});
  Distinct(&entries);
  auto d = Open(entries);
  Char learned[50];
  StrCopy(learned, 50, Matches(*d, u"s")[2].c_str());
  d->InsertWord(learned, 100);  // learning changes a frequency in place
  ASSERT_NO_FATAL_FAILURE(ExpectBaseOrderRight(*d, {u"a", u"s", u"sa", u"ta", u"ș"}));
  EXPECT_EQ(Matches(*d, u"s")[0], std::u16string(learned));
}

}  // namespace
}  // namespace ql::test
