// When the popup offers completions, with which items, and when: at once or
// after a pause in typing. Everything here runs on the main thread.
#pragma once

#include <cstdint>

namespace ql {

// The keystroke handler's view of the physical Ctrl (left or plain) and
// Space keys: 1 while the last non-injected event of the key was a press.
extern int32_t CtrlDown;
extern int32_t SpaceDown;

// The platform's identifier of the pending one-shot show timer; 0 when none.
extern uintptr_t ShowDelayTimer;

// After every change of the word: hides the popup, refreshes a visible one at
// once, or (re)starts the show delay.
void UpdateSuggestions();
// The show timer's expiry: stops it and shows the popup.
void OnShowDelayTimer();
// False in excluded windows and processes and while the word is too short for
// the show condition.
bool IsSuggestionAllowed();
// Stops a pending show timer; nothing when none is pending.
void StopShowDelayTimer();
// A mouse button went down or up anywhere: the word is emptied (without the
// repaint), a pending show is cancelled and the popup hides.
void OnMouseClicked();

}  // namespace ql
