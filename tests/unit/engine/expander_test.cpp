/*
 * Checks that a typed word finds an expansion only when it equals a stored pattern in full, case
 * included, and that a failed lookup leaves an empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/expander.h"
#include "store/settings.h"
#include "support/fake_platform.h"

namespace ql {
namespace {

TEST(ExpanderLookupTest, MatchesTheWholeWordExactly) {
  test::FakePlatform os;
  Char out[kExpansionUnits];
  ExpanderPatterns = nullptr;
  EXPECT_FALSE(FindExpansion(u"brb", out));  // no store yet
  EXPECT_EQ(out[0], 0);

  PropertiesBag patterns;
  // 49 characters is the most the current word can hold.
  const std::u16string longest(49, u'q');
  patterns.SetText(u"brb", u"be right back");
  patterns.SetText(u"BRB", u"never typed");
  patterns.SetText(longest.c_str(), u"long");
  ExpanderPatterns = &patterns;
  struct Case {
    std::u16string word;
    const char16_t* expansion;  // nullptr: no pattern
  } cases[] = {
      {u"brb", u"be right back"}, {u"brbx", nullptr}, {u"abrb", nullptr}, {u"br", nullptr},
      {u"BRB", u"never typed"},   {u"", nullptr},     {longest, u"long"},
  };
  for (const Case& c : cases) {
    const bool found = FindExpansion(c.word.c_str(), out);
    EXPECT_EQ(found, c.expansion != nullptr) << "word of length " << c.word.size();
    // The buffer is reused, so text left from an earlier match would show up here.
    EXPECT_EQ(std::u16string(out), c.expansion == nullptr ? u"" : c.expansion);
  }
  EXPECT_EQ(patterns.TextEntryCount(), 3);
  // The global must not keep pointing at the local store.
  ExpanderPatterns = nullptr;
}

}  // namespace
}  // namespace ql
