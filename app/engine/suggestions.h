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

// How many suggestions the popup offers: "SuggestionCount" (default 3)
// brought into 1 to kSuggestionSlotCount.
int32_t SuggestionCountSetting();
// Whether the digit keys choose the popup's items ("NumberKeysSelect").
bool NumberKeysSelectOn();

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
// Offering the next word before its first letter ("PredictNextWord"): on,
// and possible here (not in the Ctrl+Space mode, not where suggestions are
// never shown, with a dictionary).
bool PredictionApplies();
// After a key of the user's has been handled: when the caret is where the
// next word starts and nothing is offered or pending yet, the next words are
// offered after "PopupWaitTime".
void SchedulePrediction();
// The show timer's expiry for the next words: offers them when they are
// still wanted and known well enough.
void OnPredictionTimer();
// The same at once: after a blocked word, the offer without it.
void OfferNextWordsNow();
// Whether the visible popup offers next words rather than completions.
bool PredictionShowing();
// A letter typed over offered next words: the popup goes on with the
// completions of the letters, however few.
void ContinuePredictionAsCompletions();
// Stops a pending offer of next words and hides offered ones.
void EndPrediction();

// A mouse button went down or up anywhere: the word is emptied (without the
// repaint), a pending show is cancelled and the popup hides.
void OnMouseClicked();

}  // namespace ql
