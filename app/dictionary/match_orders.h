// The keys suggestion matching compares, and the second order of the word
// list that matching without diacritics runs over.
//
// Words are stored as written ("Haus", "Paris", "știință"); what the user
// types matches them in any case. Two keys serve this:
//
// - The case key: every capital made small, one unit for one (LowerOf). The
//   word list itself is ordered by it, words differing only by case by their
//   code units ("Essen" before "essen"; CompareListOrder), so exact matching
//   probes the list. A list of small letters only is in code-unit order, as
//   it always was.
// - The folded key: the case key with the diacritics taken off
//   (BaseLetterOf), and the letters that plain text spells with two written
//   out: ß and ẞ as "ss", æ as "ae", œ as "oe". One unit gives one or two
//   units of the key, so "strasse" and "straße" both find "Straße", and a key
//   is at most twice as long as its word. The folded order holds the list's
//   entries by folded key, equal keys in list order (CompareFoldedOrder).
#pragma once

#include <cstdint>
#include <memory>

#include "common/text.h"
#include "dictionary/match_index.h"

namespace ql {

// The small letter of a capital of the Latin, Greek or Cyrillic alphabets
// (Ä → ä, Ș → ș, Ж → ж, ẞ → ß); any other unit as it is.
Char LowerOf(Char c);

// The case key of text into out (cap units, terminator included).
int ToCaseKey(Char* out, int cap, const Char* text);
// The list's order: by case key, then by code units.
int CompareListOrder(const Char* a, const Char* b);
// The case key of text against a prefix already in case-key form, ordinally
// (0 when they are equal, as StrCompare would answer).
int CompareCaseKey(const Char* keyPrefix, const Char* text);
bool CaseKeyStartsWith(const Char* text, const Char* keyPrefix);

// Units a folded key needs at most for a word of n units, terminator included.
constexpr int FoldedKeyUnits(int n) { return 2 * n + 1; }
// The folded key of text into out (cap units, terminator included; a unit
// that would not fit whole is left out). Returns its length.
int ToFoldedKey(Char* out, int cap, const Char* text);
int CompareFoldedKey(const Char* keyPrefix, const Char* text);
bool FoldedKeyStartsWith(const Char* text, const Char* keyPrefix);
// The folded order: by folded key, then in list order.
int CompareFoldedOrder(const Char* a, const Char* b);

struct PoolRecord;

// The list's entries in folded order, kept in step with every change of the
// list. It holds pool slots, which stay with their word while entries move,
// and a copy of each one's frequency with its own range-maximum index.
class FoldedOrder {
 public:
  FoldedOrder(const PoolRecord* pool, int capacity);

  const Char* WordAt(int32_t p) const;
  int32_t FrequencyAt(int32_t p) const { return freq_[p]; }
  int32_t SlotAt(int32_t p) const { return slots_[p]; }
  MatchIndex& Index() { return index_; }
  // Leaves out of the index's answers every position whose pool slot has
  // its bit set (see MatchIndex::SetExclusion).
  void SetExclusion(const uint64_t* bits) { index_.SetExclusion(slots_.get(), bits); }

  // Where the word of pool slot `slot` sits among count positions; count
  // when it is not there.
  int32_t PositionOf(int32_t slot, int32_t count) const;
  // Adds slot before the list grows to count + 1, or takes it out before the
  // list shrinks from count.
  void Insert(int32_t slot, int32_t frequency, int32_t count);
  void Remove(int32_t slot, int32_t count);
  void SetFrequencyOf(int32_t slot, int32_t frequency, int32_t count);
  void Clear() { index_.Invalidate(0); }

  // Builds the order for entries 0..count-1 of a list in list order, whose
  // entry i lives in slots[i] with frequency freq[i].
  void Rebuild(const int32_t* slots, const int32_t* freq, int32_t count);
  // Where a list being read notes for Adopt whether the word of entry i
  // (which lives in pool slot i) is all below U+0080: 1 or 0 at [i].
  uint8_t* PlainNotes() { return plain_.get(); }
  // Takes the order from entryAt (the entry at each position, as a compiled
  // list carries it) after checking that it is one: every entry once and the
  // words in folded order. The list must be in list order, its entry i in
  // pool slot i, and every entry noted since it was read. False when the
  // order does not hold; the order must then be rebuilt. When the order is
  // the list order itself (every word plain ASCII), the index is taken from
  // listIndex, the list's own, built.
  bool Adopt(const uint32_t* entryAt, const int32_t* slots, const int32_t* freq, int32_t count,
             const MatchIndex& listIndex);

 private:
  int32_t LowerBound(const Char* word, int32_t count) const;
  // The sort key and plainness of the word in pool slot `slot`.
  void NoteKey(int32_t slot);

  const PoolRecord* pool_;
  std::unique_ptr<int32_t[]> slots_;  // pool slot at each position
  std::unique_ptr<int32_t[]> freq_;   // its frequency
  std::unique_ptr<int32_t[]> scratch_;
  struct SortKey {
    uint64_t high, low;
  };
  std::unique_ptr<SortKey[]> sortKeys_;
  std::unique_ptr<uint8_t[]> plain_;  // by pool slot: the word is all below U+0080
  std::unique_ptr<uint8_t[]> seen_;  // Adopt's mark of each entry
  MatchIndex index_;
};

}  // namespace ql
