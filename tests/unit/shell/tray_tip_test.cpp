#include <gtest/gtest.h>

#include <string>

#include "i18n/language_packs.h"
#include "shell/tray_tip.h"
#include "support/shipped_packs.h"

#ifndef QL_LANG_PACK_DIR
#error "QL_LANG_PACK_DIR must name the folder of the built packs"
#endif

namespace ql {
namespace {

TEST(TrayTip, NamesTheDictionaryLanguageWhileEnabled) {
  const std::pair<int32_t, std::u16string> codes[] = {
      {7, u"DE"}, {9, u"EN"}, {12, u"FR"}, {16, u"IT"}, {24, u"RO"}, {0, u"--"}, {-1, u"--"}, {10, u"--"}, {1033, u"--"}};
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

// Before the packs are loaded the tip is the English one above; with them, the
// user's language, the caption never read as a format.
TEST(TrayTip, SpeaksTheUsersLanguageOnceThePacksAreLoaded) {
  test::FakePlatform os;
  test::InstallShippedPacks(os, QL_LANG_PACK_DIR, u"C:\\Quillo\\");
  const struct {
    int32_t gui;
    std::u16string enabled;
    std::u16string disabled;
  } cases[] = {
      {kGuiFrench, u"Quillo%s [Langue\u00A0: FR]", u"Quillo%s - est DÉSACTIVÉ\u00A0! "},
      {kGuiGerman, u"Quillo%s [Sprache: FR]", u"Quillo%s - ist DEAKTIVIERT! "},
      {kGuiEnglish, u"Quillo%s [Lang: FR]", u"Quillo%s - is DISABLED! "},
  };
  for (const auto& c : cases) {
    LoadLanguagePacks(c.gui);
    Char tip[kTrayTipUnits];
    FormatTrayTip(tip, true, u"Quillo%s", 12);
    EXPECT_EQ(std::u16string(tip), c.enabled) << c.gui;
    FormatTrayTip(tip, false, u"Quillo%s", 12);
    EXPECT_EQ(std::u16string(tip), c.disabled) << c.gui;
  }
  DestroyLanguagePacks();
}

}  // namespace
}  // namespace ql
