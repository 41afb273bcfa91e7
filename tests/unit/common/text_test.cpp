/*
 * Tests the text helpers on fixed buffers: formatting, token replacement, ASCII folding, integer
 * scanning and UTF conversion. Capacities count the terminating zero, and several cases sit right
 * at that limit, where one more character would no longer fit.
 */
#include <gtest/gtest.h>

#include "common/text.h"
#include "common/utf.h"

namespace ql {
namespace {

// The buffer has 256 units, so cap must not exceed that. The result is copied into a string before
// the buffer goes away.
std::u16string Format(const Char* pattern, std::initializer_list<FormatArg> args, int cap = 64) {
  Char out[256];
  FormatText(out, cap, pattern, args);
  return out;
}

TEST(SafeFormat, SubstitutesInOrderAndCopiesTheRestLiterally) {
  EXPECT_EQ(Format(u"%s - %s [%s]", {u"Quillo!", u"1.38.002", u"Free"}), u"Quillo! - 1.38.002 [Free]");
  EXPECT_EQ(Format(u"ID is: %d", {-42}), u"ID is: -42");
  // Only %s, %d and %% have a meaning; other sequences are copied as they stand and take no
  // argument.
  EXPECT_EQ(Format(u"100%% sure %x %n %p", {}), u"100% sure %x %n %p");
  // A placeholder without an argument is empty; extra arguments are ignored.
  EXPECT_EQ(Format(u"a%sb%sc", {u"1"}), u"a1bc");
  EXPECT_EQ(Format(u"plain", {u"unused"}), u"plain");
  // A trailing lone percent sign is kept.
  EXPECT_EQ(Format(u"50%", {}), u"50%");
}

TEST(SafeFormat, StaysInsideTheBuffer) {
  Char out[8];
  // A marker beyond the stated capacity of 6: it changes if FormatText writes that far.
  out[7] = u'#';
  // Capacity 6 holds five characters and the zero, so "abcdef" is cut and "ghi" finds no room.
  EXPECT_EQ(FormatText(out, 6, u"%s%s", {u"abcdef", u"ghi"}), 5);
  EXPECT_EQ(std::u16string(out), u"abcde");
  EXPECT_EQ(out[7], u'#');
  EXPECT_EQ(FormatText(out, 1, u"xyz", {}), 0);
  EXPECT_EQ(out[0], 0);
}

TEST(ReplaceTokenTest, ReplacesFirstOccurrenceWhenTheResultFits) {
  Char text[32] = u"(a {c} b {c})";
  EXPECT_TRUE(ReplaceToken(text, 32, u"{c}", 47));
  EXPECT_EQ(std::u16string(text), u"(a 47 b {c})");
  // The first call used up the first {c}, so the same token now matches the second one.
  EXPECT_TRUE(ReplaceToken(text, 32, u"{c}", u"\\n-longer"));
  EXPECT_EQ(std::u16string(text), u"(a 47 b \\n-longer)");

  Char tight[12] = u"ab{c}";
  // 5 - 3 + 10 = 12 is not shorter than the capacity: unchanged.
  EXPECT_FALSE(ReplaceToken(tight, 12, u"{c}", u"0123456789"));
  EXPECT_EQ(std::u16string(tight), u"ab{c}");
  // 5 - 3 + 9 = 11 characters, and the zero takes the twelfth place.
  EXPECT_TRUE(ReplaceToken(tight, 12, u"{c}", u"012345678"));
  EXPECT_EQ(std::u16string(tight), u"ab012345678");
  EXPECT_FALSE(ReplaceToken(tight, 12, u"{x}", u"1"));
}

TEST(Folding, OnlyAsciiCapitalsFold) {
  Char word[] = u"HeLLo \u0102\u0218Z@[";
  FoldInPlace(word);
  // '@' and '[' are the neighbours of 'A' and 'Z' in ASCII, so they catch a range that is one too
  // wide.
  EXPECT_EQ(std::u16string(word), u"hello \u0102\u0218z@[");
}

TEST(ScanIntTest, ReadsLikePercentD) {
  struct Case {
    const Char* text;
    bool ok;
    int32_t value;
  } cases[] = {{u"2", true, 2},      {u" 2", true, 2},   {u"2abc", true, 2}, {u"-1", true, -1},
               {u"+7", true, 7},     {u"", false, 0},    {u"x", false, 0},   {u"-", false, 0},
               {u"99999999999", true, INT32_MAX}};
  for (const Case& c : cases) {
    int32_t v = 12345;
    EXPECT_EQ(ScanInt(c.text, &v), c.ok) << ToUtf8(c.text);
    // The value is compared only on success; what v holds after a failed scan is not tested.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << ToUtf8(c.text);
    }
  }
}

TEST(Utf, RoundTripsAndRefusesMalformedInput) {
  std::u16string out;
  // The emoji lies outside the basic plane, so the round trip also covers a surrogate pair and a
  // four-byte UTF-8 form.
  ASSERT_TRUE(Utf8ToUtf16("ș ț ă â î 😀", &out));
  EXPECT_EQ(out, u"ș ț ă â î 😀");
  EXPECT_EQ(ToUtf8(out), "ș ț ă â î 😀");
  // A lead byte with no continuation byte after it.
  EXPECT_FALSE(Utf8ToUtf16("\xC3", &out));
  EXPECT_FALSE(Utf8ToUtf16("\xC0\xAF", &out));  // over-long form
  EXPECT_FALSE(Utf8ToUtf16("\xED\xA0\x80", &out));  // surrogate
}

}  // namespace
}  // namespace ql
