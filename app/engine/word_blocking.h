// "Never suggest this word" from the popup: Shift+Delete blocks the
// highlighted suggestion in the current dictionary language. The popup
// shows the next candidates at once, or hides when none is left. The block
// runs inside the keyboard hook and allocates nothing; the file is written
// later, from a timer on the main thread that hands a snapshot to the file
// worker.
#pragma once

#include "engine/keystroke_handler.h"

namespace ql {

// With the popup showing: blocks its highlighted word, refreshes the
// suggestions and schedules the save. Swallows the key. With no popup the
// key is passed on untouched.
KeyOutcome BlockHighlightedSuggestion();
// The scheduled save, now (a pending timer is stopped); nothing when the
// blocked words have not changed since they were last saved.
void SaveBlockedWordsNow();

}  // namespace ql
