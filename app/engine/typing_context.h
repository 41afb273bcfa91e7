// What the typing engine tells the context ranking: which word came before
// the one being typed and which words the user recently completed or
// accepted; and the suggestions themselves, ranked by context when the user
// asked for it ("SuggestByContext") and it can be done.
#pragma once

#include <cstdint>

#include "common/text.h"
#include "dictionary/context_ranking.h"

namespace ql {

extern WordContext TypingContext;

// A word ended, completed by the user or accepted. With a blank after it it
// becomes the previous word of the next one; any other end leaves none.
void NoteWordEnded(const Char* word, bool blank);
// An accepted word was taken back.
void TakeBackAcceptedWord(const Char* word);
// The caret moved away from the end of the last word, or the text around it
// is unknown (a click, another window, Backspace over the blank).
void ForgetPreviousWord();
// Another window came to the foreground: its text is not the one the
// previous word was typed in. A foreground listener.
void ForgetPreviousWordOnNewTarget(uintptr_t window);
// A key pressed while no word was being typed; keys that type no text keep
// the previous word (the Shift before a capital), others forget it.
void NoteKeyWithoutWord(uint32_t vk);

// Whether the caret is right where the next word starts: after a word and a
// single blank, with no letter typed since (letters typed and erased again
// keep it). Another blank, any other end of the word, a key that moves the
// caret and everything that forgets the previous word clear it.
bool AfterWordAndBlank();
// The next words offered there were dismissed: none are offered again until
// another word ends; the previous word still ranks what is typed.
void DismissNextWords();
// An accepted next word was taken back: the caret is after the word before
// it and its blank again; that word ranks what is typed, and nothing is
// offered again until another word ends.
void RestorePreviousWord(uint32_t previous);

// Whether the ranking by context applies: the setting is on and, in
// English, the word-pair table was loaded (without it the option acts as
// off). Romanian has no table: frequency, recency and letters saved only.
bool ContextRankingApplies();

// GetMatches or its ranking by context, into slots for the dictionary's
// current pattern.
int FindSuggestions(Char* const* slots, int maxCount);

}  // namespace ql
