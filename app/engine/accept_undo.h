// Taking back the last accepted suggestion or expansion: a Backspace pressed
// as the very next key erases what the program typed and types back what the
// user had typed. Fixed buffers; nothing here allocates.
#pragma once

#include "common/text.h"

namespace ql {

// An accepted suggestion: word is what the user had typed, accepted the slot
// that was typed in its place, blank whether the accepting key was Space (a
// blank was sent after the word). Only its missing letters were sent, unless
// retyped: then the user's letters were erased and the whole word sent.
void RememberAccept(const Char* word, const Char* accepted, bool blank, bool retyped = false);
// An accepted next word: typed whole with a blank after it where no letter
// had been typed. Taking it back erases both and leaves the caret after the
// word before it, which ranks what is typed next.
void RememberNextWord(const Char* accepted);
// An expansion: the pattern's letters were erased and the expansion typed.
void RememberExpansion(const Char* pattern, const Char* expansion);

bool HasAcceptToUndo();
// Any other key, a click, a focus change: the accept stays.
void ForgetAccept();

// Erases what was sent, types back what the user had typed (the blank too
// when Space accepted) and takes the learning of the accepted word back.
// With no blank put back the word goes on as the user had typed it.
void UndoAccept();

}  // namespace ql
