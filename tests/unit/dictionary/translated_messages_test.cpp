// The word lists' and the custom words' messages, read from the shipped packs
// in the user's language with their placeholders filled.
#include <gtest/gtest.h>

#include <string>

#include "dictionary/base_dictionary.h"
#include "dictionary_test_support.h"
#include "i18n/language_packs.h"
#include "support/shipped_packs.h"

#ifndef QL_LANG_PACK_DIR
#error "QL_LANG_PACK_DIR must name the folder of the built packs"
#endif

namespace ql::test {
namespace {

// The texts expected for one interface language, written out in full with the placeholders already
// filled.
struct LanguageMessages {
  int32_t gui;
  const char16_t* damaged;
  const char16_t* noComma;
  const char16_t* invalidFormat;
  const char16_t* notStored;
  const char16_t* fatalError;
  const char16_t* full;
  const char16_t* notInserted;
};

// The paths and the line number 3 come from the test folder and from the malformed entry in the
// first test, so changing either means changing each row.
const LanguageMessages kLanguages[] = {
    {kGuiGerman,
     u"Die Liste der gelernten Wörter „C:\\Quillo\\en_cst.bin“ ist beschädigt. Sie wurde als "
     u"„C:\\Quillo\\en_cst.bin.damaged“ aufbewahrt, und stattdessen wird die Basisliste verwendet.",
     u"Das Format der Datei mit eigenen Wörtern ist ungültig! (In Zeile 3 fehlt das Komma (,).)",
     u"Ungültiges Format", u"Das neue Wort konnte nicht gespeichert werden!", u"Schwerwiegender Fehler",
     u"Das Wörterbuch ist voll!", u"Wort konnte nicht eingefügt werden"},
    {kGuiRomanian,
     u"Lista de cuvinte învățate „C:\\Quillo\\en_cst.bin” este deteriorată. A fost păstrată ca "
     u"„C:\\Quillo\\en_cst.bin.damaged”, iar în locul ei se folosește lista de bază.",
     u"Formatul fișierului de cuvinte proprii nu este valid! (Pe rândul 3 nu există nicio virgulă (,).)",
     u"Format nevalid", u"Cuvântul nou nu a putut fi salvat!", u"Eroare gravă", u"Dicționarul este plin!",
     u"Cuvântul nu a putut fi adăugat"},
    {kGuiEnglish,
     u"The learned word list 'C:\\Quillo\\en_cst.bin' is damaged. It was kept as "
     u"'C:\\Quillo\\en_cst.bin.damaged' and the base word list is used instead.",
     u"The format of the custom words file is not valid! (No comma (,) found on line 3.)", u"Invalid Format",
     u"Could not store the new word!", u"Fatal Error", u"Dictionary is full!", u"Could not insert word"},
};

class TranslatedMessagesTest : public DictionaryTest {
 protected:
  void SetUp() override {
    // This only puts the packs into the fake folder; each test then loads the language it wants.
    // The base list has to be there as well, as it takes over when the learned one is damaged.
    InstallShippedPacks(os, QL_LANG_PACK_DIR, kFolder);
    SetList(u"en.bin", {{u"apple", 5}, {u"quillo", 3}});
  }
  // The loaded packs outlive the fixture, so without this the last language would carry over into
  // the next test.
  void TearDown() override { DestroyLanguagePacks(); }
};

TEST_F(TranslatedMessagesTest, DamagedLearnedListBadCustomWordsLineAndUnstoredWordSpeakTheUsersLanguage) {
  for (const LanguageMessages& m : kLanguages) {
    SCOPED_TRACE(m.gui);
    LoadLanguagePacks(m.gui);
    // Messages pile up in the fake system. Clearing them, and removing the copy kept in the round
    // before, lets the fixed indexes below hold for each language.
    os.messages.clear();
    os.files.erase(InFolder(u"en_cst.bin.damaged"));
    std::vector<uint8_t> damaged = WordListFile({{u"apple", 99}});
    // Cutting 10 bytes leaves the only entry incomplete, so the size no longer fits the contents.
    damaged.resize(damaged.size() - 10);
    os.SetFile(InFolder(u"en_cst.bin"), damaged);
    SetCustomWords({u"alpha,1", u";", u"bravo 2"});
    {
      // Construction alone raises both messages, first for the learned list and then for the
      // custom words. The block ends the dictionary's life before the files turn read-only, so
      // only the append runs under that condition.
      FreqDictionary d(9, 1);
      ASSERT_EQ(os.messages.size(), 2u);
      EXPECT_EQ(os.messages[0].text, m.damaged);
      EXPECT_EQ(os.messages[1].text, m.noComma);
      EXPECT_EQ(os.messages[1].caption, m.invalidFormat);
    }
    os.readOnly = true;
    AppendCustomWord(u"charlie", 1);
    // Reset at once, so that the next language starts with writable files again.
    os.readOnly = false;
    ASSERT_EQ(os.messages.size(), 3u);
    EXPECT_EQ(os.messages[2].text, m.notStored);
    EXPECT_EQ(os.messages[2].caption, m.fatalError);
  }
}

TEST_F(TranslatedMessagesTest, AFullDictionarySpeaksTheUsersLanguage) {
  std::vector<ListEntry> entries;
  entries.reserve(DictionaryCapacity);
  for (int32_t i = 0; i < DictionaryCapacity; ++i) {
    std::u16string w(5, u'a');
    // Writes i in base 26 with the last letter as the lowest digit: 0 gives "aaaaa", 27 gives
    // "aaabb". The words therefore come out distinct and already sorted, as long as the capacity
    // stays within 26^5 = 11,881,376.
    for (int k = 4, n = i; k >= 0; --k, n /= 26) w[k] = static_cast<char16_t>(u'a' + n % 26);
    entries.push_back({w, 1});
  }
  SetList(u"full.bin", entries);
  // One dictionary serves all the languages: a refused insertion leaves it full, and the text is
  // looked up when the message is shown.
  BaseDictionary d;
  d.Load(InFolder(u"full.bin").c_str());
  ASSERT_EQ(d.Count(), DictionaryCapacity);
  for (const LanguageMessages& m : kLanguages) {
    SCOPED_TRACE(m.gui);
    LoadLanguagePacks(m.gui);
    os.messages.clear();
    // Six letters cannot match any of the five-letter entries, so the word is new and needs a free
    // place.
    Char fresh[] = u"zzzzzz";
    EXPECT_EQ(d.InsertWord(fresh, 1), -1);
    ASSERT_EQ(os.messages.size(), 1u);
    EXPECT_EQ(os.messages[0].text, m.full);
    EXPECT_EQ(os.messages[0].caption, m.notInserted);
  }
}

// The text as a regular expression that matches it alone.
std::string Literally(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Puts a backslash before each character special to a regular expression, so "list.bin"
    // becomes "list\.bin" and the backslashes of a path are doubled. The bytes of UTF-8 letters
    // such as "ö" are not in the set and pass unchanged.
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

using TranslatedMessagesDeathTest = TranslatedMessagesTest;

// GoogleTest runs suites whose names end in DeathTest before the others, hence the separate
// fixture name.
TEST_F(TranslatedMessagesDeathTest, ABaseListThatCannotBeUsedEndsTheProgramInTheUsersLanguage) {
  std::vector<uint8_t> damaged = WordListFile({{u"apple", 5}});
  damaged.resize(damaged.size() - 1);
  const struct {
    int32_t gui;
    std::vector<uint8_t> file;  // empty: no file
    // 102 when the file cannot be opened, 103 when it is there but has an unsupported version or
    // is damaged.
    int code;
    const char* box;
  } cases[] = {
      {kGuiGerman, {}, 102,
       "[Schwerwiegender Fehler]: Die Wörterbuchdatei „C:\\Quillo\\list.bin“ konnte nicht geöffnet werden. "
       "(Möglicherweise ist die Datei nicht vorhanden.)"},
      {kGuiGerman, WordListFile({{u"apple", 5}}, 257), 103,
       "[Schwerwiegender Fehler]: Die Version der Wörterbuchdatei wird nicht unterstützt."},
      {kGuiGerman, damaged, 103, "[Schwerwiegender Fehler]: Die Wörterbuchdatei „C:\\Quillo\\list.bin“ ist beschädigt."},
      {kGuiRomanian, {}, 102,
       "[Eroare gravă]: Fișierul de dicționar „C:\\Quillo\\list.bin” nu a putut fi deschis. "
       "(Poate că fișierul nu există.)"},
      {kGuiRomanian, WordListFile({{u"apple", 5}}, 257), 103,
       "[Eroare gravă]: Versiunea fișierului de dicționar nu este acceptată."},
      {kGuiRomanian, damaged, 103, "[Eroare gravă]: Fișierul de dicționar „C:\\Quillo\\list.bin” este deteriorat."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    LoadLanguagePacks(c.gui);
    if (c.file.empty()) {
      // The fake files last from case to case, so the damaged list of the case before has to be
      // removed to get a missing file.
      os.files.erase(InFolder(u"list.bin"));
    } else {
      os.SetFile(InFolder(u"list.bin"), c.file);
    }
    BaseDictionary d;
    // The load runs in a child process, so ending the program does not end the test run. The
    // pattern is searched for in what the child writes to standard error, where the fake message
    // box prints its caption and text.
    EXPECT_EXIT(d.Load(InFolder(u"list.bin").c_str()), ::testing::ExitedWithCode(c.code),
                Literally(std::string("MessageBox ") + c.box));
  }
}

}  // namespace
}  // namespace ql::test
