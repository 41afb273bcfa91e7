// The decisions taken for every key event on the desktop: build the current
// word, move or accept the popup's suggestion, dismiss it, expand a pattern,
// and whether the event goes on to the application.
#pragma once

#include <cstdint>

#include "common/text.h"

namespace ql {

// The parts of the platform's low-level keyboard record that matter here.
struct KeyEvent {
  uint32_t vkCode = 0;
  uint32_t scanCode = 0;
  uint32_t flags = 0;  // kLlkhfInjected, kLlkhfUp
  uint32_t time = 0;          // the event's tick count
  uintptr_t extraInfo = 0;    // dwExtraInfo: tells the watchdog's marker
};

enum class KeyOutcome { kPassOn, kSwallow };

// Decides one event. The watchdog's marker is recorded and swallowed before
// anything else; while typing is guarded (a password field, an elevated
// window) every key passes on untouched. Re-entrant: the keys it types come back through the
// hook (under Wine synchronously, from inside this call) as injected events,
// which change no state.
KeyOutcome HandleKeyEvent(const KeyEvent& event);

// Learning, when "LearnModeOn" is set: an accepted word gains one point of
// frequency, a dismissed one loses one.
void LearnAccepted(Char* word);
void LearnRejected(Char* word);

}  // namespace ql
