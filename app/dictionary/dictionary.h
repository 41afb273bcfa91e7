// The one program-wide dictionary, created by start-up and destroyed at
// shutdown; null outside that span.
#pragma once

#include "dictionary/freq_dictionary.h"

namespace ql {

extern FreqDictionary* Dictionary;

// Creates Dictionary for the language and learn mode (loading its list and
// the custom words) and sets its matching pattern.
void CreateDictionary(int32_t language, int32_t learnMode, const Char* pattern);
// Destroys Dictionary; with learning on this saves the learned copy, unless
// the caller has just saved it (SaveLearnedWords) and nothing changed since.
void DestroyDictionary(bool saveLearnedWords = true);
// With learning on, saves the learned copy now: the session is ending and the
// process may be ended at any moment without a regular shutdown.
void SaveLearnedWords();

}  // namespace ql
