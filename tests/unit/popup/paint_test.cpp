#include <string>

#include "popup_fixture.h"

namespace ql::test {
namespace {

// One row's segments as "text|text", with their colours checked separately.
std::u16string Segments(const std::vector<DrawCall>& draws, int32_t top) {
  std::u16string out;
  for (const DrawCall& d : draws) {
    if (d.rect.top != top) continue;
    if (!out.empty()) out += u"|";
    out += d.text;
  }
  return out;
}

TEST_F(PopupTest, PaintsTheTypedPrefixAndTheRestOfEachRowInTheirColours) {
  SetItems({u"hello", u"help", u"helmet"});
  popup.SetPrefixLength(3);
  popup.SelectNext();
  window.Redraw();
  ASSERT_EQ(window.draws.size(), 6u);
  EXPECT_EQ(popup.ItemWidth(), 80);  // " helmet "
  EXPECT_EQ(popup.ItemHeight(), 23);

  const std::u16string rows[] = {u" hel|lo ", u" hel|p ", u" hel|met "};
  for (int i = 0; i < 3; ++i) {
    // The first row starts below a margin of 7, and rows are 24 apart: 23 of text and 1 between,
    // giving 7, 31 and 55.
    const int32_t top = 7 + i * 24;
    EXPECT_EQ(Segments(window.draws, top), rows[i]) << i;
    const DrawCall& first = window.draws[2 * i];
    const DrawCall& rest = window.draws[2 * i + 1];
    EXPECT_EQ(first.rect.left, 7);
    EXPECT_EQ(first.rect.right, 7 + 80);
    EXPECT_EQ(first.rect.bottom, top + 23);
    // The prefix segment is the blank plus three letters, 4 units of 10 pixels.
    EXPECT_EQ(rest.rect.left, 7 + 40) << "the rest starts where the prefix ends";
    EXPECT_EQ(rest.rect.right, 7 + 80);
    const bool selected = i == 1;
    EXPECT_EQ(first.textColour, selected ? Rgb(200, 200, 0) : Rgb(200, 0, 0)) << i;
    EXPECT_EQ(rest.textColour, selected ? Rgb(0, 255, 255) : Rgb(0, 0, 0)) << i;
    EXPECT_EQ(first.background, selected ? Rgb(10, 10, 100) : Rgb(255, 255, 255)) << i;
    EXPECT_EQ(rest.background, first.background) << i;
  }
  // Red sits in the lowest byte and blue in the third: 200 is 0xC8, 10 is 0x0A and 100 is 0x64.
  EXPECT_EQ(Rgb(200, 200, 0), 0x0000C8C8u);
  EXPECT_EQ(Rgb(10, 10, 100), 0x00640A0Au);
}

TEST_F(PopupTest, WithoutAPrefixTheFirstSegmentIsTheLeadingBlank) {
  SetItems({u"hello"});
  popup.SetPrefixLength(0);
  window.Redraw();
  EXPECT_EQ(Segments(window.draws, 7), u" |hello ");
  EXPECT_EQ(window.draws[1].rect.left, 7 + 10);
}

TEST_F(PopupTest, AnItemNoLongerThanThePrefixIsOneSegment) {
  SetItems({u"he", u"hello", u"hel"});
  popup.SetPrefixLength(3);
  window.Redraw();
  // The first segment takes prefix length plus one units, here 4. " he " has just 4, so nothing is
  // left for a second segment, while " hel " has 5 and leaves its last blank.
  EXPECT_EQ(Segments(window.draws, 7), u" he ");
  EXPECT_EQ(Segments(window.draws, 7 + 24), u" hel|lo ");
  EXPECT_EQ(Segments(window.draws, 7 + 48), u" hel| ") << "the trailing blank is the rest";
}

TEST_F(PopupTest, NumberedRowsShowTheNumberInTheRestsColourBeforeThePrefix) {
  SetItems({u"hello", u"help"});
  popup.SetPrefixLength(3);
  popup.SetNumbered(true);
  popup.SelectNext();
  window.Redraw();
  EXPECT_EQ(popup.ItemWidth(), 90);  // " 1 hello "
  EXPECT_EQ(Segments(window.draws, 7), u" 1| hel|lo ");
  EXPECT_EQ(Segments(window.draws, 7 + 24), u" 2| hel|p ");
  ASSERT_EQ(window.draws.size(), 6u);
  EXPECT_EQ(window.draws[0].textColour, Rgb(0, 0, 0));
  EXPECT_EQ(window.draws[1].textColour, Rgb(200, 0, 0));
  EXPECT_EQ(window.draws[1].rect.left, 7 + 20);
  EXPECT_EQ(window.draws[2].rect.left, 7 + 60);
  EXPECT_EQ(window.draws[3].textColour, Rgb(0, 255, 255)) << "the selected row's number";
  EXPECT_EQ(window.draws[3].background, Rgb(10, 10, 100));

  popup.SetNumbered(false);
  window.Redraw();
  EXPECT_EQ(Segments(window.draws, 7), u" hel|lo ");
}

TEST_F(PopupTest, MeasuringNoItemsKeepsTheLastSize) {
  SetItems({u"helmet"});
  window.Redraw();
  SetItems({});
  // A new line height makes a measurement visible: had the empty list been measured, ItemHeight
  // would no longer be 23.
  window.lineHeight = 40;
  window.Redraw();
  EXPECT_EQ(popup.ItemWidth(), 80);
  EXPECT_EQ(popup.ItemHeight(), 23);
  EXPECT_TRUE(window.draws.empty());
}

}  // namespace
}  // namespace ql::test
