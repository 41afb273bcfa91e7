#include <gtest/gtest.h>

#include <string>

#include "i18n/language_packs.h"
#include "pack_fixture.h"
#include "support/fake_platform.h"

namespace ql {
namespace {

using test::Block;
using test::PackBytes;
using test::PackHeaderLines;

const char16_t* const kNames[LanguagePackCount] = {u"Română", u"English", u"Italiano", u"Deutsch", u"Français"};

class LanguagePacksTest : public ::testing::Test {
 protected:
  LanguagePacksTest() {
    os_.modulePath = u"C:\\Program Files\\Quillo\\Quillo.exe";
  }
  ~LanguagePacksTest() override { DestroyLanguagePacks(); }

  static std::u16string PathOf(int index) { return std::u16string(u"C:\\Program Files\\Quillo\\") + PackFileName(index); }

  // The text of 10001 carries the language's name, so one lookup shows which pack answered: index
  // 2 gives "label Italiano".
  void PutPack(int index) {
    PackHeaderLines header;
    header.language = std::u16string(u"Language:") + kNames[index];
    os_.SetFile(PathOf(index), PackBytes(header.Text() + Block(10001, std::u16string(u"label ") + kNames[index])));
  }
  void PutAll() {
    for (int i = 0; i < LanguagePackCount; ++i) PutPack(i);
  }

  test::FakePlatform os_;
};

TEST_F(LanguagePacksTest, LoadsAllFiveFromTheProgramFolder) {
  PutAll();
  LoadLanguagePacks(kGuiItalian);
  ASSERT_NE(LanguagePacks, nullptr);
  for (int i = 0; i < LanguagePackCount; ++i) {
    EXPECT_EQ(std::u16string(LanguagePacks[i].LanguageName), kNames[i]) << i;
  }
  // No GuiLanguage stored: the installer's language is used.
  EXPECT_EQ(CurrentGuiLanguage, kGuiItalian);
  EXPECT_EQ(std::u16string(TranslatedText(10001)), u"label Italiano");
  EXPECT_EQ(std::u16string(TranslatedText(42)), u"<unknown value>");
  EXPECT_TRUE(os_.messages.empty());
}

TEST_F(LanguagePacksTest, AnUnknownLanguageSelectsEnglish) {
  PutAll();
  const struct {
    int32_t chosen;
    int32_t expected;
  } cases[] = {{0, 0}, {3, 3}, {4, 4}, {5, kGuiEnglish}, {-1, kGuiEnglish}, {55003, kGuiEnglish}};
  for (const auto& c : cases) {
    LoadLanguagePacks(c.chosen);
    EXPECT_EQ(CurrentGuiLanguage, c.expected) << c.chosen;
    EXPECT_EQ(std::u16string(TranslatedText(10001)), std::u16string(u"label ") + kNames[c.expected]);
  }
  // A later choice switches the language of the next lookup.
  SelectGuiLanguage(kGuiGerman);
  EXPECT_EQ(std::u16string(TranslatedText(10001)), u"label Deutsch");
  EXPECT_EQ(std::u16string(TranslatedTextOr(10001, u"fallback")), u"label Deutsch");
}

TEST_F(LanguagePacksTest, WithoutPacksTheLookupGivesTheDefaultOrTheCallersEnglish) {
  EXPECT_EQ(LanguagePacks, nullptr);
  EXPECT_EQ(std::u16string(TranslatedText(10001)), u"<unknown value>");
  EXPECT_EQ(std::u16string(TranslatedTextOr(10001, u"fallback")), u"fallback");
}

// Which packs exist, and the language the fatal message must name: the files
// are checked in the order Romanian, English, Italian, French, German.
struct MissingCase {
  const char* present;  // one letter per index present: r e i d f
  const char* named;
};

TEST_F(LanguagePacksTest, TheFirstMissingPackInLoadingOrderEndsTheProgram) {
  const MissingCase cases[] = {
      {"", "Romanian"},     {"eidf", "Romanian"}, {"r", "English"},   {"ridf", "English"},
      {"re", "Italian"},    {"red", "Italian"},   {"rei", "French"}, {"reid", "French"},
      {"reif", "German"},
  };
  // The position of a letter is the pack's index, which differs from the loading order: "rei"
  // lacks both German (3) and French (4), and French is named.
  const char letters[] = "reidf";
  for (const MissingCase& c : cases) {
    os_.files.clear();
    for (int i = 0; i < LanguagePackCount; ++i) {
      if (std::string(c.present).find(letters[i]) != std::string::npos) PutPack(i);
    }
    // This is a regular expression, hence the escaped brackets and parentheses.
    const std::string expected = std::string("MessageBox \\[Fatal Error\\]: The ") + c.named +
                                 " Language pack can not be loaded!\nExitProcess\\(4312\\)";
    EXPECT_EXIT(LoadLanguagePacks(kGuiEnglish), test::ExitCode(4312), expected) << c.present;
  }
}

TEST_F(LanguagePacksTest, APackWithoutByteOrderMarkEndsTheProgramNamingIt) {
  PutAll();
  PackHeaderLines header;
  // The other four packs are intact, so German is the one the message can name.
  os_.SetFile(PathOf(kGuiGerman), PackBytes(header.Text(), false, /*bom=*/false));
  EXPECT_EXIT(LoadLanguagePacks(kGuiEnglish), test::ExitCode(4312),
              "The German Language pack can not be loaded!\nExitProcess\\(4312\\)");
}

}  // namespace
}  // namespace ql
