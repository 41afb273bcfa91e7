/*
 * Formats the tray icon's tip from the enabled flag, the caption and the language number, then
 * compares the text and, where it matters, the returned length. Every case passes in a buffer of
 * its own, so nothing carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/tray_tip.h"

namespace ql {
namespace {

TEST(TrayTip, NamesTheDictionaryLanguageWhileEnabled) {
  const std::pair<int32_t, std::u16string> codes[] = {
      {7, u"DE"}, {9, u"EN"}, {12, u"FR"}, {24, u"RO"}, {0, u"--"}, {-1, u"--"}, {10, u"--"}, {1033, u"--"}};
  for (const auto& [language, code] : codes) {
    EXPECT_EQ(std::u16string(DictionaryLanguageCode(language)), code) << language;
    Char tip[kTrayTipUnits];
    FormatTrayTip(tip, true, u"Quillo! - 1.38.002 [Free]", language);
    EXPECT_EQ(std::u16string(tip), u"Quillo! - 1.38.002 [Free] [Lang: " + code + u"]");
  }
}

TEST(TrayTip, SaysDisabledWithATrailingBlank) {
  Char tip[kTrayTipUnits];
  EXPECT_EQ(FormatTrayTip(tip, false, u"Quillo!", 9), 23);
  EXPECT_EQ(std::u16string(tip), u"Quillo! - is DISABLED! ");
}

TEST(TrayTip, IsCutTo127CharactersAndNeverReadsTheCaptionAsAFormat) {
  std::u16string caption(200, u'c');
  caption.replace(0, 4, u"%s%d");
  Char tip[kTrayTipUnits + 8];
  for (Char& c : tip) c = u'#';
  EXPECT_EQ(FormatTrayTip(tip, true, caption.c_str(), 9), 127);
  EXPECT_EQ(std::u16string(tip), caption.substr(0, 127));
  EXPECT_EQ(tip[kTrayTipUnits], u'#');  // nothing written past the field

  // The suffix " - is DISABLED! " is 16 units, so 110 + 16 = 126 stays one below the limit of 127
  // and the trailing blank survives.
  std::u16string fits(110, u'x');
  FormatTrayTip(tip, false, fits.c_str(), 9);
  EXPECT_EQ(std::u16string(tip), fits + u" - is DISABLED! ");
}

}  // namespace
}  // namespace ql
