// Predicting the next word before its first letter: after a word and a
// blank, the words most likely to follow, from the language's word-pair
// table and the user's recent words, restricted to the dictionary's words.
#pragma once

#include "common/text.h"
#include "dictionary/context_ranking.h"
#include "dictionary/context_table.h"
#include "dictionary/freq_dictionary.h"

namespace ql {

// Units of each slot PredictNextWords fills (the popup's slot size).
inline constexpr int kNextWordSlotUnits = 50;
// How many predictions are looked at before the best maxCount are kept.
inline constexpr int kNextWordCandidates = 16;

// Up to maxCount likely words to follow the context's previous word(s), best
// first, into slots (kNextWordSlotUnits units each); 0 when there is no
// previous word or the evidence is too thin. Uses the tables of the
// dictionary's language. Allocates nothing.
int PredictNextWords(FreqDictionary& dictionary, const WordContext& context, Char* const* slots, int maxCount);

// The same over the given table (null: no prediction).
int PredictNextWordsFrom(FreqDictionary& dictionary, const ContextTable* pairs, const WordContext& context,
                         Char* const* slots, int maxCount);

}  // namespace ql
