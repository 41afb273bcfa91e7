/*
 * Builds the diagnostic report in two steps. ReportCurrentState takes a snapshot of the keyboard,
 * the foreground window, the caret and the hook statistics into a DiagnosticState, then hands it
 * to BuildDiagnosticReport, which turns it into lines and queries the platform for nothing. Each
 * line goes through ReportWriter, which places it relative to the line before. The snapshot
 * borrows its texts and arrays instead of copying them, so the report must be built while those
 * buffers are alive.
 */
#include "shell/diagnostic_report.h"

#include "engine/current_word.h"
#include "engine/hook_watchdog.h"
#include "engine/keyboard.h"
#include "popup/smart_popup.h"

namespace ql {

namespace {

constexpr int32_t kPrimaryLanguageMask = 0x3FF;

// Appends to a report owned by the caller. Constructing a writer empties the report, so one writer
// has to serve the whole build.
class ReportWriter {
 public:
  explicit ReportWriter(DiagnosticReport* report) : report_(report) { report_->count = 0; }

  // The first lines sit at 10, 30, 50, 70 and every later one 20 below the
  // one before; a line that is left out takes no space.
  void Line(const Char* pattern, std::initializer_list<FormatArg> args, int32_t gap = 20, bool bold = false) {
    // Once all kReportCapacity lines are taken, further ones are dropped silently, the last ones
    // first to go.
    if (report_->count >= kReportCapacity) return;
    ReportLine& line = report_->lines[report_->count];
    // The position comes from the previous line and not from the index, so one wider gap moves
    // everything after it. The gap of the very first line is ignored.
    line.y = report_->count == 0 ? 10 : report_->lines[report_->count - 1].y + gap;
    line.bold = bold;
    FormatText(line.text, kReportLineUnits, pattern, args);
    ++report_->count;
  }

 private:
  DiagnosticReport* report_;
};

// Needs state.hookTimes to be set; BuildDiagnosticReport checks that before calling.
void HookHealthLines(const DiagnosticState& state, ReportWriter& w) {
  const HookTimeHistogram& times = *state.hookTimes;
  if (times.Count() == 0) {
    w.Line(u"Hook time: no keys yet", {});
  } else {
    constexpr int kUnits = 24;
    // Three separate buffers, because the single Line call below reads all three texts at once.
    Char median[kUnits], p99[kUnits], maximum[kUnits];
    FormatMicroseconds(median, kUnits, times.MedianNs());
    // The argument counts in thousandths: 990 is the 99th percentile shown as p99.
    FormatMicroseconds(p99, kUnits, times.PercentileNs(990));
    FormatMicroseconds(maximum, kUnits, times.MaximumNs());
    w.Line(u"Hook time: median %s, p99 %s, max %s", {median, p99, maximum});
    w.Line(u"Key events over 1 ms: %d of %d",
           {static_cast<long long>(times.CountOverOneMs()), static_cast<long long>(times.Count())});
  }
  // With no re-install there is no meaningful time in lastReinstall, so it is not read.
  if (state.hookReinstalls == 0) {
    w.Line(u"Hooks re-installed: never", {});
  } else {
    Char clock[12];
    const ClockTime& t = state.lastReinstall;
    Char h[4], m[4], s[4];
    // Writes two digits with a leading zero, so 7 becomes "07" and the clock reads 09:07:05 rather
    // than 9:7:5.
    auto two = [](Char* out, int v) {
      out[0] = static_cast<Char>(u'0' + (v / 10) % 10);
      out[1] = static_cast<Char>(u'0' + v % 10);
      out[2] = 0;
    };
    two(h, t.hour);
    two(m, t.minute);
    two(s, t.second);
    FormatText(clock, 12, u"%s:%s:%s", {h, m, s});
    w.Line(u"Hooks re-installed: %d times, last at %s", {state.hookReinstalls, clock});
  }
}

}  // namespace

void BuildDiagnosticReport(const DiagnosticState& state, DiagnosticReport* report) {
  ReportWriter w(report);
  w.Line(u"Diagnostic Window", {}, 0, true);
  w.Line(u"Current Buffer: <%s> ", {state.currentWord});
  w.Line(u"Keyboard Layout for This Window: %s", {LanguageNameOf(state.ownLayoutLanguage)});
  w.Line(u"Installed Keyboard Layouts:", {});
  for (int32_t i = 0; i < state.layoutCount; ++i) {
    w.Line(u"     %s", {LanguageNameOf(state.layoutLanguages[i])});
  }
  w.Line(u"Foreground Window: %s", {state.foregroundTitle});
  // A null process name drops the line, and the next one moves up into its place.
  if (state.foregroundProcess != nullptr) w.Line(u"Foreground Process: %s", {state.foregroundProcess});
  w.Line(u"Keyboard Layout for Active Window: %s", {LanguageNameOf(state.foregroundLayoutLanguage)});
  w.Line(u"Current selected dictionary: %s", {LanguageNameOf(static_cast<uint32_t>(state.dictionaryLanguage))});
  switch (state.caret.state) {
    case CaretInfo::State::kFailed:
      w.Line(u"Error: GetGUIThreadInfo returned error: %d", {state.caret.error});
      break;
    case CaretInfo::State::kFound:
      w.Line(u"Caret DETECTED!", {});
      w.Line(u"Caret position: X=%d, Y=%d", {state.caret.x, state.caret.y});
      break;
    case CaretInfo::State::kNoCaret:
      w.Line(u"Could not detect caret.", {});
      break;
  }
  // The caret locator's lines, once it has answered.
  const CaretAnswer& a = state.caretAnswer;
  // Sequence 0 means that the locator has not answered yet, so the other fields of the answer say
  // nothing.
  if (a.sequence != 0) {
    w.Line(u"Caret locator: %s", {CaretSourceName(a.source)});
    w.Line(u"Caret rectangle: left=%d, top=%d, right=%d, bottom=%d",
           {a.rect.left, a.rect.top, a.rect.right, a.rect.bottom});
    w.Line(u"Caret lookup: %d us (thread caret %d, accessibility %d, automation %d, focus %d)",
           {a.micros, a.sourceMicros[0], a.sourceMicros[1], a.sourceMicros[2], a.sourceMicros[3]});
    w.Line(u"Monitor DPI: %d", {a.dpi});
    w.Line(u"Password field: %s", {a.password ? u"yes" : u"no"});
    if (state.automationClient != nullptr) w.Line(u"UI Automation client: %s", {state.automationClient});
  }
  // This test is what allows HookHealthLines to dereference the histogram.
  if (state.hookTimes != nullptr) HookHealthLines(state, w);
  // The gap of 30 sets the hint apart: after a line at 410 it sits at 440.
  w.Line(u"*Close* this window to terminate program!", {}, 30);
}

void ReportCurrentState(const Keyboard& keyboard, int32_t dictionaryLanguage, DiagnosticReport* report,
                        const Char* automationClient) {
  DiagnosticState state;
  state.currentWord = CurrentWord.text;
  state.ownLayoutLanguage = keyboard.PrimaryLanguage();
  // The state points into this array and into the title and process buffers below; all of them
  // live until BuildDiagnosticReport returns.
  uint32_t languages[kReportCapacity];
  int32_t count = 0;
  // Stops at the size of the array, however many layouts the keyboard has.
  for (uint32_t i = 0; i < keyboard.LayoutCount() && count < kReportCapacity; ++i) {
    languages[count++] = static_cast<uint32_t>(keyboard.LanguageIdAt(i));
  }
  state.layoutLanguages = languages;
  state.layoutCount = count;

  Platform& os = Os();
  Char title[kReportLineUnits];
  os.ForegroundWindowTitle(title, kReportLineUnits);
  state.foregroundTitle = title;
  Char process[kReportLineUnits];
  state.foregroundProcess = os.ForegroundProcessName(process, kReportLineUnits) ? process : nullptr;
  // The low ten bits of a language id are its primary language: 0x0418 gives 24, Romanian,
  // whatever the sublanguage.
  state.foregroundLayoutLanguage = static_cast<uint32_t>(os.ForegroundKeyboardLayout() & kPrimaryLanguageMask);
  state.dictionaryLanguage = dictionaryLanguage;
  state.caret = os.ForegroundCaret();
  // Without a popup the answer keeps its default value.
  if (Popup != nullptr) state.caretAnswer = Popup->LatestCaretAnswer();
  state.automationClient = automationClient;
  state.hookTimes = &HookTimes();
  state.hookReinstalls = Watchdog().ReinstallCount();
  state.lastReinstall = Watchdog().LastReinstall();
  BuildDiagnosticReport(state, report);
}

}  // namespace ql
