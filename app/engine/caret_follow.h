// Keeping the popup at the caret of the application typed into. The caret
// is looked up on the locator's own thread; this side, on the main thread,
// asks for lookups and takes the answers. It never asks from inside the
// keyboard hook for the caret after a key: the application has not moved
// its caret yet while the hook holds the key. It asks shortly afterwards,
// from a timer, and whenever the application reports that its caret moved.
#pragma once

#include <cstdint>

#include "popup/caret_locator.h"

namespace ql {

// The sequence number of the latest request; 0 before the first.
extern uint32_t CaretRequestSequence;
// The platform's identifier of the pending follow-up timer; 0 when none.
extern uintptr_t CaretFollowTimer;

// Delays of the two follow-up lookups after a word key: most applications
// have moved their caret by the first, a slow one by the second.
inline constexpr uint32_t kCaretFollowFirstMs = 40;
inline constexpr uint32_t kCaretFollowSecondMs = 200;

// Asks the locator for the foreground window's caret now.
void RequestCaret();
// After a word key that leaves suggestions pending or shown: the follow-up
// timer asks kCaretFollowFirstMs and kCaretFollowSecondMs (each to within
// one timer period) after the last such key, once the application has taken
// it.
void FollowCaretAfterKey();
void StopCaretFollow();
// The application reported that its caret moved: ask again while the popup
// is visible.
void OnCaretMoved();
// An answer from the locator, on the main thread. Answers to earlier
// requests than the last one taken are dropped; a visible popup moves.
void OnCaretAnswer(const CaretAnswer& answer);

}  // namespace ql
