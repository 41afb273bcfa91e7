#include "common/base_letters.h"

#include <gtest/gtest.h>

#include <string>

namespace ql {
namespace {

TEST(BaseLettersTest, RomanianAlphabetInBothCasesAndTheCedillaForms) {
  // Every letter of the Romanian alphabet, capital and small, with the
  // cedilla forms older texts use for ș and ț.
  const std::u16string letters =
      u"AĂÂBCDEFGHIÎJKLMNOPQRSȘTȚUVWXYZ"
      u"aăâbcdefghiîjklmnopqrsștțuvwxyz"
      u"ŞşŢţ";
  const std::u16string base =
      u"aaabcdefghiijklmnopqrssttuvwxyz"
      u"aaabcdefghiijklmnopqrssttuvwxyz"
      u"sstt";
  ASSERT_EQ(letters.size(), base.size());
  std::u16string got;
  for (Char c : letters) got += BaseLetterOf(c);
  EXPECT_EQ(got, base);
}

TEST(BaseLettersTest, Latin1AndExtendedALettersLoseTheirMarks) {
  struct Case {
    Char in;
    Char base;
  } cases[] = {
      {u'é', u'e'}, {u'È', u'e'}, {u'ç', u'c'}, {u'Ñ', u'n'}, {u'ö', u'o'}, {u'Ø', u'o'}, {u'ü', u'u'},
      {u'ÿ', u'y'}, {u'Ÿ', u'y'}, {u'ł', u'l'}, {u'Ł', u'l'}, {u'đ', u'd'}, {u'ő', u'o'}, {u'ž', u'z'},
      {u'Ž', u'z'}, {u'ı', u'i'}, {u'İ', u'i'}, {u'ſ', u's'}, {u'ğ', u'g'}, {u'ŉ', u'n'},
      // Letters without a base letter only lose their capital.
      {u'Æ', u'æ'}, {u'æ', u'æ'}, {u'ß', u'ß'}, {u'Œ', u'œ'}, {u'Þ', u'þ'}, {u'ĸ', u'ĸ'},
      // Not letters, or outside the table: unchanged.
      {u'×', u'×'}, {u'÷', u'÷'}, {u'7', u'7'}, {u'_', u'_'}, {0x0301, 0x0301}, {u'д', u'д'},
      {0xD83D, 0xD83D}, {0x20AC, 0x20AC},
  };
  for (const Case& c : cases) EXPECT_EQ(BaseLetterOf(c.in), c.base) << std::hex << static_cast<int>(c.in);
}

TEST(BaseLettersTest, CapitalOfSmallLetters) {
  const std::u16string small = u"aăâiîsștțzéçñöøÿłőžı";
  const std::u16string capital = u"AĂÂIÎSȘTȚZÉÇÑÖØŸŁŐŽI";
  std::u16string got;
  for (Char c : small) got += CapitalOf(c);
  EXPECT_EQ(got, capital);
  for (Char c : std::u16string(u"AȘ7ß_д")) EXPECT_EQ(CapitalOf(c), c);
}

TEST(BaseLettersTest, ComparesAndMatchesByBaseForm) {
  EXPECT_TRUE(BaseFormStartsWith(u"știință", u"stiin"));
  EXPECT_TRUE(BaseFormStartsWith(u"știință", u"stiinta"));
  EXPECT_FALSE(BaseFormStartsWith(u"știință", u"stiintaa"));
  EXPECT_FALSE(BaseFormStartsWith(u"știință", u"șt"));  // the prefix is given in base form
  EXPECT_EQ(CompareBaseForm(u"sa", u"să"), 0);
  EXPECT_LT(CompareBaseForm(u"sa", u"sb"), 0);
  EXPECT_GT(CompareBaseForm(u"sc", u"să"), 0);
  // The base form first, the word's own units second: a total order.
  EXPECT_LT(CompareByBaseForm(u"sa", u"să"), 0);
  EXPECT_LT(CompareByBaseForm(u"să", u"sb"), 0);
  EXPECT_EQ(CompareByBaseForm(u"să", u"să"), 0);
  Char out[8];
  EXPECT_EQ(ToBaseLetters(out, 8, u"Știință!"), 7);  // cut at the capacity
  EXPECT_EQ(std::u16string(out), u"stiinta");
  EXPECT_TRUE(IsBaseSpelled(u"science"));
  EXPECT_FALSE(IsBaseSpelled(u"café"));
}

}  // namespace
}  // namespace ql
