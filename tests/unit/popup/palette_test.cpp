// The popup's colours for a light desktop, a dark one and high contrast, and
// how a running popup follows a change of them.
#include <cmath>
#include <string>

#include "popup/popup_palette.h"
#include "popup_fixture.h"

namespace ql::test {
namespace {

// WCAG 2 relative luminance of an sRGB colour, and the contrast ratio of two.
double Luminance(Colour c) {
  auto channel = [](uint32_t v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c & 0xFF) + 0.7152 * channel((c >> 8) & 0xFF) + 0.0722 * channel((c >> 16) & 0xFF);
}

double Contrast(Colour a, Colour b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(PopupPalette, TheContrastFormulaGivesWcagsKnownRatios) {
  EXPECT_NEAR(Contrast(Rgb(255, 255, 255), Rgb(0, 0, 0)), 21.0, 1e-9);
  EXPECT_NEAR(Contrast(Rgb(0x76, 0x76, 0x76), Rgb(255, 255, 255)), 4.54, 0.01);  // the lightest grey that passes
  EXPECT_NEAR(Contrast(Rgb(255, 0, 0), Rgb(255, 255, 255)), 4.0, 0.01);
}

TEST(PopupPalette, EveryDarkTextReadsAtLeastFourAndAHalfToOne) {
  const PopupPalette p = DarkPopupPalette();
  const struct {
    const char* what;
    Colour text;
    Colour background;
  } pairs[] = {
      {"rest", p.remainder, p.background},
      {"typed prefix", p.prefix, p.background},
      {"highlighted rest", p.selectedRemainder, p.selectedBackground},
      {"highlighted prefix", p.selectedPrefix, p.selectedBackground},
  };
  for (const auto& pair : pairs) EXPECT_GE(Contrast(pair.text, pair.background), 4.5) << pair.what;
  // Dark indeed, and the typed letters stand apart from the rest.
  EXPECT_LT(Luminance(p.background), 0.05);
  EXPECT_LT(Luminance(p.selectedBackground), 0.2);
  EXPECT_NE(p.prefix, p.remainder);
  EXPECT_NE(p.selectedPrefix, p.selectedRemainder);
  EXPECT_NE(p.selectedBackground, p.background);
  EXPECT_TRUE(p.ownFill);
  EXPECT_EQ(p.fill, p.background) << "no light margin around the rows";
  EXPECT_FALSE(p.opaque);
}

TEST(PopupPalette, TheLightColoursAreThePopupsOwn) {
  const PopupPalette p = LightPopupPalette();
  EXPECT_EQ(p.background, SmartPopup::kBackground);
  EXPECT_EQ(p.remainder, SmartPopup::kRemainderColour);
  EXPECT_EQ(p.prefix, SmartPopup::kPrefixColour);
  EXPECT_EQ(p.selectedBackground, SmartPopup::kSelectedBackground);
  EXPECT_EQ(p.selectedRemainder, SmartPopup::kSelectedRemainderColour);
  EXPECT_EQ(p.selectedPrefix, SmartPopup::kSelectedPrefixColour);
  EXPECT_EQ(p.border, SmartPopup::kBorderColour);
  EXPECT_FALSE(p.ownFill) << "the class brush fills the margin";
  EXPECT_FALSE(p.opaque);
}

// A high-contrast scheme whose colours are all distinct.
SystemAppearance HighContrast() {
  SystemAppearance a;
  a.highContrast = true;
  a.windowColour = Rgb(0, 0, 0);
  a.windowTextColour = Rgb(255, 255, 255);
  a.highlightColour = Rgb(26, 235, 255);
  a.highlightTextColour = Rgb(1, 2, 3);
  a.hotLightColour = Rgb(255, 255, 0);
  return a;
}

enum class Kind { kLight, kDark, kHighContrast };

Kind KindOf(const PopupPalette& p, const SystemAppearance& a) {
  if (p.opaque && p.background == a.windowColour && p.remainder == a.windowTextColour) return Kind::kHighContrast;
  if (p.background == DarkPopupPalette().background) return Kind::kDark;
  EXPECT_EQ(p.background, LightPopupPalette().background);
  return Kind::kLight;
}

TEST(PopupPalette, HighContrastAlwaysWinsAndDarkNeedsBothTheThemeAndTheSetting) {
  const struct {
    bool highContrast;
    bool appsUseLightTheme;
    bool matchDarkMode;
    Kind expected;
  } cases[] = {
      {false, true, true, Kind::kLight},          {false, true, false, Kind::kLight},
      {false, false, true, Kind::kDark},          {false, false, false, Kind::kLight},
      {true, true, true, Kind::kHighContrast},    {true, false, true, Kind::kHighContrast},
      {true, false, false, Kind::kHighContrast},  {true, true, false, Kind::kHighContrast},
  };
  for (const auto& c : cases) {
    SystemAppearance a = HighContrast();
    a.highContrast = c.highContrast;
    a.appsUseLightTheme = c.appsUseLightTheme;
    EXPECT_EQ(KindOf(ChoosePopupPalette(a, c.matchDarkMode), a), c.expected)
        << c.highContrast << c.appsUseLightTheme << c.matchDarkMode;
  }
}

TEST(PopupPalette, HighContrastTakesTheSystemColoursAndMarksThePrefixByHotTrackOrUnderline) {
  const SystemAppearance a = HighContrast();
  const PopupPalette p = HighContrastPopupPalette(a);
  EXPECT_EQ(p.background, a.windowColour);
  EXPECT_EQ(p.remainder, a.windowTextColour);
  EXPECT_EQ(p.prefix, a.hotLightColour);
  EXPECT_EQ(p.selectedBackground, a.highlightColour);
  EXPECT_EQ(p.selectedRemainder, a.highlightTextColour);
  EXPECT_EQ(p.fill, a.windowColour);
  EXPECT_EQ(p.border, a.windowTextColour);
  EXPECT_TRUE(p.ownFill);
  EXPECT_TRUE(p.opaque);
  EXPECT_FALSE(PrefixUnderlined(p.prefix, p.remainder));
  EXPECT_TRUE(PrefixUnderlined(p.selectedPrefix, p.selectedRemainder)) << "no hot-track colour on the highlight";

  // A hot-track colour that equals the text (or the window) would not show.
  for (Colour hot : {a.windowTextColour, a.windowColour}) {
    SystemAppearance same = a;
    same.hotLightColour = hot;
    const PopupPalette q = HighContrastPopupPalette(same);
    EXPECT_EQ(q.prefix, a.windowTextColour);
    EXPECT_TRUE(PrefixUnderlined(q.prefix, q.remainder));
  }
}

using PopupAppearanceTest = PopupTest;

TEST_F(PopupAppearanceTest, HighContrastPaintsSystemColoursUnderlinesWhereNeededAndShowsFullyOpaque) {
  os.appearance = HighContrast();
  os.appearance.hotLightColour = os.appearance.windowTextColour;  // prefix underlined on every row
  popup.ReadAppearance();
  SetItems({u"hello", u"help"});
  popup.SetPrefixLength(3);
  popup.Show();
  // Leading blank, typed letters, rest: the blank stays plain.
  ASSERT_EQ(window.draws.size(), 6u);
  for (int row = 0; row < 2; ++row) {
    const DrawCall& blank = window.draws[3 * row];
    const DrawCall& typed = window.draws[3 * row + 1];
    const DrawCall& rest = window.draws[3 * row + 2];
    const bool selected = row == 0;
    EXPECT_EQ(blank.text, u" ");
    EXPECT_FALSE(blank.underline);
    EXPECT_EQ(typed.text, u"hel");
    EXPECT_TRUE(typed.underline);
    EXPECT_EQ(typed.rect.left, blank.rect.left + 10);
    EXPECT_FALSE(rest.underline);
    EXPECT_EQ(rest.rect.left, blank.rect.left + 40);
    EXPECT_EQ(rest.textColour, selected ? os.appearance.highlightTextColour : os.appearance.windowTextColour);
    EXPECT_EQ(rest.background, selected ? os.appearance.highlightColour : os.appearance.windowColour);
    EXPECT_EQ(typed.textColour, rest.textColour);
  }
  Steps(10);
  ASSERT_FALSE(window.alphas.empty());
  EXPECT_EQ(window.alphas.back(), 255);
  EXPECT_EQ(popup.FadeState, SmartPopup::Shown);
}

TEST_F(PopupAppearanceTest, AShownPopupTakesTheNewColoursAndOpacityWhenTheSystemChangesThem) {
  SetItems({u"hello"});
  popup.SetPrefixLength(2);
  FullyShown();
  ASSERT_FALSE(window.draws.empty());
  EXPECT_EQ(window.draws[0].background, SmartPopup::kSelectedBackground);

  // Applications switch to dark: repainted dark at once, opacity kept.
  os.appearance.appsUseLightTheme = false;
  const int reads = os.appearanceReads;
  popup.ReadAppearance();
  EXPECT_EQ(os.appearanceReads, reads + 1);
  ASSERT_FALSE(window.draws.empty());
  EXPECT_EQ(window.draws[0].background, DarkPopupPalette().selectedBackground);
  EXPECT_EQ(window.draws[0].textColour, DarkPopupPalette().selectedPrefix);
  Steps(3);
  EXPECT_TRUE(window.alphas.empty()) << "already at its opacity";

  // The user turns matching off: the popup's own colours come back.
  popup.SetMatchDarkMode(0);
  EXPECT_EQ(window.draws[0].background, SmartPopup::kSelectedBackground);
  popup.SetMatchDarkMode(1);
  EXPECT_EQ(window.draws[0].background, DarkPopupPalette().selectedBackground);

  // High contrast turns on: the shown popup fades up to opaque, and back
  // down to 60 percent when it goes off again.
  os.appearance = HighContrast();
  popup.ReadAppearance();
  Steps(5);
  ASSERT_FALSE(window.alphas.empty());
  EXPECT_EQ(window.alphas.back(), 255);
  window.alphas.clear();
  os.appearance = SystemAppearance{};
  popup.ReadAppearance();
  Steps(3);
  EXPECT_EQ(window.alphas, (std::vector<uint8_t>{153}));
  EXPECT_EQ(window.draws[0].background, SmartPopup::kSelectedBackground);
}

TEST_F(PopupAppearanceTest, AHiddenPopupIsNotPaintedByAChangeButShowsTheNewColoursNextTime) {
  SetItems({u"hello", u"help"});
  popup.SetPrefixLength(1);
  const int redraws = window.redraws;
  os.appearance.appsUseLightTheme = false;
  popup.ReadAppearance();
  EXPECT_EQ(window.redraws, redraws);
  popup.Show();
  ASSERT_EQ(window.draws.size(), 4u);
  EXPECT_EQ(window.draws[2].background, DarkPopupPalette().background);
  EXPECT_EQ(window.draws[2].textColour, DarkPopupPalette().prefix);
  EXPECT_EQ(window.draws[3].textColour, DarkPopupPalette().remainder);
}

}  // namespace
}  // namespace ql::test
