#include "engine/accept_undo.h"

#include "common/platform.h"
#include "engine/current_word.h"
#include "engine/keyboard.h"
#include "engine/keystroke_handler.h"

namespace ql {

namespace {

constexpr int16_t kNoKey = -1;

struct LastAccept {
  bool pending = false;
  // Characters the application received from the accept or the expansion,
  // each erased by one Backspace (a line break is one character).
  int32_t sent = 0;
  Char word[kWordUnits] = {};      // what the user had typed
  bool blank = false;              // a blank to put back after it
  Char accepted[kWordUnits] = {};  // the learned word; empty for an expansion
};

LastAccept g_last;

// The characters TypeText gives the application: carriage returns are
// skipped and a character without a key types nothing.
int32_t TypedLength(const Char* text) {
  int32_t n = 0;
  for (const Char* p = text; *p != 0; ++p) {
    if (*p == u'\r') continue;
    if (*p == u'\n' || Os().VkKeyScan(*p) != kNoKey) ++n;
  }
  return n;
}

}  // namespace

void RememberAccept(const Char* word, const Char* accepted, bool blank) {
  const int32_t typed = StrLen(word);
  const int32_t full = StrLen(accepted);
  g_last.sent = (full > typed ? full - typed : 0) + (blank ? 1 : 0);
  StrCopy(g_last.word, kWordUnits, word);
  StrCopy(g_last.accepted, kWordUnits, accepted);
  g_last.blank = blank;
  g_last.pending = true;
}

void RememberExpansion(const Char* pattern, const Char* expansion) {
  g_last.sent = TypedLength(expansion);
  StrCopy(g_last.word, kWordUnits, pattern);
  g_last.accepted[0] = 0;
  g_last.blank = false;
  g_last.pending = true;
}

bool HasAcceptToUndo() { return g_last.pending; }

void ForgetAccept() { g_last.pending = false; }

void UndoAccept() {
  if (!g_last.pending) return;
  g_last.pending = false;
  // Released so that the Backspaces are not taken as Ctrl+Backspace.
  Keyboard::KeyUp(kVkControl);
  Keyboard::KeyUp(kVkMenu);
  Keyboard::KeyUp(kVkShift);
  for (int32_t i = 0; i < g_last.sent; ++i) Keyboard::KeyTap(kVkBack);
  Keyboard& keyboard = GlobalKeyboard();
  const int32_t typed = StrLen(g_last.word);
  if (g_last.accepted[0] != 0) {
    // An accept kept the user's letters on screen; only the blank comes back.
    if (g_last.blank) keyboard.TypeChar(u' ');
    LearnRejected(g_last.accepted);
  } else {
    for (int32_t i = 0; i < typed; ++i) keyboard.TypeChar(g_last.word[i]);
  }
  ClearWord();
  if (!g_last.blank) {
    StrCopy(CurrentWord.text, kWordUnits, g_last.word);
    CurrentWord.length = typed;
  }
}

}  // namespace ql
