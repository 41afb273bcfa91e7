// Ranking suggestions by what the user is likely to type here: the best
// candidates by frequency are re-scored with the previous word (how often
// each follows it), how recently the user typed or accepted each, and how
// many letters accepting each saves. A layer over GetMatches: whatever
// GetMatches offers first is what gets re-scored. Allocates nothing.
#pragma once

#include <cstdint>

#include "common/text.h"
#include "dictionary/context_table.h"
#include "dictionary/freq_dictionary.h"
#include "dictionary/language_model.h"

namespace ql {

// How many of the best words by frequency are re-scored: twelve keep the
// worst lookup on a full list within 2 microseconds; sixteen saved a
// tenth of a point more in the keystroke simulation and cost a third more.
inline constexpr int kContextCandidates = 12;
// How many words the recency ring remembers.
inline constexpr int kRecentWordCount = 256;

// The last kRecentWordCount words the user completed or accepted, by hash,
// in memory only. A small open-addressing table gives each word's last use.
class RecentWords {
 public:
  void Add(uint32_t hash);
  // Takes back the latest Add when it was this word (an accept undone).
  void TakeBack(uint32_t hash);
  // Words added since this one was last added: 0 for the latest, -1 when it
  // is not among the remembered ones.
  int32_t Age(uint32_t hash) const;
  void Clear();

 private:
  static constexpr int kTableSlots = 1024;  // a power of two, 4 x the ring
  struct Slot {
    uint32_t hash = 0;  // 0: empty
    uint32_t sequence = 0;
  };
  int Find(uint32_t hash) const;  // slot index or -1
  void Erase(int slot);
  Slot table_[kTableSlots];
  uint32_t ring_[kRecentWordCount] = {};
  uint32_t before_[kRecentWordCount] = {};  // the word's previous use, 0 none
  uint32_t sequence_ = 0;                   // Adds so far; the latest has this number
};

// What the ranking knows about the text around the caret.
struct WordContext {
  uint32_t previous = 0;   // WordHash of the word before the current one; 0 none
  uint32_t previous2 = 0;  // the word before that one (a single blank between); 0 none
  RecentWords recent;
  RecentWords recentPairs;  // by RecentPairHash(word before, word)
};

// One number for a word and the word that came right before it.
inline uint32_t RecentPairHash(uint32_t previous, uint32_t word) {
  const uint32_t h = (previous * 0x9E3779B1u) ^ word;
  return h != 0 ? h : 1;
}

// Notes a word the user ended (typed or accepted): its hash, and with the
// word before it (0: none), in the context's recent words and pairs.
void NoteRecentWord(WordContext& context, uint32_t previous, uint32_t word);

// Fills slots[0..n) (50 units each) with the best n <= maxCount words for
// the dictionary's pattern, re-ranked; equal scores keep GetMatches' order.
// The word exactly equal to the typed letters is left out (accepting it
// would save nothing); one that differs from them in case or diacritics
// stays. With a language model the previous two words are scored by its
// backoff probabilities; without one by the pair table (which may be null
// or empty: then the previous word plays no part).
int RankByContext(FreqDictionary& dictionary, const ContextTable* pairs, const WordContext& context,
                  Char* const* slots, int maxCount, const LanguageModel* model = nullptr);

}  // namespace ql
