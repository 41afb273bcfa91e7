#include "engine/dictionary_choice.h"

#include <gtest/gtest.h>

#include "unit/dictionary/dictionary_test_support.h"
#include "dictionary/dictionary.h"
#include "dictionary/dictionary_switch.h"
#include "i18n/language_packs.h"
#include "shell/app_menu.h"
#include "store/settings.h"
#include "support/shipped_packs.h"

#ifndef QL_LANG_PACK_DIR
#error "QL_LANG_PACK_DIR must name the folder of the built packs"
#endif

namespace ql::test {
namespace {

constexpr uintptr_t kGermanLayout = 0x04070407;
constexpr uintptr_t kSwissGermanLayout = 0x08070807;
constexpr uintptr_t kJapaneseLayout = 0xE0010411;
constexpr uintptr_t kFrenchLayout = 0x040C040C;
constexpr uintptr_t kUsLayout = 0x04090409;

// Without the worker every request switches in place, so each step below
// shows at once what was chosen; the worker's own hand-over is tested with
// the switch itself.
class DictionaryChoiceTest : public DictionaryTest {
 protected:
  void SetUp() override {
    InstallShippedPacks(os, QL_LANG_PACK_DIR, kFolder);
    LoadLanguagePacks(kGuiEnglish);
    Settings().LoadFile(u"C:\\nowhere\\config.dat");
    SetList(u"en.bin", {{u"apple", 5}});
    SetList(u"ro.bin", {{u"m\u0103r", 5}});
    SetList(u"de.bin", {{u"zeit", 9}});
    SetList(u"fr.bin", {{u"maison", 6}});
    SetList(u"it.bin", {{u"casa", 6}});
    ResetDictionaryChoice();
  }
  void TearDown() override {
    DestroyDictionary(false);
    DestroyLanguagePacks();
    Settings().LoadFile(u"C:\\nowhere\\config.dat");
    ProbeDictionaryLanguages();
  }
  void Start(int32_t stored, bool following) {
    Settings().SetInt(u"Language", stored);
    Settings().SetInt(u"FollowKeyboardLanguage", following ? 1 : 0);
    ProbeDictionaryLanguages();
    CreateStartDictionary(stored, 0, u"");
    ApplyDictionarySettings();
  }
  int32_t InUse() { return Dictionary->GetLanguage(); }
  // The dictionary submenu's ticked command, as the menu would show it now.
  int32_t CheckedDictionaryCommand() {
    MenuState state;
    ReadMenuSettings(&state);
    state.dictionaryLanguage = InUse();
    AppMenu menu;
    BuildApplicationMenu(state, &menu);
    for (int32_t i = 0; i < menu.count; ++i) {
      const MenuEntry& e = menu.entries[i];
      if (e.kind == MenuEntryKind::kItem && e.checked && e.command >= 20102 && e.command <= 20182 &&
          (e.command <= 20103 || e.command >= 20180)) {
        return e.command;
      }
    }
    return 0;
  }
};

TEST_F(DictionaryChoiceTest, FollowingPicksTheKeyboardsLanguageWhenItHasADictionaryAndTheMenuFollows) {
  os.foregroundLayout = kUsLayout;
  Start(24, true);
  // Switched on with a US layout forward: English, not the stored Romanian.
  EXPECT_EQ(InUse(), 9);

  struct Step {
    uintptr_t layout;
    int32_t inUse;
    int32_t checked;
  };
  const Step steps[] = {
      {kGermanLayout, 7, 20180},
      {kJapaneseLayout, 7, 20180},  // no Japanese dictionary: German stays
      {kFrenchLayout, 12, 20181},
      {kSwissGermanLayout, 7, 20180},  // any German layout
      {kUsLayout, 9, 20102},
  };
  for (const Step& s : steps) {
    os.foregroundLayout = s.layout;
    FollowKeyboardLanguage();
    EXPECT_EQ(InUse(), s.inUse) << std::hex << s.layout;
    EXPECT_EQ(CheckedDictionaryCommand(), s.checked) << std::hex << s.layout;
  }
  // The stored choice is the user's: following never writes it.
  EXPECT_EQ(Settings().GetInt(u"Language", -1), 24);
}

TEST_F(DictionaryChoiceTest, WithoutFollowingOrForAListThatCannotBeUsedTheLayoutLeavesTheChoice) {
  os.foregroundLayout = kUsLayout;
  Start(16, false);
  EXPECT_EQ(InUse(), 16);
  os.foregroundLayout = kGermanLayout;
  FollowKeyboardLanguage();
  EXPECT_EQ(InUse(), 16);

  // German's list is gone: with following on, a German layout leaves Italian.
  os.files.erase(InFolder(u"de.bin"));
  ProbeDictionaryLanguages();
  Settings().SetInt(u"FollowKeyboardLanguage", 1);
  ApplyDictionarySettings();
  EXPECT_EQ(InUse(), 16);
  FollowKeyboardLanguage();
  EXPECT_EQ(InUse(), 16);
  EXPECT_EQ(CheckedDictionaryCommand(), 20182);
  EXPECT_EQ(os.messages.size(), 0u);
}

TEST_F(DictionaryChoiceTest, AStoredChoiceMadeWhileFollowingServesUntilTheLayoutChanges) {
  os.foregroundLayout = kGermanLayout;
  Start(9, true);
  EXPECT_EQ(InUse(), 7);
  // The menu's French while a German layout is forward.
  Settings().SetInt(u"Language", 12);
  ApplyDictionarySettings();
  EXPECT_EQ(InUse(), 12);
  FollowKeyboardLanguage();  // the same layout: nothing new
  EXPECT_EQ(InUse(), 12);
  // Another setting applied keeps what serves.
  Settings().SetInt(u"PopupFontSize", 4);
  ApplyDictionarySettings();
  EXPECT_EQ(InUse(), 12);
  os.foregroundLayout = kUsLayout;
  FollowKeyboardLanguage();
  EXPECT_EQ(InUse(), 9);
}

TEST_F(DictionaryChoiceTest, TheFirstStartTakesTheInstallersLanguageOnlyWithoutSettingsAndWithADictionary) {
  os.files.erase(InFolder(u"fr.bin"));
  ProbeDictionaryLanguages();
  struct Case {
    bool settingsFound;
    int32_t locale;
    int32_t stored;  // Language afterwards; -1 for not set
  };
  const Case cases[] = {
      {false, 1031, 7},   // German (Germany)
      {false, 2055, 7},   // German (Switzerland)
      {false, 1040, 16},  // Italian
      {false, 1048, 24},  // Romanian
      {false, 1033, 9},   // English
      {false, 1036, -1},  // French, whose list is missing here
      {false, 1041, -1},  // Japanese: no dictionary
      {false, -1, -1},    // no installer language
      {true, 1031, -1},   // an existing settings file is never changed
  };
  for (const Case& c : cases) {
    Settings().LoadFile(u"C:\\nowhere\\config.dat");
    ChooseFirstStartDictionary(c.settingsFound, c.locale);
    EXPECT_EQ(Settings().GetInt(u"Language", -1), c.stored) << c.settingsFound << " " << c.locale;
  }
}

}  // namespace
}  // namespace ql::test
