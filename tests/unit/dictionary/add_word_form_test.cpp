#include <gtest/gtest.h>

#include <string>

#include "dictionary/add_word_form.h"

namespace ql {
namespace {

std::u16string Counter(const std::u16string& tmpl, int length) {
  Char out[kAddWordCounterUnits];
  return AddWordCounterText(tmpl.c_str(), length, out);
}

TEST(AddWordCounterTest, ShowsCharactersLeftInPlaceOfTheFirstToken) {
  const struct {
    std::u16string tmpl;
    int length;
    std::u16string shown;
  } cases[] = {
      {u"({c} characters left)", 0, u"(50 characters left)"},
      {u"({c} characters left)", 3, u"(47 characters left)"},
      {u"({c} characters left)", kAddWordFieldLimit, u"(1 characters left)"},
      {u"({c} caractere rămase)", 10, u"(40 caractere rămase)"},
      {u"{c}/{c}", 5, u"45/{c}"},
      {u"{c}", 50, u"0"},
      // No token: the template as it stands, also the missing-translation text.
      {u"(50 characters left)", 7, u"(50 characters left)"},
      {u"<unknown value>", 7, u"<unknown value>"},
      {u"", 7, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Counter(c.tmpl, c.length), c.shown) << c.length;
  }
}

TEST(AddWordCounterTest, ResultTooLongForTheCounterShowsTheTemplate) {
  // 509 units of text and the token: with "47" the result is 511 units and
  // fits; with one more unit of text it would be 512 and does not.
  const std::u16string fits = std::u16string(509, u'x') + u"{c}";
  EXPECT_EQ(Counter(fits, 3), std::u16string(509, u'x') + u"47");
  const std::u16string tooLong = std::u16string(510, u'x') + u"{c}";
  EXPECT_EQ(Counter(tooLong, 3), tooLong);
  // A template longer than the buffer whose result still fits.
  const std::u16string shrinks = std::u16string(510, u'x') + u"{c}";
  EXPECT_EQ(Counter(shrinks, 45), std::u16string(510, u'x') + u"5");
  const std::u16string huge = u"{c}" + std::u16string(600, u'y');
  EXPECT_EQ(Counter(huge, 3), huge);
}

TEST(AddWordCounterTest, ButtonNeedsThreeUnits) {
  EXPECT_FALSE(AddWordAcceptable(0));
  EXPECT_FALSE(AddWordAcceptable(2));
  EXPECT_TRUE(AddWordAcceptable(3));
  EXPECT_TRUE(AddWordAcceptable(kAddWordFieldLimit));
}

TEST(AddWordRulesTest, RefusesWordsThatWouldBreakTheirLineInTheFile) {
  const struct {
    std::u16string word;
    bool accepted;
    int32_t note;
  } cases[] = {
      {u"hello", true, kAddWordNoteText},
      {u"New York", true, kAddWordNoteText},
      {u"semi;colon", true, kAddWordNoteText},  // only a leading ";" makes a comment
      {u" ;x", true, kAddWordNoteText},
      {u"e,g,2", false, kAddWordRefusedNoteText},
      {u"word,", false, kAddWordRefusedNoteText},
      {u",ab", false, kAddWordRefusedNoteText},
      {u";x,2", false, kAddWordRefusedNoteText},
      {u";xyz", false, kAddWordRefusedNoteText},
      {u"two\r\nlines", false, kAddWordRefusedNoteText},
      {u"ab", false, kAddWordNoteText},  // too short: the length note says why
      {u";a", false, kAddWordRefusedNoteText},
      {std::u16string(49, u'x'), true, kAddWordNoteText},
      {std::u16string(50, u'x'), false, kAddWordNoteText},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AddWordAccepted(c.word.c_str()), c.accepted) << c.word.size();
    EXPECT_EQ(AddWordNoteTextId(c.word.c_str()), c.note) << c.word.size();
  }
}

}  // namespace
}  // namespace ql
