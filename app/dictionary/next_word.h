// Predicting the next word before its first letter: after a word and a
// blank, the words most likely to follow, from the language's model (or,
// without one, its word-pair table) and the user's recent words and pairs,
// restricted to the dictionary's words.
#pragma once

#include "common/text.h"
#include "dictionary/context_ranking.h"
#include "dictionary/context_table.h"
#include "dictionary/freq_dictionary.h"
#include "dictionary/language_model.h"

namespace ql {

// Units of each slot PredictNextWords fills (the popup's slot size).
inline constexpr int kNextWordSlotUnits = 50;
// How many predictions are looked at before the best maxCount are kept.
inline constexpr int kNextWordCandidates = 16;

// Up to maxCount likely words to follow the context's previous word(s), best
// first, into slots (kNextWordSlotUnits units each); 0 when there is no
// previous word or the evidence is too thin. Uses the model of the
// dictionary's language, else its pair table. Allocates nothing.
int PredictNextWords(FreqDictionary& dictionary, const WordContext& context, Char* const* slots, int maxCount);

// The same over the given table (null: no prediction).
int PredictNextWordsFrom(FreqDictionary& dictionary, const ContextTable* pairs, const WordContext& context,
                         Char* const* slots, int maxCount);

// The same over the given model: the model's likeliest followers of the
// previous two words, lifted by recent use; none when the best of them is
// less likely than kMinPrediction.
int PredictNextWordsByModel(FreqDictionary& dictionary, const LanguageModel& model, const WordContext& context,
                            Char* const* slots, int maxCount);

// The probability below which the best guess is no guess.
inline constexpr float kMinPrediction = 0.06f;

}  // namespace ql
