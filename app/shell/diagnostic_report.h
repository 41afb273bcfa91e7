// The diagnostic report that the main window paints while it is visible:
// what the typing engine sees, as lines of text with their y positions.
#pragma once

#include <cstdint>

#include "common/hook_timing.h"
#include "common/platform.h"
#include "popup/caret_locator.h"

namespace ql {

class Keyboard;

inline constexpr int kReportLineUnits = 256;
// Title, word, own layout, heading, five fixed lines below the layouts, the
// caret position, the six lines of the caret locator, the hook's three lines
// and the closing hint leave room for 44 layouts.
inline constexpr int kReportCapacity = 64;

struct ReportLine {
  int32_t y = 0;
  bool bold = false;
  Char text[kReportLineUnits] = {};
};

struct DiagnosticReport {
  ReportLine lines[kReportCapacity];
  int32_t count = 0;
};

// Everything the report shows, taken at one moment.
struct DiagnosticState {
  const Char* currentWord = u"";
  uint32_t ownLayoutLanguage = 0;           // primary language ids
  const uint32_t* layoutLanguages = nullptr;
  int32_t layoutCount = 0;
  const Char* foregroundTitle = u"";
  const Char* foregroundProcess = nullptr;  // null: the process could not be opened
  uint32_t foregroundLayoutLanguage = 0;
  int32_t dictionaryLanguage = 0;
  CaretInfo caret;
  // The caret locator: its latest answer (none while sequence is 0) and
  // whether the UI Automation client exists (null: not known here).
  CaretAnswer caretAnswer;
  const Char* automationClient = nullptr;
  // The hook's health, in a block of its own above the closing hint: its
  // time per key and the watchdog's re-installs. Null leaves it out.
  const HookTimeHistogram* hookTimes = nullptr;
  int32_t hookReinstalls = 0;
  ClockTime lastReinstall;
};

void BuildDiagnosticReport(const DiagnosticState& state, DiagnosticReport* report);

// Takes the state from the platform, the keyboard and the current word, and
// builds the report from it.
void ReportCurrentState(const Keyboard& keyboard, int32_t dictionaryLanguage, DiagnosticReport* report,
                        const Char* automationClient = nullptr);

}  // namespace ql
