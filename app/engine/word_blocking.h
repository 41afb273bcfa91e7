// "Never suggest this word" from the popup: Shift+Delete blocks the
// highlighted suggestion in the current dictionary language. The popup
// shows the next candidates at once, or hides when none is left. The block
// runs inside the keyboard hook and allocates nothing; the file is written
// later, from a timer on the main thread that hands a snapshot to the file
// worker, and that timer makes the room the set keeps free again. Should
// the room run out before the timer came, the block waits for a timer right
// after the hook; a word that cannot be blocked (the set is full) is told
// from there too.
#pragma once

#include "engine/keystroke_handler.h"

namespace ql {

// With the popup showing: blocks its highlighted word, refreshes the
// suggestions and schedules the save. Swallows the key. With no popup the
// key is passed on untouched.
KeyOutcome BlockHighlightedSuggestion();
// The scheduled save, now (a pending timer is stopped), with the blocks
// still waiting made first; nothing when the blocked words have not changed
// since they were last saved.
void SaveBlockedWordsNow();

}  // namespace ql
