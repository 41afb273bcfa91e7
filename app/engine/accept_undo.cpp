#include "engine/accept_undo.h"

#include "common/platform.h"
#include "engine/current_word.h"
#include "engine/held_modifiers.h"
#include "engine/keyboard.h"
#include "engine/target_layout.h"
#include "engine/keystroke_handler.h"
#include "engine/typing_context.h"

namespace ql {

namespace {

struct LastAccept {
  bool pending = false;
  // Characters the application received from the accept or the expansion,
  // each erased by one Backspace (a line break is one character).
  int32_t sent = 0;
  Char word[kWordUnits] = {};      // what the user had typed
  bool blank = false;              // a blank to put back after it
  Char accepted[kWordUnits] = {};  // the learned word; empty for an expansion
  bool retyped = false;            // the user's letters were erased as well
  bool nextWord = false;           // an offered next word: nothing to put back
  uint32_t previous = 0;           // the word before an accepted next word
};

LastAccept g_last;

bool IsHighSurrogate(Char c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(Char c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The characters TypeText gives the application: carriage returns are
// skipped, a surrogate pair is one character and an unpaired surrogate
// types nothing; every other character arrives, with its key or as itself.
int32_t TypedLength(const Char* text) {
  int32_t n = 0;
  for (const Char* p = text; *p != 0; ++p) {
    if (*p == u'\r') continue;
    if (IsHighSurrogate(p[0]) && IsLowSurrogate(p[1])) {
      ++p;
      ++n;
      continue;
    }
    if (IsHighSurrogate(*p) || IsLowSurrogate(*p)) continue;
    ++n;
  }
  return n;
}

}  // namespace

void RememberAccept(const Char* word, const Char* accepted, bool blank, bool retyped) {
  const int32_t typed = StrLen(word);
  const int32_t full = StrLen(accepted);
  g_last.sent = (retyped ? TypedLength(accepted) : (full > typed ? full - typed : 0)) + (blank ? 1 : 0);
  StrCopy(g_last.word, kWordUnits, word);
  StrCopy(g_last.accepted, kWordUnits, accepted);
  g_last.blank = blank;
  g_last.retyped = retyped;
  g_last.nextWord = false;
  g_last.pending = true;
  NoteWordEnded(accepted, blank);
}

void RememberNextWord(const Char* accepted) {
  g_last.previous = TypingContext.previous;
  g_last.sent = TypedLength(accepted) + 1;
  g_last.word[0] = 0;
  StrCopy(g_last.accepted, kWordUnits, accepted);
  g_last.blank = false;
  g_last.retyped = false;
  g_last.nextWord = true;
  g_last.pending = true;
  NoteWordEnded(accepted, true);
}

void RememberExpansion(const Char* pattern, const Char* expansion) {
  g_last.sent = TypedLength(expansion);
  StrCopy(g_last.word, kWordUnits, pattern);
  g_last.accepted[0] = 0;
  g_last.blank = false;
  g_last.retyped = false;
  g_last.nextWord = false;
  g_last.pending = true;
  ForgetPreviousWord();  // the expansion is no word of the dictionary
}

bool HasAcceptToUndo() { return g_last.pending; }

void ForgetAccept() { g_last.pending = false; }

void UndoAccept() {
  if (!g_last.pending) return;
  g_last.pending = false;
  // A held Shift is released so that the Backspaces and the letters typed
  // back are not changed by it, and pressed again afterwards.
  const HeldModifiers held = NoteHeldModifiers(kVkBack, false);
  ReleaseHeld(held);
  for (int32_t i = 0; i < g_last.sent; ++i) Keyboard::KeyTap(kVkBack);
  const uintptr_t layout = TargetLayout();
  const int32_t typed = StrLen(g_last.word);
  if (g_last.accepted[0] != 0) {
    // An accept kept the user's letters on screen, unless it typed the word
    // whole; then they come back too. The blank comes back after them.
    if (g_last.retyped) TypeCharsInLayout(g_last.word, layout);
    if (g_last.blank) TypeCharInLayout(u' ', layout);
    LearnRejected(g_last.accepted);
    TakeBackAcceptedWord(g_last.accepted);
    if (g_last.blank) NoteWordEnded(g_last.word, true);
    if (g_last.nextWord) RestorePreviousWord(g_last.previous);
  } else {
    for (int32_t i = 0; i < typed; ++i) TypeCharInLayout(g_last.word[i], layout);
  }
  PressAgain(held);
  ClearWord();
  if (!g_last.blank) {
    StrCopy(CurrentWord.text, kWordUnits, g_last.word);
    CurrentWord.length = typed;
  }
}

}  // namespace ql
