// The in-memory word list: up to DictionaryCapacity distinct words with signed
// frequencies, and the binary word-list file it is stored in. A list is of
// one of two kinds (SetKeepsWrittenCase):
// - folding (English, Romanian): every word that enters is folded A-Z to
//   a-z, and the list is in ascending order of its UTF-16 code units;
// - keeping the written case (German, French, Italian: "Haus", "Paris"):
//   words stay as written, and the list is in CompareListOrder (by the case
//   key, then by code units; see match_orders.h), so that matching in any
//   case finds them by a binary search.
//
// File layout (little-endian): version 258 (4 bytes), entry count N (4 bytes,
// signed), then N entries of 104 bytes: the frequency (4 bytes, signed) and the
// word as 50 UTF-16 units, zero-terminated within them. The units after the
// terminator carry no meaning for the list; a compiled list puts its folded
// order there, so that a load need not sort it: units 48 and 49 of entry p
// hold the index of the entry at position p of the folded order (see
// EncodeCarriedEntry), when every word of the list has at most 47 units.
// The reader checks that it is an order of every entry and that the words
// stand in folded order, and builds the order itself when it is absent or
// does not hold; a saved list (a learned copy) carries zeros there.
#pragma once

#include <cstdint>
#include <memory>

#include "common/platform.h"
#include "common/text.h"
#include "dictionary/blocked_words.h"
#include "dictionary/match_index.h"
#include "dictionary/match_orders.h"

namespace ql {

inline constexpr int32_t DictionaryCapacity = 100000;
inline constexpr int kWordSlotUnits = 50;  // 49 units and the terminator
inline constexpr uint32_t kWordListVersion = 258;
inline constexpr int kWordListEntryBytes = 4 + 2 * kWordSlotUnits;

// The folded order carried in entry p: its entry index e (below 2^17) as
// 0x4000 + (e & 0x1FFF) in unit 48 and 0x6000 + (e >> 13) in unit 49. Both
// are letters of the Basic Multilingual Plane, never surrogates, so that
// the slot stays valid UTF-16, and zeros (a learned copy) are no index.
inline constexpr int kCarriedOrderUnit = 48;
inline constexpr int kCarriedOrderMaxLength = kCarriedOrderUnit - 1;
constexpr void EncodeCarriedEntry(uint32_t entry, Char* unit48, Char* unit49) {
  *unit48 = static_cast<Char>(0x4000u + (entry & 0x1FFFu));
  *unit49 = static_cast<Char>(0x6000u + (entry >> 13));
}
// The entry index the two units carry, or false when they carry none.
constexpr bool DecodeCarriedEntry(Char unit48, Char unit49, uint32_t* entry) {
  if ((unit48 & 0xE000u) != 0x4000u || (unit49 & 0xFFF0u) != 0x6000u) return false;
  *entry = (unit48 & 0x1FFFu) | (static_cast<uint32_t>(unit49 & 0x000Fu) << 13);
  return true;
}

struct WordSlot {
  Char text[kWordSlotUnits];
};

// One record of the word pool. It has the layout of a file entry, so that a
// word-list file is read straight into the pool; fileFrequency is only
// meaningful during a load (the frequency table holds the live values).
struct PoolRecord {
  uint8_t fileFrequency[4];
  WordSlot word;
};
static_assert(sizeof(PoolRecord) == kWordListEntryBytes, "a pool record is a file entry");

// Outcome of reading a word-list file without ending the program.
enum class WordListStatus {
  kLoaded,
  kCannotOpen,
  kWrongVersion,
  // Count negative or above the capacity, data ending before the announced
  // entries, or a word without a terminator within its 50 units.
  kDamaged,
};

// How the folded order of the last load came about.
enum class FoldedOrderSource {
  kBuilt,    // the file carried none: built
  kAdopted,  // taken from the file
  kRebuilt,  // the file's was incomplete or did not hold: built instead
};

class BaseDictionary {
 public:
  BaseDictionary();
  ~BaseDictionary();
  BaseDictionary(const BaseDictionary&) = delete;
  BaseDictionary& operator=(const BaseDictionary&) = delete;

  // Index of the entry equal to word (compared as given), or -1. Sets
  // InsertPosition to the index found or to where the word would go.
  int32_t Search(const Char* word);
  int32_t GetFrequency(const Char* word);  // 0 when absent
  // Folds word in place (A-Z only) unless the list keeps the written case,
  // then adds delta to its entry or inserts it with frequency delta. Returns the entry's index; -1 when the list is
  // full ("Dictionary is full!") or the word has 50 units or more (silently).
  int32_t InsertWord(Char* word, int32_t delta);
  // InsertWord for a caller that must show no message box (the keyboard
  // hook): a word refused because the list is full is told by nothing;
  // *tell is set the first time this list refuses one so, for the caller to
  // call TellListFull later.
  int32_t InsertWordQuietly(Char* word, int32_t delta, bool* tell);
  // The message of a word refused because the list is full.
  static void TellListFull();
  int DeleteAt(int32_t index);        // 1, or 0 with "Index Out of Bounds!"
  int RemoveWord(const Char* word);   // 1 when removed, 0 when absent
  // Replaces the list by a word-list file. A file that cannot be opened ends
  // the program with code 102, a wrong version or a damaged file with 103.
  void Load(const Char* path);
  // The same without ending the program; on any failure the list is empty.
  WordListStatus ReadWordList(const Char* path);
  // Writes the list; a failure ends the program with code 101. The previous
  // file stays intact until the new one is complete.
  void Save(const Char* path);
  void SortEntries();

  int32_t Count() const { return count_; }
  int32_t InsertPosition() const { return insertPosition_; }
  const Char* WordAt(int32_t i) const { return pool_[slots_[i]].word.text; }
  int32_t FrequencyAt(int32_t i) const { return freq_[i]; }

  // The same words in a second order, by their folded key (case and
  // diacritics taken off, CompareFoldedOrder), kept in step with every change
  // of the list, so that words typed without diacritics are found by a binary
  // search too. Position p of this order holds the word BaseOrderWordAt(p).
  const Char* BaseOrderWordAt(int32_t p) const { return folded_.WordAt(p); }
  int32_t BaseOrderFrequencyAt(int32_t p) const { return folded_.FrequencyAt(p); }
  FoldedOrderSource LastFoldedOrderSource() const { return foldedSource_; }

  // The kind of list (see the top of this file); off at construction. Only
  // an empty list changes kind.
  void SetKeepsWrittenCase(bool on) {
    if (count_ == 0) keepsWrittenCase_ = on;
  }
  bool KeepsWrittenCase() const { return keepsWrittenCase_; }
  // Two words in this list's order.
  int Compare(const Char* a, const Char* b) const {
    return keepsWrittenCase_ ? CompareListOrder(a, b) : StrCompare(a, b);
  }

  // Blocked words: never handed out by matching, whatever their frequency,
  // yet still in the list. The set of blocked texts outlives loads; a bit
  // per pool slot marks the entries that are blocked, kept in step with
  // insertions, removals and loads, so that matching checks a bit.
  bool IsBlockedAt(int32_t i) const { return SlotBlocked(slots_[i]); }
  bool BaseOrderBlockedAt(int32_t p) const { return SlotBlocked(folded_.SlotAt(p)); }
  bool IsBlocked(const Char* word) const { return blocked_.Contains(word); }
  // Blocks or unblocks the word (as written); a word that is not in the
  // list can be blocked too and stays blocked when it is added later.
  // Returns whether the set changed. Blocking may make room in the set
  // first: not for the keyboard hook.
  bool SetBlocked(const Char* word, bool blocked);
  // Blocks within the room the set keeps free, allocating nothing: for the
  // keyboard hook. KeepBlockedRoom, outside the hook, makes more room.
  BlockedAdd BlockInRoom(const Char* word);
  void KeepBlockedRoom() { blocked_.KeepRoom(); }
  const BlockedWords& Blocked() const { return blocked_; }
  // Replaces the whole set, then marks the entries again.
  void ReplaceBlocked(BlockedWords&& words);

 protected:
  void Clear();  // empties the list
  // Ends the program for a failed Load, as the status says.
  static void FailLoad(WordListStatus status, const Char* path);
  MatchIndex& Index() { return index_; }
  // While counting, a word refused because the list is full is counted
  // here instead of being reported with its own message.
  void CountFullRefusals(bool on) {
    countFullRefusals_ = on;
    fullRefusals_ = 0;
  }
  int32_t FullRefusals() const { return fullRefusals_; }
  MatchIndex& BaseOrderIndex() { return folded_.Index(); }

 private:
  void SetFrequency(int32_t i, int32_t value);
  bool IsSorted() const;
  Char* SlotText(int32_t slot) { return pool_[slot].word.text; }
  bool SlotBlocked(int32_t slot) const { return ((blockedBits_[slot >> 6] >> (slot & 63)) & 1) != 0; }
  void SetSlotBlocked(int32_t slot, bool on) {
    const uint64_t bit = uint64_t{1} << (slot & 63);
    blockedBits_[slot >> 6] = on ? (blockedBits_[slot >> 6] | bit) : (blockedBits_[slot >> 6] & ~bit);
  }
  // Sets every entry's bit from the blocked set; the indexes are rebuilt.
  void MarkBlockedEntries();
  // The entry of the word (if any) after a change of the set.
  void MarkBlockedEntry(const Char* word, bool blocked);

  std::unique_ptr<PoolRecord[]> pool_;  // the word texts
  std::unique_ptr<int32_t[]> slots_;   // entry i's word lives in pool_[slots_[i]]
  std::unique_ptr<int32_t[]> freq_;    // entry i's frequency
  int32_t count_ = 0;
  int32_t insertPosition_ = 0;
  bool countFullRefusals_ = false;
  int32_t fullRefusals_ = 0;
  bool quietFullTold_ = false;
  // Staging area for writing files in large blocks.
  std::unique_ptr<uint8_t[]> io_;
  MatchIndex index_;
  FoldedOrder folded_;
  std::unique_ptr<uint32_t[]> foldedEntries_;  // a file's folded order, while it is read
  FoldedOrderSource foldedSource_ = FoldedOrderSource::kBuilt;
  bool keepsWrittenCase_ = false;
  BlockedWords blocked_;
  std::unique_ptr<uint64_t[]> blockedBits_;  // by pool slot
};

}  // namespace ql
