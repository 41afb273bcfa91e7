// The five shipped language packs, as the build produced them, read through
// the program's own loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/utf.h"
#include "i18n/language_packs.h"
#include "i18n/translation_table.h"
#include "shell/app_menu.h"
#include "support/fake_platform.h"

#ifndef QL_LANG_PACK_DIR
#error "QL_LANG_PACK_DIR must name the folder of the built packs"
#endif

namespace ql {
namespace {

// Every id the program asks for.
const std::set<int32_t>& RequiredIds() {
  static const std::set<int32_t> ids = [] {
    std::set<int32_t> s = {1,     104,   105,   1002,  1003,  1004,  1005,  1006,  1007,  1008,  1012,  1013,
                           1014,  1015,  1017,  1036,  1037,  1038,  1039,  1040,  1018,  1028,  1030,  1020,
                           1031,  1032,  1033,  1034,  1035,  1044,  1045,  1046,  1047,  1048,  1049,  1051,
                           1052,  1053,  1054,  1055,  1056,  1060,  10001, 10003, 10004, 10005, 10006, 10007,
                           10008, 10009, 10010, 10011, 10012, 10013, 10014, 10021, 10024, 10035, 10038, 10039,
                           10040, 10041, 10042, 10043, 10044, 10045, 10046, 20104, 20105, 20107, 20108, 20109,
                           20110, 20111, 20112, 10050, 10051, 10070, 10071, 10072, 10073};
    for (int32_t id = 10015; id <= 10033; ++id) s.insert(id);
    for (int32_t id = 10080; id <= 10084; ++id) s.insert(id);
    // The expander's dialogs and the menu's items that once were fixed English.
    for (int32_t id = 10100; id <= 10107; ++id) s.insert(id);
    for (int32_t id = 10110; id <= 10128; ++id) s.insert(id);
    // The user's files that another program holds, and a full or unsaved
    // pattern list.
    for (int32_t id = 10210; id <= 10213; ++id) s.insert(id);
    // The user's words: blocking and the words window.
    for (int32_t id = 10170; id <= 10187; ++id) s.insert(id);
    for (int32_t id = 10188; id <= 10199; ++id) s.insert(id);
    // A word that could not be blocked.
    s.insert(10200);
    s.insert(10201);
    // Messages of the word lists, the custom words, the tray tip and the
    // About box.
    for (int32_t id = 10220; id <= 10236; ++id) s.insert(id);
    // The base word list's version and damage.
    s.insert(10239);
    s.insert(10240);
    // The settings dialog's tabs.
    for (int32_t id = 10250; id <= 10253; ++id) s.insert(id);
    // Offering the next word, choosing by number and the number of suggestions.
    for (int32_t id = 10150; id <= 10155; ++id) s.insert(id);
    s.insert(10157);
    // The dictionaries of German, French and Italian; following the keyboard.
    for (int32_t id = 10130; id <= 10142; ++id) s.insert(id);
    // The popup's dark mode switch and its quick help.
    s.insert(10237);
    s.insert(10238);
    return s;
  }();
  return ids;
}

// Texts used as formats, with the number of "%s" their callers fill.
const std::map<int32_t, int> kFormatArguments = {{10141, 1}, {10142, 1}, {10004, 1}, {10005, 3}, {10010, 1}, {10011, 1},
                                                {10021, 1}, {10039, 1}, {1020, 1},
                                                {10081, 1}, {10082, 1},
                                                {10180, 1}, {10181, 1}, {10182, 1}, {10183, 1},
                                                {10220, 1}, {10221, 2}, {10222, 1}, {10223, 1},
                                                {10227, 1}, {10228, 1}, {10229, 1}, {10233, 1},
                                                {10234, 2}, {10235, 2}, {10236, 1}, {10191, 1},
                                                {10192, 1}, {10193, 1}, {10194, 1}, {10195, 1}, {10196, 1},
                                                {10199, 1}, {10200, 1}, {10201, 1}, {10240, 1}};
// Texts that also take numbers ("%d"), and how many.
const std::map<int32_t, int> kNumberArguments = {{10181, 2}, {10193, 1}, {10194, 1}, {10198, 1}, {10200, 1}};

// Menu texts that are numbers ("200 ms") and need no access key.
const std::set<int32_t> kMenuTextsWithoutKey = {10102, 10103, 10104, 10105, 10106, 10107};

// Group boxes' captions: English sets none with a colon, French all with " :".
const std::set<int32_t> kGroupBoxCaptions = {1036, 1037, 1038, 1039, 1040, 1044, 1053, 10111, 10123};

// Where a translation may rightly equal the English text: "OK", "Tab", the
// delays in milliseconds of the Application Menu, and "Build" and "Website"
// where Windows says them in English too.
const std::set<int32_t> kSameEverywhere = {1, 10035, 10102, 10103, 10104, 10105, 10106, 10107};
const std::map<std::string, std::set<int32_t>> kSameAsEnglish = {
    {"ro", {1014, 1012, 10235}},
    {"it", {1014}},
    {"de", {10235, 10236}},
    {"fr", {1014, 10250}},
};

struct PackInfo {
  // Names the pack's file and the test instance, and in upper case it is the abbreviation expected
  // inside the pack.
  const char* code;
  int32_t index;
  const char* languageName;
};
// The order matters: the NonEnglish suite at the end picks its rows by position and leaves out row
// 1, English.
const PackInfo kPacks[] = {
    {"ro", kGuiRomanian, "Română"}, {"en", kGuiEnglish, "English"},   {"it", kGuiItalian, "Italiano"},
    {"de", kGuiGerman, "Deutsch"},  {"fr", kGuiFrench, "Français"},
};

// GoogleTest finds this function by argument-dependent lookup. Without it, a failure would show
// the struct as raw bytes, pointers included.
void PrintTo(const PackInfo& info, std::ostream* os) { *os << info.code; }

std::vector<uint8_t> ReadBytes(const std::string& path) {
  // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
  // vector, which LoadShipped then rejects by its size.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Counts matches that do not overlap, so "!!!" holds "!!" once. The searched text must not be
// empty, or the search would stay at the same place forever.
int Count(const std::u16string& text, const std::u16string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The mnemonic letter of a menu text in lower case, or 0 when the text does
// not have exactly one "&" before a character.
char16_t Mnemonic(const std::u16string& text) {
  // A doubled "&&" counts as two and so gives 0 as well.
  if (Count(text, u"&") != 1) return 0;
  const size_t at = text.find(u'&');
  if (at + 1 >= text.size() || text[at + 1] == u' ') return 0;
  const char16_t c = text[at + 1];
  // tolower is applied to ASCII only, so accented capitals are folded through this table. A
  // capital without a row comes back unchanged and would not match its small letter.
  static const std::map<char16_t, char16_t> accented = {{u'Ü', u'ü'}, {u'Ö', u'ö'}, {u'Ä', u'ä'},
                                                        {u'É', u'é'}, {u'À', u'à'}, {u'Î', u'î'}};
  const auto it = accented.find(c);
  if (it != accented.end()) return it->second;
  return c < 128 ? static_cast<char16_t>(std::tolower(c)) : c;
}

// Loads the built pack of the given language through the program's loader.
void LoadShipped(const std::string& code, test::FakePlatform* os, LanguagePack* pack,
                 std::vector<uint8_t>* bytes = nullptr) {
  const std::string path = std::string(QL_LANG_PACK_DIR) + "/ql_lang_" + code + ".txt";
  const std::u16string fakePath = u"C:\\Quillo\\ql_lang_" + U16(code) + u".txt";
  os->SetFile(fakePath, ReadBytes(path));
  // The assertion leaves only this function, which must therefore return void. When it fails
  // during SetUp, GoogleTest skips the test body, so the reads of the first two bytes there never
  // meet an empty vector.
  ASSERT_GT(os->File(fakePath).size(), 2u) << path;
  if (bytes != nullptr) *bytes = os->File(fakePath);
  pack->LoadPack(fakePath.c_str());
}

// GoogleTest makes a new fixture for each test and pack, so the pack is loaded afresh each time.
// The raw bytes are kept because the byte order mark is checked on them and not on the loaded
// pack.
class ShippedPackTest : public ::testing::TestWithParam<PackInfo> {
 protected:
  void SetUp() override { LoadShipped(GetParam().code, &os_, &pack_, &bytes_); }
  std::u16string Text(int32_t id) const { return pack_.FindText(id); }

  test::FakePlatform os_;
  std::vector<uint8_t> bytes_;
  LanguagePack pack_;
};

TEST_P(ShippedPackTest, DefinesExactlyTheProgramsIdsOnce) {
  EXPECT_EQ(bytes_[0], 0xFF);
  EXPECT_EQ(bytes_[1], 0xFE);
  EXPECT_TRUE(os_.messages.empty()) << "duplicate ids";
  EXPECT_LE(pack_.Count(), kTranslationCapacity);
  // A set drops repeats, so equal sizes prove that no id occurs twice. The comparison with
  // RequiredIds then rules out both missing and extra ids.
  std::set<int32_t> ids;
  for (int32_t i = 0; i < pack_.Count(); ++i) ids.insert(pack_.IdAt(i));
  EXPECT_EQ(static_cast<size_t>(pack_.Count()), ids.size());
  EXPECT_EQ(ids, RequiredIds());
  EXPECT_EQ(ToUtf8(pack_.LanguageName), GetParam().languageName);
  std::string abbreviation = GetParam().code;
  for (char& c : abbreviation) c = static_cast<char>(std::toupper(c));
  EXPECT_EQ(ToUtf8(pack_.PackAbbreviation), abbreviation);
  EXPECT_EQ(std::u16string(pack_.EntrySeparator), u"--------------------------------");
  for (int32_t id : RequiredIds()) EXPECT_FALSE(Text(id).empty()) << id;
}

TEST_P(ShippedPackTest, FormatsHoldExactlyThePlaceholdersTheirCallersFill) {
  for (int32_t i = 0; i < pack_.Count(); ++i) {
    const int32_t id = pack_.IdAt(i);
    const std::u16string text = pack_.TextAt(i);
    const auto it = kFormatArguments.find(id);
    const int expected = it == kFormatArguments.end() ? 0 : it->second;
    EXPECT_EQ(Count(text, u"%s"), expected) << id;
    const auto numbers = kNumberArguments.find(id);
    const int expectedNumbers = numbers == kNumberArguments.end() ? 0 : numbers->second;
    EXPECT_EQ(Count(text, u"%d"), expectedNumbers) << id;
    EXPECT_EQ(Count(text, u"%"), expected + expectedNumbers) << id << ": a \"%\" that is no placeholder";
    EXPECT_EQ(Count(text, u"{c}"), id == 1051 ? 1 : 0) << id;
  }
}

// The product word ends in "!": a sentence ending right after it would read
// "Quillo!!".
TEST_P(ShippedPackTest, ProductWordIsNeverFollowedByAnotherExclamationMark) {
  // Three arguments are passed each time because 10005 takes that many; the other formats have one
  // place to fill.
  for (const auto& [id, arguments] : kFormatArguments) {
    Char shown[2048];
    FormatText(shown, 2048, pack_.FindText(id), {u"Quillo!", u"Quillo!", u"Quillo!"});
    EXPECT_EQ(std::u16string(shown).find(u"!!"), std::u16string::npos) << id << ": " << ToUtf8(shown);
  }
}

// The Application Menu as the program builds it, in every state that changes
// its texts: on each level (the top, and each submenu) every translated item
// has one access key of its own.
std::vector<std::string> MenuKeyFaults(const std::function<std::u16string(int32_t)>& text,
                                       std::set<int32_t>* menuIds) {
  std::vector<std::string> faults;
  for (int enabled = 0; enabled <= 1; ++enabled) {
    for (int learning = 0; learning <= 1; ++learning) {
      MenuState state;
      state.applicationEnabled = enabled;
      state.learnModeOn = learning;
      AppMenu menu;
      BuildApplicationMenu(state, &menu);
      std::map<std::pair<int32_t, char16_t>, int32_t> seen;  // (level, key) -> text id
      for (int32_t i = 0; i < menu.count; ++i) {
        const MenuEntry& entry = menu.entries[i];
        if (entry.kind == MenuEntryKind::kSeparator || entry.textId == 0) continue;
        menuIds->insert(entry.textId);
        if (kMenuTextsWithoutKey.count(entry.textId) != 0) continue;
        const std::u16string shown = text(entry.textId);
        const char16_t key = Mnemonic(shown);
        if (key == 0) {
          faults.push_back(std::to_string(entry.textId) + " needs one access key: " + ToUtf8(shown));
          continue;
        }
        const auto [at, fresh] = seen.insert({{entry.parent, key}, entry.textId});
        if (!fresh) {
          faults.push_back(std::to_string(entry.textId) + " and " + std::to_string(at->second) +
                           " share the access key " + ToUtf8(std::u16string(1, key)) +
                           (entry.parent < 0 ? " on the top level" : " in a submenu"));
        }
      }
    }
  }
  return faults;
}

TEST_P(ShippedPackTest, MenuAccessKeysAreUniqueOnEachLevel) {
  std::set<int32_t> menuIds;
  const std::vector<std::string> faults = MenuKeyFaults([this](int32_t id) { return Text(id); }, &menuIds);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  EXPECT_TRUE(menuIds.count(10100) != 0 && menuIds.count(10101) != 0) << "the expander and the delay items";
  // Outside menus an "&" would underline a letter of a dialog text.
  for (int32_t i = 0; i < pack_.Count(); ++i) {
    if (menuIds.count(pack_.IdAt(i)) == 0) {
      EXPECT_EQ(Count(pack_.TextAt(i), u"&"), 0) << pack_.IdAt(i);
    }
  }
}

// The check itself: a pack whose top level offers one key twice, or an item
// without a key, is refused.
TEST(MenuAccessKeys, ATopLevelKeyUsedTwiceOrMissingIsFound) {
  test::FakePlatform os;
  LanguagePack english;
  LoadShipped("en", &os, &english);
  std::set<int32_t> ids;
  EXPECT_TRUE(MenuKeyFaults([&](int32_t id) { return std::u16string(english.FindText(id)); }, &ids).empty());
  const struct {
    int32_t id;
    const char16_t* text;
    const char* fault;
  } cases[] = {
      {10100, u"Configure E&xpander...", "share the access key x on the top level"},  // E&xit
      {10101, u"&Suggestion Delay", "share the access key s on the top level"},       // &Settings...
      {10101, u"Suggestion Delay", "needs one access key"},
      {20111, u"&Medium", "share the access key m in a submenu"},  // &Medium beside it
  };
  for (const auto& c : cases) {
    const auto text = [&](int32_t id) {
      return id == c.id ? std::u16string(c.text) : std::u16string(english.FindText(id));
    };
    const std::vector<std::string> faults = MenuKeyFaults(text, &ids);
    ASSERT_FALSE(faults.empty()) << ToUtf8(c.text);
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
  }
}

// English group boxes end without a colon, as Windows' own do; French ones
// with its " :", as the dialogs' other French captions.
TEST_P(ShippedPackTest, GroupBoxCaptionsEndAsTheLanguageWrites) {
  const std::string code = GetParam().code;
  for (int32_t id : kGroupBoxCaptions) {
    const std::u16string caption = Text(id);
    ASSERT_FALSE(caption.empty()) << id;
    if (code == "en") {
      EXPECT_NE(caption.back(), u':') << id << ": " << ToUtf8(caption);
    }
    if (code == "fr") {
      EXPECT_EQ(caption.substr(caption.size() - 2), u"\u00A0:") << id << ": " << ToUtf8(caption);
    }
  }
}

using TranslatedPackTest = ShippedPackTest;

TEST_P(TranslatedPackTest, DiffersFromEnglishExceptWhereRight) {
  const std::string code = GetParam().code;
  test::FakePlatform os;
  LanguagePack english;
  LoadShipped("en", &os, &english);
  const std::set<int32_t>& same = kSameAsEnglish.at(code);
  for (int32_t id : RequiredIds()) {
    const bool equal = Text(id) == std::u16string(english.FindText(id));
    const bool mayEqual = same.count(id) != 0 || kSameEverywhere.count(id) != 0;
    // Checked in both directions: an id listed as equal must really be equal, so an exception has
    // to be removed once its text is translated differently.
    EXPECT_EQ(equal, mayEqual) << code << " " << id << ": " << ToUtf8(Text(id));
  }
}

// French sets a no-break space before ":", "!", "?" and ";"; a sign quoted
// in parentheses, as in "(;)", stands alone.
TEST(FrenchPackTest, HighPunctuationFollowsANoBreakSpace) {
  test::FakePlatform os;
  LanguagePack pack;
  LoadShipped("fr", &os, &pack);
  for (int32_t i = 0; i < pack.Count(); ++i) {
    const std::u16string text = pack.TextAt(i);
    for (size_t at = 0; at < text.size(); ++at) {
      if (std::u16string(u":!?;").find(text[at]) == std::u16string::npos) continue;
      // A text that begins with such a sign is treated as if a plain space stood before it, and so
      // fails. Both the normal and the narrow no-break space are accepted.
      const char16_t before = at == 0 ? u' ' : text[at - 1];
      EXPECT_TRUE(before == u'\u00A0' || before == u'\u202F' || before == u'(')
          << pack.IdAt(i) << " at " << at << ": " << ToUtf8(text);
    }
  }
}

// French quotes in guillemets with a no-break space inside each of them, so
// that a line never breaks between a guillemet and what it quotes.
TEST(FrenchPackTest, GuillemetsHoldNoBreakSpacesInside) {
  test::FakePlatform os;
  LanguagePack pack;
  LoadShipped("fr", &os, &pack);
  auto noBreak = [](char16_t c) { return c == u'\u00A0' || c == u'\u202F'; };
  for (int32_t i = 0; i < pack.Count(); ++i) {
    const std::u16string text = pack.TextAt(i);
    for (size_t at = 0; at < text.size(); ++at) {
      if (text[at] == u'\u00AB') {
        EXPECT_TRUE(at + 1 < text.size() && noBreak(text[at + 1]))
            << pack.IdAt(i) << " at " << at << ": " << ToUtf8(text);
      } else if (text[at] == u'\u00BB') {
        EXPECT_TRUE(at > 0 && noBreak(text[at - 1])) << pack.IdAt(i) << " at " << at << ": " << ToUtf8(text);
      }
    }
  }
}

TEST(RomanianPackTest, UsesCommaBelowLettersNeverCedillas) {
  test::FakePlatform os;
  LanguagePack pack;
  LoadShipped("ro", &os, &pack);
  // The texts are joined because the last check asks only that each Romanian letter occurs
  // somewhere in the pack. It catches a pack whose letters have lost their marks, which the search
  // for cedillas alone would let through.
  std::u16string all;
  for (int32_t i = 0; i < pack.Count(); ++i) all += pack.TextAt(i);
  for (char16_t cedilla : {u'\u015E', u'\u015F', u'\u0162', u'\u0163'}) {
    EXPECT_EQ(all.find(cedilla), std::u16string::npos) << "cedilla form U+" << std::hex << int(cedilla);
  }
  for (char16_t letter : {u'ș', u'ț', u'ă', u'â', u'î'}) EXPECT_NE(all.find(letter), std::u16string::npos);
}

// GoogleTest wants parameter names that are unique and free of punctuation, which the two-letter
// codes are.
std::string PackName(const ::testing::TestParamInfo<PackInfo>& info) { return info.param.code; }

INSTANTIATE_TEST_SUITE_P(AllPacks, ShippedPackTest, ::testing::ValuesIn(kPacks), PackName);
// TEST_P registers a test under the suite name as written, so the alias forms a suite of its own
// on the same fixture. English stays out: it would be compared with itself, and kSameAsEnglish has
// no row for it.
INSTANTIATE_TEST_SUITE_P(NonEnglish, TranslatedPackTest,
                         ::testing::Values(kPacks[0], kPacks[2], kPacks[3], kPacks[4]), PackName);

}  // namespace
}  // namespace ql
