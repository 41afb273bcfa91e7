#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "i18n/language_packs.h"
#include "shell/pattern_file.h"
#include "store/expander_editing.h"
#include "store/settings.h"
#include "support/fake_platform.h"
#include "support/shipped_packs.h"

#ifndef QL_LANG_PACK_DIR
#error "QL_LANG_PACK_DIR must name the folder of the built packs"
#endif

namespace ql {
namespace {

const std::u16string kFolder = u"C:\\Quillo\\";
const std::u16string kPath = kFolder + u"expand.bin";
const std::u16string kBackup = kPath + u".bak";

// Writes the lowest byte first, as the file format expects.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Writes a fixed-width field of two bytes per unit, padded with zeros. Longer text is cut, and a
// text that fills the field has no terminator.
void PutField(std::vector<uint8_t>& out, const std::u16string& text, size_t units) {
  for (size_t i = 0; i < units; ++i) {
    const char16_t c = i < text.size() ? text[i] : u'\0';
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
}

// A pattern file of n patterns "p0" ... with their expansions, and one
// integer record after them.
std::vector<uint8_t> PatternFile(int n) {
  std::vector<uint8_t> out;
  // The header is 12 bytes: version, number of text records, number of integer records.
  PutU32(out, kPropertiesFileVersion);
  PutU32(out, static_cast<uint32_t>(n));
  PutU32(out, 1);
  for (int i = 0; i < n; ++i) {
    // The digit and two letters keep the keys distinct for the sizes used here: 0 gives "p0aa" and
    // 599 gives "p9hc". Equal keys could not be relied on to yield one entry per record.
    const std::u16string number = std::u16string(u"p") + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) +
                                  static_cast<char16_t>(u'a' + (i / 10) % 26) + static_cast<char16_t>(u'a' + i / 260);
    PutField(out, number, kPropertyKeyUnits);
    PutField(out, u"expansion of " + number, kPropertyTextUnits);
  }
  PutField(out, u"Marker", kPropertyKeyUnits);
  PutU32(out, 7);
  return out;
}

class PatternFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The messages come from the real language packs, so these must be on the fake disk before a
    // test calls LoadLanguagePacks.
    test::InstallShippedPacks(os, QL_LANG_PACK_DIR, kFolder);
    Settings().LoadFile(u"C:\\nowhere\\config.dat");
  }
  void TearDown() override { DestroyLanguagePacks(); }
  static PatternExchange Texts(const std::u16string& pattern, const std::u16string& expansion) {
    PatternExchange t;
    StrCopy(t.pattern, kPropertyKeyUnits, pattern.c_str());
    StrCopy(t.expansion, kPropertyTextUnits, expansion.c_str());
    return t;
  }

  test::FakePlatform os;
  PropertiesBag patterns;
};

TEST_F(PatternFileTest, AFileOfMorePatternsThanTheStoreIsToldOnceAndKeptBeforeItsFirstRewrite) {
  LoadLanguagePacks(kGuiFrench);
  const std::vector<uint8_t> original = PatternFile(501);
  os.SetFile(kPath, original);
  LoadExpanderPatterns(patterns, kPath.c_str());
  EXPECT_EQ(patterns.TextEntryCount(), 500);
  ASSERT_EQ(os.messages.size(), 1u);
  EXPECT_EQ(os.messages[0].text,
            u"expand.bin contient 501 abréviations, mais seules 500 peuvent être utilisées\u00a0: les 500 premières "
            u"sont chargées. Avant la première modification des abréviations, une copie du fichier est enregistrée à "
            u"côté de lui avec l'extension .bak (expand.bin.bak ou, si ce nom existe déjà, un nom numéroté comme "
            u"expand.bin.2.bak), afin que les autres ne soient pas perdues.");
  EXPECT_FALSE(os.HasFile(kBackup));  // nothing is written until a change

  ExpanderEditing editing(patterns, kPath.c_str());
  os.fileLog.clear();
  EXPECT_EQ(editing.Remove(0), PatternChange::kDone);
  EXPECT_EQ(os.File(kBackup), original);
  // The copy is in place before the file is replaced.
  std::vector<std::u16string> replaces;
  for (const std::u16string& op : os.fileLog) {
    if (op.rfind(u"replace ", 0) == 0) replaces.push_back(op);
  }
  EXPECT_EQ(replaces, (std::vector<std::u16string>{u"replace " + kBackup + u".tmp " + kBackup,
                                                   u"replace " + kPath + u".tmp " + kPath}));
  EXPECT_EQ(os.File(kPath).size(), 12u + 499 * 1000 + 204);

  // Later changes rewrite the file only; the copy stays the original.
  EXPECT_EQ(editing.Add(Texts(u"new", u"a new pattern")), PatternChange::kDone);
  EXPECT_EQ(os.File(kBackup), original);
  EXPECT_FALSE(os.HasFile(kPath + u".2.bak"));
  EXPECT_EQ(os.messages.size(), 1u);
}

TEST_F(PatternFileTest, AnEarlierCopyIsNeverReplacedAndAFailedCopyKeepsTheFileAsItIs) {
  LoadLanguagePacks(kGuiEnglish);
  const std::vector<uint8_t> original = PatternFile(600);
  os.SetFile(kPath, original);
  // This file already has the name of the copy and may be the only record of an earlier state, so
  // the new copy must go to another name.
  os.SetFile(kBackup, {1, 2, 3});
  LoadExpanderPatterns(patterns, kPath.c_str());
  ASSERT_EQ(os.messages.size(), 1u);
  EXPECT_NE(os.messages[0].text.find(u"expand.bin holds 600 patterns"), std::u16string::npos);

  ExpanderEditing editing(patterns, kPath.c_str());
  os.failWriteAfterBytes = 100;  // the copy cannot be completed
  // The change succeeds in memory even though it is not saved. Without a complete copy the pattern
  // file is left alone, and no partial copy remains.
  EXPECT_EQ(editing.Remove(0), PatternChange::kDone);
  EXPECT_EQ(os.File(kPath), original);
  EXPECT_FALSE(os.HasFile(kPath + u".2.bak"));

  os.failWriteAfterBytes = -1;
  // The next change tries the copy again. It goes to the .2.bak name, and the file then shrinks to
  // 498 patterns because both removals are written.
  EXPECT_EQ(editing.Remove(0), PatternChange::kDone);
  EXPECT_EQ(os.File(kBackup), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(os.File(kPath + u".2.bak"), original);
  EXPECT_EQ(os.File(kPath).size(), 12u + 498 * 1000 + 204);
}

TEST_F(PatternFileTest, AFileThatFitsSaysNothingAndIsNotCopied) {
  LoadLanguagePacks(kGuiEnglish);
  // Exactly the limit: everything fits, so a rewrite loses nothing and needs no copy.
  os.SetFile(kPath, PatternFile(500));
  LoadExpanderPatterns(patterns, kPath.c_str());
  EXPECT_EQ(patterns.TextEntryCount(), 500);
  EXPECT_TRUE(os.messages.empty());
  ExpanderEditing editing(patterns, kPath.c_str());
  editing.Remove(0);
  EXPECT_FALSE(os.HasFile(kBackup));
  EXPECT_EQ(os.File(kPath).size(), 12u + 499 * 1000 + 204);
}

// Another program holds a file at start-up: the user hears it once, in
// their language, the defaults serve, and no save replaces the file.
TEST_F(PatternFileTest, FilesHeldByAnotherProgramAreToldOnceAndNeverWrittenOver) {
  LoadLanguagePacks(kGuiGerman);
  const std::vector<uint8_t> original = PatternFile(3);
  os.SetFile(kPath, original);
  os.openFailures[kPath] = FileOpenError::kOther;
  LoadExpanderPatterns(patterns, kPath.c_str());
  os.openFailures.clear();
  EXPECT_EQ(patterns.TextEntryCount(), 0);
  ASSERT_EQ(os.messages.size(), 1u);
  EXPECT_EQ(os.messages[0].text.rfind(u"expand.bin konnte nicht geöffnet werden", 0), 0u);
  ExpanderEditing editing(patterns, kPath.c_str());
  EXPECT_EQ(editing.Add(Texts(u"new", u"a new pattern")), PatternChange::kDone);
  EXPECT_EQ(os.File(kPath), original);
  EXPECT_EQ(os.messages.size(), 1u);

  const std::u16string settingsPath = kFolder + u"config.dat";
  const std::vector<uint8_t> settingsBytes = {2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  os.SetFile(settingsPath, settingsBytes);
  PropertiesBag settings;
  settings.LoadFile(settingsPath.c_str());
  EXPECT_FALSE(TellIfSettingsFileUnread(settings));  // read: nothing to tell
  os.openFailures[settingsPath] = FileOpenError::kOther;
  settings.LoadFile(settingsPath.c_str());
  os.openFailures.clear();
  EXPECT_TRUE(TellIfSettingsFileUnread(settings));
  ASSERT_EQ(os.messages.size(), 2u);
  EXPECT_EQ(os.messages[1].text.rfind(u"config.dat konnte nicht geöffnet werden", 0), 0u);
  settings.SetInt(u"FirstTimeRun", 0);
  EXPECT_FALSE(settings.SaveFile(settingsPath.c_str()));
  EXPECT_EQ(os.File(settingsPath), settingsBytes);
  EXPECT_FALSE(os.HasFile(settingsPath + u".tmp"));
}

// A missing file is no held file: the first save creates it.
TEST_F(PatternFileTest, AMissingFileIsSilentAndTheFirstSaveCreatesIt) {
  LoadLanguagePacks(kGuiEnglish);
  LoadExpanderPatterns(patterns, kPath.c_str());
  EXPECT_FALSE(patterns.KeepsUnreadFile());
  EXPECT_TRUE(os.messages.empty());
  EXPECT_TRUE(patterns.SaveFile(kPath.c_str()));
  EXPECT_EQ(os.File(kPath).size(), 12u);
}

}  // namespace
}  // namespace ql
