// The installer's own texts, read from its script: every text in all five
// languages, and each language's typography.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/utf.h"

#ifndef QL_INSTALLER_SCRIPT
#error "QL_INSTALLER_SCRIPT must name the installer script"
#endif

namespace ql {
namespace {

const std::set<std::string> kLanguages = {"ENGLISH", "ROMANIAN", "ITALIAN", "GERMAN", "FRENCH"};

std::vector<std::string> ScriptLines() {
  std::ifstream in(QL_INSTALLER_SCRIPT);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The words of a script line up to its first quoted text, and that text.
struct ScriptLine {
  std::vector<std::string> words;
  std::string quoted;
  bool hasQuoted = false;
};

ScriptLine Split(const std::string& line) {
  ScriptLine out;
  size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ' || line[at] == '\t') {
      ++at;
    } else if (line[at] == '"') {
      const size_t end = line.find('"', at + 1);
      out.quoted = line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
      out.hasQuoted = true;
      break;
    } else {
      const size_t end = line.find_first_of(" \t\"", at);
      out.words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
      at = end == std::string::npos ? line.size() : end;
    }
  }
  return out;
}

// name -> language -> text, from lines LangString <name> ${LANG_<language>} "<text>"
std::map<std::string, std::map<std::string, std::u16string>> LanguageStrings() {
  std::map<std::string, std::map<std::string, std::u16string>> texts;
  for (const std::string& line : ScriptLines()) {
    const ScriptLine l = Split(line);
    if (l.words.size() != 3 || l.words[0] != "LangString" || !l.hasQuoted) continue;
    const std::string& tag = l.words[2];
    if (tag.rfind("${LANG_", 0) != 0 || tag.back() != '}') continue;
    const std::string language = tag.substr(7, tag.size() - 8);
    EXPECT_EQ(texts[l.words[1]].count(language), 0u) << l.words[1] << " twice in " << language;
    texts[l.words[1]][language] = U16(l.quoted);
  }
  return texts;
}

bool IsLanguageStringReference(const std::string& text) {
  return text.size() > 3 && text.rfind("$(", 0) == 0 && text.back() == ')' &&
         text.find_first_of("$() ", 2) == text.size() - 1;
}

TEST(InstallerTexts, EveryTextExistsInAllFiveLanguages) {
  const auto texts = LanguageStrings();
  ASSERT_FALSE(texts.empty());
  for (const auto& [name, byLanguage] : texts) {
    std::set<std::string> languages;
    for (const auto& entry : byLanguage) languages.insert(entry.first);
    EXPECT_EQ(languages, kLanguages) << name;
    // A text left in English in another language is no translation.
    for (const auto& [language, text] : byLanguage) {
      if (language != "ENGLISH") {
        EXPECT_NE(text, byLanguage.at("ENGLISH")) << name << " " << language;
      }
    }
  }
}

// What the user reads in the progress list and in message boxes comes from a
// language string, never from a literal of one language.
TEST(InstallerTexts, DetailLinesAndMessagesAreLanguageStrings) {
  int seen = 0;
  for (const std::string& line : ScriptLines()) {
    const ScriptLine l = Split(line);
    if (l.words.empty() || !l.hasQuoted) continue;
    // DetailPrint "text"; MessageBox <flags> "text"
    const bool detail = l.words[0] == "DetailPrint" && l.words.size() == 1;
    const bool message = l.words[0] == "MessageBox" && l.words.size() == 2;
    if (!detail && !message) continue;
    ++seen;
    EXPECT_TRUE(IsLanguageStringReference(l.quoted)) << line;
  }
  EXPECT_GT(seen, 0);
}

TEST(InstallerTexts, FrenchSetsANoBreakSpaceBeforeHighPunctuation) {
  for (const auto& [name, byLanguage] : LanguageStrings()) {
    const std::u16string& text = byLanguage.at("FRENCH");
    for (size_t at = 0; at < text.size(); ++at) {
      if (std::u16string(u":!?;").find(text[at]) == std::u16string::npos) continue;
      // "Quillo!" is the product's name, not French punctuation.
      if (at >= 6 && text.compare(at - 6, 7, u"Quillo!") == 0) continue;
      const char16_t before = at == 0 ? u' ' : text[at - 1];
      EXPECT_TRUE(before == u'\u00A0' || before == u'\u202F') << name << " at " << at << ": " << ToUtf8(text);
    }
  }
}

TEST(InstallerTexts, RomanianUsesCommaBelowLetters) {
  for (const auto& [name, byLanguage] : LanguageStrings()) {
    for (char16_t cedilla : {u'\u015E', u'\u015F', u'\u0162', u'\u0163'}) {
      EXPECT_EQ(byLanguage.at("ROMANIAN").find(cedilla), std::u16string::npos) << name;
    }
  }
}

}  // namespace
}  // namespace ql
