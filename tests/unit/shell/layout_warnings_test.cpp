/*
 * Checks the two keyboard layout warnings: UnsupportedLayoutWarning judges the layout of the
 * current thread, and TakeLanguageChange warns when the Language setting changes to Romanian while
 * no Romanian layout is installed. The latter compares the setting with the global
 * LastAppliedLanguage and then updates it, so its result depends on the calls before it. The
 * fixture supplies the format texts, the caption and that global afresh for each test.
 */
#include "shell/layout_warnings.h"

#include <gtest/gtest.h>

#include <string>

#include "i18n/language_packs.h"
#include "shell/program_texts.h"
#include "store/settings.h"
#include "support/fake_platform.h"

namespace ql {
namespace {

constexpr uintptr_t kUs = 0x04090409;
constexpr uintptr_t kRomanian = 0x04180418;
constexpr uintptr_t kGerman = 0x04070407;
constexpr uintptr_t kFrench = 0x040C040C;
// The low ten bits of 0x0C0A give language 10, for which there is no name, so the warning says
// <unknown>.
constexpr uintptr_t kSpanish = 0x0C0A0C0A;

class LayoutWarningsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings().LoadFile(u"C:\\nowhere\\none.dat");
    packs_[kGuiEnglish].AddText(10004, u"%s needs a Romanian keyboard layout.");
    packs_[kGuiEnglish].AddText(10005, u"Layout %s is not supported by %s; %s works with English or Romanian.");
    // The global points into an array owned by the fixture. TearDown resets it, since it would
    // otherwise dangle once the fixture is destroyed.
    LanguagePacks = packs_;
    CurrentGuiLanguage = kGuiEnglish;
    StrCopy(ProgramCaption, kCaptionUnits, u"Quillo! - 1.38.002 [caption]");
    // No language has the value -1, so the first TakeLanguageChange of a test counts as a change.
    LastAppliedLanguage = -1;
  }
  void TearDown() override { LanguagePacks = nullptr; }

  test::FakePlatform os;
  LanguagePack packs_[LanguagePackCount];
};

TEST_F(LayoutWarningsTest, UnsupportedLayoutNamesItsLanguage) {
  struct Case {
    uintptr_t layout;
    const char16_t* warning;  // nullptr: none
  } cases[] = {
      {kUs, nullptr},
      {kRomanian, nullptr},
      {kGerman, u"Layout German is not supported by Quillo! - 1.38.002 [caption]; Quillo! works with English or Romanian."},
      {kFrench, u"Layout French is not supported by Quillo! - 1.38.002 [caption]; Quillo! works with English or Romanian."},
      {kSpanish, u"Layout <unknown> is not supported by Quillo! - 1.38.002 [caption]; Quillo! works with English or Romanian."},
  };
  for (const Case& c : cases) {
    os.threadLayout = c.layout;
    Char text[kUnsupportedLayoutUnits];
    EXPECT_EQ(UnsupportedLayoutWarning(text), c.warning != nullptr) << std::hex << c.layout;
    // The buffer is not initialised here, so this also requires the function to write an empty
    // string when there is no warning.
    EXPECT_EQ(std::u16string(text), c.warning == nullptr ? u"" : c.warning);
  }
}

TEST_F(LayoutWarningsTest, UnsupportedLayoutTextIsNeverAFormatOfItsArguments) {
  os.threadLayout = kGerman;
  // The caption goes in unchanged, specifiers included. The last name in the sentence stays the
  // same, which shows that it is not taken from the caption.
  StrCopy(ProgramCaption, kCaptionUnits, u"%s%d");
  Char text[kUnsupportedLayoutUnits];
  ASSERT_TRUE(UnsupportedLayoutWarning(text));
  EXPECT_EQ(std::u16string(text), u"Layout German is not supported by %s%d; Quillo! works with English or Romanian.");
}

TEST_F(LayoutWarningsTest, MissingRomanianLayoutWarnsOncePerChange) {
  os.layouts = {kUs, kGerman};
  const char16_t kWarning[] = u"Quillo! needs a Romanian keyboard layout.";
  struct Step {
    int32_t language;
    bool warns;
  } steps[] = {
      {9, false}, {24, true}, {24, false}, {24, false}, {9, false}, {24, true}, {7, false}, {24, true},
  };
  // A warning needs a real change to 24: repeating 24 is silent, while going to 9 or 7 and back
  // warns again. LastAppliedLanguage follows the setting at every step, whether or not it warned.
  for (const Step& s : steps) {
    Settings().SetInt(u"Language", s.language);
    Char text[kMissingLayoutUnits];
    EXPECT_EQ(TakeLanguageChange(text), s.warns) << s.language;
    EXPECT_EQ(std::u16string(text), s.warns ? kWarning : u"");
    EXPECT_EQ(LastAppliedLanguage, s.language);
  }
  // Romanian chosen at start-up warns at the first call.
  LastAppliedLanguage = -1;
  // Language is still 24 from the last step, so only LastAppliedLanguage has to be reset to make
  // this a change.
  Char text[kMissingLayoutUnits];
  EXPECT_TRUE(TakeLanguageChange(text));
  // With a Romanian layout there is nothing to warn about.
  os.layouts = {kUs, kRomanian};
  LastAppliedLanguage = 9;
  EXPECT_FALSE(TakeLanguageChange(text));
}

}  // namespace
}  // namespace ql
