/*
 * Checks the wording and vertical position of the lines in the diagnostic report. Four tests fill
 * a DiagnosticState by hand and pass it to BuildDiagnosticReport; one goes through
 * ReportCurrentState, which takes the same kind of data from the fake platform, the keyboard and
 * the global CurrentWord. The results are read back through Lines, so a line that is left out
 * shows up both as a missing entry and as smaller y values after it. CurrentWord outlives a test,
 * so the test that fills it clears it before and after use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/current_word.h"
#include "engine/keyboard.h"
#include "shell/diagnostic_report.h"
#include "support/fake_platform.h"

namespace ql {
namespace {

// The defaulted equality covers y and text, so whole reports can be compared as vectors. Bold is
// not part of it and has to be checked on the report itself.
struct Line {
  int32_t y;
  std::u16string text;
  bool operator==(const Line&) const = default;
};

// Reads the first report.count entries and nothing beyond them. Each text is copied into a string,
// so the comparison is by content and the result stays valid when the report is filled again.
std::vector<Line> Lines(const DiagnosticReport& report) {
  std::vector<Line> lines;
  for (int32_t i = 0; i < report.count; ++i) lines.push_back({report.lines[i].y, report.lines[i].text});
  return lines;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Line.
// Units of 128 and above print as '?', so two texts that differ only in such letters look alike in
// a failure message.
void PrintTo(const Line& line, std::ostream* os) {
  *os << line.y << " ";
  for (Char c : line.text) *os << (c < 128 ? static_cast<char>(c) : '?');
}

// Lines start at y 10 and follow every 20, except the closing hint, which stands 30 below the line
// before it (250 to 280). Three layouts take 90, 110 and 130, which puts the foreground window at
// 150 and the dictionary at 210.
TEST(DiagnosticReport, ThreeLayoutsAndAProcessPutTheDictionaryAt210) {
  const uint32_t layouts[] = {9, 24, 7};
  DiagnosticState state;
  state.currentWord = u"hel";
  state.ownLayoutLanguage = 9;
  state.layoutLanguages = layouts;
  state.layoutCount = 3;
  state.foregroundTitle = u"Untitled - Notepad";
  state.foregroundProcess = u"notepad.exe";
  state.foregroundLayoutLanguage = 12;
  state.dictionaryLanguage = 24;
  // The second field is the error code of a failed query, unused when a caret was found. The
  // negative Y checks that coordinates are printed as signed numbers.
  state.caret = {CaretInfo::State::kFound, 0, 120, -4};
  DiagnosticReport report;
  BuildDiagnosticReport(state, &report);
  const std::vector<Line> expected = {
      {10, u"Diagnostic Window"},
      {30, u"Current Buffer: <hel> "},
      {50, u"Keyboard Layout for This Window: English"},
      {70, u"Installed Keyboard Layouts:"},
      {90, u"     English"},
      {110, u"     Rom\u00e2n\u0103"},
      {130, u"     German"},
      {150, u"Foreground Window: Untitled - Notepad"},
      {170, u"Foreground Process: notepad.exe"},
      {190, u"Keyboard Layout for Active Window: French"},
      {210, u"Current selected dictionary: Rom\u00e2n\u0103"},
      {230, u"Caret DETECTED!"},
      {250, u"Caret position: X=120, Y=-4"},
      {280, u"*Close* this window to terminate program!"},
  };
  EXPECT_EQ(Lines(report), expected);
  EXPECT_TRUE(report.lines[0].bold);
  for (int32_t i = 1; i < report.count; ++i) EXPECT_FALSE(report.lines[i].bold);
}

TEST(DiagnosticReport, ALineLeftOutTakesNoSpace) {
  const uint32_t layouts[] = {9, 24, 7};
  DiagnosticState state;
  state.layoutLanguages = layouts;
  state.layoutCount = 3;
  // An empty title and a null process are treated differently: the title line stays with nothing
  // after its colon, while the process line disappears and the next line moves up from 190 to 170.
  state.foregroundTitle = u"";
  state.foregroundProcess = nullptr;  // the process could not be opened
  state.foregroundLayoutLanguage = 0x19;  // Russian: no name of its own
  state.dictionaryLanguage = 9;
  state.caret = {CaretInfo::State::kNoCaret, 0, 0, 0};
  DiagnosticReport report;
  BuildDiagnosticReport(state, &report);
  std::vector<Line> lines = Lines(report);
  // Two fewer than the 14 lines of the full report: the process line is gone, and a missing caret
  // takes one line where a found one takes two.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[1], (Line{30, u"Current Buffer: <> "}));
  EXPECT_EQ(lines[7], (Line{150, u"Foreground Window: "}));
  EXPECT_EQ(lines[8], (Line{170, u"Keyboard Layout for Active Window: <unknown>"}));
  EXPECT_EQ(lines[9], (Line{190, u"Current selected dictionary: English"}));
  EXPECT_EQ(lines[10], (Line{210, u"Could not detect caret."}));
  EXPECT_EQ(lines[11], (Line{240, u"*Close* this window to terminate program!"}));
}

TEST(DiagnosticReport, AFailedCaretQueryNamesTheErrorAndLongTextsAreCut) {
  std::u16string title(300, u't');
  // A title starting with a conversion specifier would come out changed if the report ever used it
  // as a format string.
  title.replace(0, 2, u"%d");
  DiagnosticState state;
  state.foregroundTitle = title.c_str();
  state.caret = {CaretInfo::State::kFailed, 1400, 0, 0};
  DiagnosticReport report;
  BuildDiagnosticReport(state, &report);
  std::vector<Line> lines = Lines(report);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[4].y, 90);  // no layouts: the foreground line follows the heading
  // A line holds at most 255 units. The label takes 19 of them, so 236 of the title's 300 remain.
  EXPECT_EQ(lines[4].text, (u"Foreground Window: " + title).substr(0, 255));
  EXPECT_EQ(lines[7], (Line{150, u"Error: GetGUIThreadInfo returned error: 1400"}));
  EXPECT_EQ(lines[8].y, 180);
}

TEST(DiagnosticReport, IsTakenFromThePlatformTheKeyboardAndTheCurrentWord) {
  test::FakePlatform os;
  // These are full layout handles, and the language is in the low ten bits: 0x0409 gives 9, 0x0418
  // gives 24, 0x0407 gives 7 and 0x040C gives 12.
  os.layouts = {0x04090409, 0x04180418, 0x04070407};
  os.threadLayout = 0x04180418;
  os.foregroundTitle = u"Target";
  os.foregroundProcessOpens = false;
  os.foregroundLayout = 0x040C040C;
  os.caret = {CaretInfo::State::kFound, 0, 33, 44};
  Keyboard keyboard;
  ClearWord();
  StrCopy(CurrentWord.text, kWordUnits, u"wor");
  CurrentWord.length = 3;

  DiagnosticReport report;
  // The 9 is the dictionary language and is independent of the layouts: the report names English
  // as the dictionary although this thread's layout is Romanian.
  ReportCurrentState(keyboard, 9, &report);
  std::vector<Line> lines = Lines(report);
  // Cleared before the expectations so that the word does not leak into other tests. Lines has
  // already copied the texts, so the comparison below still sees "wor".
  ClearWord();
  const std::vector<Line> expected = {
      {10, u"Diagnostic Window"},
      {30, u"Current Buffer: <wor> "},
      {50, u"Keyboard Layout for This Window: Rom\u00e2n\u0103"},
      {70, u"Installed Keyboard Layouts:"},
      {90, u"     English"},
      {110, u"     Rom\u00e2n\u0103"},
      {130, u"     German"},
      {150, u"Foreground Window: Target"},
      {170, u"Keyboard Layout for Active Window: French"},
      {190, u"Current selected dictionary: English"},
      {210, u"Caret DETECTED!"},
      {230, u"Caret position: X=33, Y=44"},
      {250, u"Hook time: no keys yet"},
      {270, u"Hooks re-installed: never"},
      {300, u"*Close* this window to terminate program!"},
  };
  EXPECT_EQ(lines, expected);

  // Once the process can be opened its line comes in at 170 and pushes the layout line down to
  // 190.
  os.foregroundProcessOpens = true;
  ReportCurrentState(keyboard, 9, &report);
  EXPECT_EQ(Lines(report)[8], (Line{170, u"Foreground Process: notepad.exe"}));
  EXPECT_EQ(Lines(report)[9], (Line{190, u"Keyboard Layout for Active Window: French"}));
}

TEST(DiagnosticReport, TheCaretLocatorsAnswerFollowsTheCaretLines) {
  DiagnosticState state;
  state.caret = {CaretInfo::State::kNoCaret, 0, 0, 0};
  state.caretAnswer.sequence = 12;
  state.caretAnswer.source = CaretSource::kAccessibility;
  // A negative left edge is a normal position on a monitor to the left of the primary one, so it
  // must be printed and not taken for a missing value.
  state.caretAnswer.rect = Rect{-300, 200, -299, 218};
  state.caretAnswer.micros = 3120;
  // The entries are printed in the order thread caret, accessibility, automation, focus. The last
  // two are not set here and show as 0.
  state.caretAnswer.sourceMicros[0] = 20;
  state.caretAnswer.sourceMicros[1] = 3100;
  state.caretAnswer.dpi = 144;
  state.caretAnswer.password = true;
  state.automationClient = u"not available";
  DiagnosticReport report;
  BuildDiagnosticReport(state, &report);
  std::vector<Line> lines = Lines(report);
  ASSERT_EQ(lines.size(), 15u);
  // The seven lines before the caret result are the same kind as in the other tests, so the
  // comparison starts at index 7, y 150.
  const std::vector<Line> tail(lines.begin() + 7, lines.end());
  const std::vector<Line> expected = {
      {150, u"Could not detect caret."},
      {170, u"Caret locator: Active Accessibility caret"},
      {190, u"Caret rectangle: left=-300, top=200, right=-299, bottom=218"},
      {210, u"Caret lookup: 3120 us (thread caret 20, accessibility 3100, automation 0, focus 0)"},
      {230, u"Monitor DPI: 144"},
      {250, u"Password field: yes"},
      {270, u"UI Automation client: not available"},
      {300, u"*Close* this window to terminate program!"},
  };
  EXPECT_EQ(tail, expected);
}

TEST(DiagnosticReport, HookHealthShowsTimesSlowKeysAndTheLastReinstallAboveTheClosingHint) {
  HookTimeHistogram times;
  // Record takes nanoseconds, so this stores 1 to 99 microseconds, one value each; the slow key
  // below makes it 100.
  for (uint64_t us = 1; us <= 99; ++us) times.Record(us * 1000);
  times.Record(2500000);  // one key of 2.5 ms
  DiagnosticState state;
  state.hookTimes = &times;
  state.hookReinstalls = 2;
  state.lastReinstall = ClockTime{9, 5, 7};
  DiagnosticReport report;
  BuildDiagnosticReport(state, &report);
  const std::vector<Line> lines = Lines(report);
  ASSERT_GE(lines.size(), 4u);
  // Indexing from the end keeps this test independent of how many lines come before the hook
  // lines.
  const size_t n = lines.size();
  // The median is the 50th of 100 values (50 us), the 99th percentile the
  // 99th (99 us), each as the middle of its bucket: 49152-50175 ns and
  // 98304-100351 ns.
  EXPECT_EQ(lines[n - 4].text, u"Hook time: median 49.7 us, p99 99.3 us, max 2500.0 us");
  EXPECT_EQ(lines[n - 3].text, u"Key events over 1 ms: 1 of 100");
  EXPECT_EQ(lines[n - 2].text, u"Hooks re-installed: 2 times, last at 09:05:07");
  EXPECT_EQ(lines[n - 1].y, lines[n - 2].y + 30);
  EXPECT_EQ(lines[n - 4].y, lines[n - 5].y + 20);
}

}  // namespace
}  // namespace ql
