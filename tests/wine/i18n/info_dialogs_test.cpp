// The informational dialogs created from their templates, with the real
// language packs beside the test program.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/win32/program_handles.h"
#include "common/win32/win32_platform.h"
#include "dialog_driver.h"
#include "i18n/language_packs.h"
#include "resources/resource.h"
#include "shell/program_texts.h"
#include "shell/win32/already_running.h"
#include "shell/win32/info_dialogs.h"
#include "store/settings.h"
#include "wine/dialog_text_fit.h"

namespace ql {
namespace {

using test::DialogRun;
using test::DriveDialog;
using test::ItemText;
using test::WindowText;

// The real platform, except that message boxes are recorded instead of
// shown, so that a dialog's own message box cannot block the test.
class RecordingPlatform : public Win32Platform {
 public:
  // Answers IDOK as if the user had pressed OK. The texts are kept as strings of their own, so a
  // test can read them after the dialog's buffers are gone.
  int MessageBox(const Char* text, const Char* caption, uint32_t style) override {
    boxes.push_back({Wide(text), Wide(caption), style});
    return IDOK;
  }
  struct Box {
    std::wstring text;
    std::wstring caption;
    uint32_t style;
  };
  std::vector<Box> boxes;
};

std::wstring W(const Char* text) { return Wide(text); }

class InfoDialogsTest : public ::testing::Test {
 protected:
  // Runs once, before the first test. GetModuleHandleW(nullptr) names the running program, here
  // the test program with the dialog templates in its resources; there is no main window to own
  // the dialogs.
  static void SetUpTestSuite() {
    ModuleInstance = GetModuleHandleW(nullptr);
    MainWindow = nullptr;
  }
  void SetUp() override {
    // Settings() is shared by the tests, so each one starts from a file that is not expected to
    // exist. Tests rely on earlier keys being gone, for example where IndexOfIntKey must give -1.
    Settings().LoadFile(u"C:\\nowhere\\config.dat");
    // The packs lie beside this program, as in the program folder.
    LoadLanguagePacks(kGuiEnglish);
    // Comes before Use, which builds the caption that the tests expect to contain 1.38.002.
    BuildVersionString();
    Use(kGuiEnglish);
  }
  void TearDown() override {
    DestroyLanguagePacks();
    Settings().LoadFile(u"C:\\nowhere\\config.dat");
  }
  // The caption holds translated words, "[Free Edition]" or "[Kostenlose Edition]", so it is
  // rebuilt after the language is selected. Without that the dialogs would show the previous
  // language's caption.
  static void Use(int32_t language) {
    Settings().SetInt(u"GuiLanguage", language);
    SelectGuiLanguage(language);
    BuildProgramCaption();
  }
  // BM_CLICK is sent, so the click has been handled when this returns. The result is true whatever
  // the button did, so that a step can end with it to report the dialog closed; after a click that
  // leaves the dialog open it must be ignored.
  static bool Click(HWND dialog, int id) {
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
    return true;
  }

  // A member, so every test begins with no recorded boxes.
  RecordingPlatform platform_;
};

TEST_F(InfoDialogsTest, AboutBoxShowsCaptionBuildAndWebSiteInTheUserLanguage) {
  for (int32_t language : {kGuiEnglish, kGuiGerman, kGuiFrench}) {
    Use(language);
    // Declared inside the loop, so a text left from the previous language cannot satisfy the
    // checks.
    std::wstring title, group, build, site;
    bool hasIcon = false, hasOk = false;
    const DialogRun run = DriveDialog(ShowAboutBox, [&](HWND dialog, int) {
      title = WindowText(dialog);
      group = ItemText(dialog, IDC_ABOUT_GROUP);
      build = ItemText(dialog, IDC_ABOUT_BUILD);
      site = ItemText(dialog, IDC_ABOUT_WEBSITE);
      hasIcon = GetDlgItem(dialog, IDC_ABOUT_ICON) != nullptr;
      hasOk = GetDlgItem(dialog, IDOK) != nullptr;
      // The texts are copied out before this click, because the controls are gone once the dialog
      // closes.
      return Click(dialog, IDOK);
    });
    ASSERT_TRUE(run.finished) << language;
    EXPECT_TRUE(hasIcon);
    EXPECT_TRUE(hasOk);
    if (language == kGuiEnglish) {
      EXPECT_EQ(title, L"About Quillo! - 1.38.002 [Free Edition]");
      EXPECT_EQ(group, L"Product information");
    } else if (language == kGuiGerman) {
      EXPECT_EQ(title, L"Über Quillo! - 1.38.002 [Kostenlose Edition]");
      EXPECT_EQ(group, L"Produktinformationen");
    }
    if (language == kGuiFrench) {
      EXPECT_EQ(build, W(ProgramCaption) + L" build\u00A0: 002");
      // The start is compared here and the closing slash below; the address between them is left
      // open.
      EXPECT_EQ(site.rfind(L"Site web\u00A0: https://", 0), 0u) << site;
    } else {
      EXPECT_EQ(build, W(ProgramCaption) + L" Build: 002");
      EXPECT_EQ(site.rfind(L"Website: https://", 0), 0u) << site;
    }
    EXPECT_EQ(site.back(), L'/');
  }
}

TEST_F(InfoDialogsTest, AboutBoxClosesWithEscape) {
  const DialogRun run = DriveDialog(ShowAboutBox, [](HWND, int step) {
    // Posted to the control with the focus, so that the dialog's message loop sees the key and
    // turns it into a cancel; a sent message would bypass the loop. GetFocus works here because
    // the step runs on the dialog's own thread.
    if (step == 0) PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    return false;  // closed by the key, seen by the loop returning
  });
  // finished would be false here, since the step does not report the closing itself.
  EXPECT_TRUE(run.seen);
}

TEST_F(InfoDialogsTest, WelcomeTakesItsTextsAndClearsFirstTimeRunOnOkAndOnEscape) {
  Use(kGuiRomanian);
  for (bool escape : {false, true}) {
    // Set back to 1 for each round; otherwise the Escape round would find the 0 left by the OK
    // round.
    Settings().SetInt(u"FirstTimeRun", 1);
    std::wstring title, thanks, ok;
    std::vector<std::wstring> paragraphs;
    bool hasPicture = false;
    const DialogRun run = DriveDialog(ShowWelcome, [&](HWND dialog, int step) {
      // The timer may tick again before the posted Escape closes the dialog. A second pass would
      // add five more paragraphs and break the size check.
      if (step > 0) return false;
      title = WindowText(dialog);
      thanks = ItemText(dialog, IDC_WELCOME_THANKS);
      ok = ItemText(dialog, IDOK);
      // Relies on the ids from the group to the fourth text being consecutive: one group caption
      // and four texts make the five paragraphs.
      for (int id = IDC_WELCOME_GROUP; id <= IDC_WELCOME_TEXT4; ++id) paragraphs.push_back(ItemText(dialog, id));
      // The picture is looked for by its kind, not by an id. The style alone is not enough: a
      // bitmap control without an image answers 0 to STM_GETIMAGE.
      for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP &&
            SendMessageW(child, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0) {
          hasPicture = true;
        }
      }
      if (escape) {
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
        return false;
      }
      return Click(dialog, IDOK);
    });
    // Asks for seen, not finished, because the Escape round does not report the closing.
    ASSERT_TRUE(run.seen) << escape;
    EXPECT_EQ(title, L"Bun venit!");
    EXPECT_EQ(thanks, L"Vă mulțumim că ați ales Quillo! - 1.38.002 [Ediție gratuită].");
    EXPECT_EQ(ok, L"OK");
    ASSERT_EQ(paragraphs.size(), 5u);
    // The control ids double as text ids, so each control is compared with the text of its own
    // number. The literal below makes sure that the two sides are not merely equal and empty.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(paragraphs[i], W(TranslatedText(IDC_WELCOME_GROUP + i))) << i;
    EXPECT_EQ(paragraphs[0], L"Primii pași:");
    EXPECT_TRUE(hasPicture);
    // The default of 1 makes a missing key fail: the dialog must have stored 0.
    EXPECT_EQ(Settings().GetInt(u"FirstTimeRun", 1), 0) << (escape ? "Escape" : "OK");
  }
}

TEST_F(InfoDialogsTest, AlreadyRunningNoticeIsTranslated) {
  Use(kGuiFrench);
  std::wstring title, first, button;
  std::vector<std::wstring> texts;
  const DialogRun run = DriveDialog(ShowAlreadyRunning, [&](HWND dialog, int) {
    title = WindowText(dialog);
    first = ItemText(dialog, IDC_RUNNING_FIRST_LINE);
    button = ItemText(dialog, IDOK);
    // Four consecutive ids, from the group to the third text, which are also the ids of their
    // translations.
    for (int id = IDC_RUNNING_GROUP; id <= IDC_RUNNING_TEXT3; ++id) texts.push_back(ItemText(dialog, id));
    return Click(dialog, IDOK);
  });
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(title, L"Quillo! est déjà en cours d'exécution");
  EXPECT_EQ(first, L"Quillo! est déjà en cours d'exécution.");
  EXPECT_EQ(button, L"Quitter");
  ASSERT_EQ(texts.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(texts[i], W(TranslatedText(IDC_RUNNING_GROUP + i))) << i;
}

class InfoDialogsInEveryLanguage : public InfoDialogsTest, public ::testing::WithParamInterface<int32_t> {};

// Each dialog's texts in the language in use against its controls; the
// warning box with the longest warning the program shows.
TEST_P(InfoDialogsInEveryLanguage, EveryTextFitsItsControl) {
  // Replaces the English chosen by SetUp, and has to come before the warning is formatted so that
  // its text is in the language tested.
  Use(GetParam());
  Char warning[1024];
  FormatText(warning, 1024, TranslatedText(10004), {kProductWord});
  const struct {
    const char* name;
    // One type for plain functions and for the lambda that supplies the warning box's arguments.
    // The lambda refers to warning, which therefore has to outlive the loop.
    std::function<void()> show;
  } dialogs[] = {
      {"welcome", ShowWelcome},
      {"already running", ShowAlreadyRunning},
      {"warning", [&] { ShowWarningBox(u"FitWarning", warning, nullptr); }},
  };
  for (const auto& d : dialogs) {
    // Starts as a failure: a dialog that does not appear leaves this text and cannot pass as
    // having nothing cut.
    std::string cut = "not shown";
    const DialogRun run = DriveDialog(d.show, [&](HWND dialog, int) {
      cut = test::CutCaptions(dialog);
      return Click(dialog, IDOK);
    });
    EXPECT_TRUE(run.seen) << d.name;
    EXPECT_EQ(cut, "") << d.name;
  }
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, InfoDialogsInEveryLanguage,
                         ::testing::Values(kGuiRomanian, kGuiEnglish, kGuiItalian, kGuiGerman, kGuiFrench));

class WarningBoxTest : public InfoDialogsTest {
 protected:
  // Shows the box and records what it displayed; step decides how it ends.
  int Show(const std::u16string& key, const std::u16string& message, const Char* page,
           const test::DialogStep& step) {
    // None of the tests expects -5, so it stands out if ShowWarningBox did not return a result.
    int result = -5;
    run_ = DriveDialog([&] { result = ShowWarningBox(key.c_str(), message.c_str(), page); },
                       [&](HWND dialog, int n) {
                         // Recorded on the first tick, before step can close the box. If no box
                         // appears, the members keep what the previous Show left, so run_.seen has
                         // to be consulted.
                         if (n == 0) {
                           title_ = WindowText(dialog);
                           shown_ = ItemText(dialog, IDC_WARNING_MESSAGE);
                           group_ = ItemText(dialog, IDC_WARNING_GROUP);
                           never_ = ItemText(dialog, IDC_WARNING_NEVER_AGAIN);
                           help_ = ItemText(dialog, IDC_WARNING_HELP);
                           helpEnabled_ = IsWindowEnabled(GetDlgItem(dialog, IDC_WARNING_HELP)) != FALSE;
                           systemMenu_ = (GetWindowLongW(dialog, GWL_STYLE) & WS_SYSMENU) != 0;
                         }
                         return step(dialog, n);
                       });
    return result;
  }
  DialogRun run_;
  std::wstring title_, shown_, group_, never_, help_;
  // The starting values are the opposite of what the OK test expects, so a box that was not shown
  // fails there.
  bool helpEnabled_ = false;
  bool systemMenu_ = true;
};

TEST_F(WarningBoxTest, OkReturnsOneAndKeepsTheWarning) {
  Use(kGuiItalian);
  const int result = Show(u"UnsupportedLayoutWarning", u"Il layout\nè strano", u"technical_info.php",
                          [](HWND dialog, int) { return Click(dialog, IDOK); });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(title_, L"Avviso! -  Quillo! - 1.38.002 [Edizione gratuita]");
  EXPECT_EQ(shown_, L"Il layout\nè strano");
  EXPECT_EQ(group_, L"Avviso");
  EXPECT_EQ(never_, L"Non mostrare più questo avviso");
  EXPECT_EQ(help_, L"Guida");
  EXPECT_TRUE(helpEnabled_);
  EXPECT_FALSE(systemMenu_);
  // GetInt gives its default of 1 for a missing key too. The -1 on the next line is what proves
  // that OK stored nothing.
  EXPECT_EQ(Settings().GetInt(u"UnsupportedLayoutWarning", 1), 1);
  EXPECT_EQ(Settings().IndexOfIntKey(u"UnsupportedLayoutWarning"), -1);
}

TEST_F(WarningBoxTest, NeverAgainReturns1028AndSilencesOnlyThatWarning) {
  const int result = Show(u"RequiredLayoutNotInstalled", u"No Romanian layout", u"technical_info.php",
                          [](HWND dialog, int) {
                            // The result is ignored, since ticking the box leaves the dialog open;
                            // the OK click after it ends the step.
                            Click(dialog, IDC_WARNING_NEVER_AGAIN);
                            return Click(dialog, IDOK);
                          });
  EXPECT_EQ(result, 1028);
  EXPECT_EQ(Settings().GetInt(u"RequiredLayoutNotInstalled", 1), 0);
  EXPECT_EQ(Settings().IndexOfIntKey(u"UnsupportedLayoutWarning"), -1);

  // Silenced: nothing is shown any more, the other warning still is.
  bool shown = true;
  // A silenced warning returns 0 at once. The step would report a box as closed without closing
  // it, but it is not reached when nothing is shown.
  EXPECT_EQ(Show(u"RequiredLayoutNotInstalled", u"again", nullptr, [](HWND, int) { return true; }), 0);
  shown = run_.seen;
  EXPECT_FALSE(shown);
  // The setting is kept per key, so a warning under another key still opens and returns 1.
  EXPECT_EQ(Show(u"UnsupportedLayoutWarning", u"other", nullptr, [](HWND d, int) { return Click(d, IDOK); }), 1);
  EXPECT_TRUE(run_.seen);
}

TEST_F(WarningBoxTest, EscapeDoesNotCloseIt) {
  bool stillOpen = false;
  const int result = Show(u"SomeWarning", u"text", nullptr, [&](HWND dialog, int step) {
    if (step == 0) {
      PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
      return false;
    }
    // Steps 1 to 4 give the posted key time to be handled; on step 5 the box is closed with OK.
    // Had Escape closed it, stillOpen would have stayed false.
    if (step < 5) return false;  // several loop turns after the key
    stillOpen = true;
    return Click(dialog, IDOK);
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(helpEnabled_);  // no help page
}

TEST_F(WarningBoxTest, A999CharacterMessageIsShownAnd1000IsRefused) {
  // 999 characters is the longest message accepted; with its terminator it fills 1000.
  const std::u16string longest(999, u'w');
  EXPECT_EQ(Show(u"K1", longest, nullptr, [](HWND d, int) { return Click(d, IDOK); }), 1);
  EXPECT_EQ(shown_.size(), 999u);
  EXPECT_EQ(title_, L"Warning! -  Quillo! - 1.38.002 [Free Edition]");
  // Checked before the second box, so the single entry counted later must come from the message
  // that is too long.
  EXPECT_TRUE(platform_.boxes.empty());

  const std::u16string tooLong(1000, u'w');
  // The refusal concerns the text, not the box: it still opens, and OK still returns 1. The error
  // goes to the recording platform, where a real message box would have stopped the test.
  EXPECT_EQ(Show(u"K2", tooLong, nullptr, [](HWND d, int) { return Click(d, IDOK); }), 1);
  ASSERT_EQ(platform_.boxes.size(), 1u);
  EXPECT_EQ(platform_.boxes[0].text, L"Can not display Warning Box because the warning message is too big!");
  EXPECT_EQ(platform_.boxes[0].caption, L"Error");
  EXPECT_EQ(platform_.boxes[0].style, static_cast<uint32_t>(MB_ICONERROR));
  // The template's texts stay; the translated parts are still set.
  EXPECT_EQ(shown_, L"");
  // The title stays the plain "Warning", without the program caption that the accepted message had
  // above.
  EXPECT_EQ(title_, L"Warning");
  EXPECT_EQ(never_, W(TranslatedText(1028)));
}

// A plain TEST without the fixture, so it loads no packs and selects no language.
TEST(WarningHelpAddressTest, NamesThePageVersionAndSource) {
  Char address[1024];
  WarningHelpAddress(address, 1024, u"technical_info.php");
  const std::wstring text = Wide(address);
  EXPECT_EQ(text.rfind(L"https://", 0), 0u);
  // The version appears as 1_38: an underscore in place of the dot, and without the 002.
  EXPECT_NE(text.find(L"/technical_info.php?ver=1_38&src=warning"), std::wstring::npos) << text;
}

}  // namespace
}  // namespace ql
