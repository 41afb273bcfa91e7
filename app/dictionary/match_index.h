// A range-maximum index over a frequency table, so that the best few entries
// of any block of the sorted word list are found in logarithmic time instead of
// by scanning the block.
//
// Two trees are kept because ties are broken in opposite directions on the two
// sides of a lookup's first hit: one tree prefers the lower index among equal
// frequencies, the other the higher. Both are allocated once for the full
// capacity; nothing here allocates afterwards. Their lowest stored nodes
// cover four entries each: a lookup works out the levels below from the
// frequencies, which keeps a build (done on every load) to a quarter of the
// memory it would write.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

namespace ql {

class MatchIndex {
 public:
  // frequencies must outlive the index and hold at least capacity elements.
  MatchIndex(const int32_t* frequencies, int capacity);

  // Entries from `from` on moved or changed (insertion, deletion, load): the
  // index is rebuilt for them at the next Build.
  void Invalidate(int from);
  // The frequency of one entry changed in place.
  void FrequencyChanged(int index);
  bool IsBuilt() const { return dirtyFrom_ == kClean; }
  // Brings the index up to date for entries 0 to count - 1.
  void Build(int count);
  // The same by taking the nodes of other, an index of the same capacity
  // built for count entries whose frequencies and exclusions are those of
  // this one's, entry for entry.
  void BuildAs(const MatchIndex& other, int count);

  // The best entry in lo..hi (inclusive, lo <= hi): highest frequency, ties to
  // the lower index, or to the higher one with preferHigh. Needs IsBuilt().
  int Best(int lo, int hi, bool preferHigh) const;
  // The best k entries of lo..hi (k at most kMaxTop) in the same order, into
  // out; returns how many (fewer when the range is smaller).
  int Top(int lo, int hi, bool preferHigh, int k, int32_t* out) const;

  // Entries left out of every answer: entry i is left out while bit
  // slotOf[i] of bits is set. Both arrays must outlive the index; a change of
  // one entry's bit is told through FrequencyChanged. Best answers -1 when
  // every entry of its range is left out.
  void SetExclusion(const int32_t* slotOf, const uint64_t* bits) {
    slotOf_ = slotOf;
    excluded_ = bits;
  }

  static constexpr int kMaxTop = 16;

 private:
  static constexpr int kClean = 0x7FFFFFFF;
  static constexpr int64_t kEmpty = INT64_MIN;
  // An entry's rank as one number: the frequency above, the tie rule below
  // (the complement of the index for the low tree, the index for the high
  // tree), so that the best entry of a range is simply the largest key.
  bool Excluded(int i) const {
    if (excluded_ == nullptr) return false;
    const uint32_t slot = static_cast<uint32_t>(slotOf_[i]);
    return ((excluded_[slot >> 6] >> (slot & 63)) & 1) != 0;
  }
  int64_t LowKey(int i) const {
    if (Excluded(i)) return kEmpty;
    return (static_cast<int64_t>(freq_[i]) << 32) | static_cast<int64_t>(0xFFFFFFFFu - static_cast<uint32_t>(i));
  }
  int64_t HighKey(int i) const {
    if (Excluded(i)) return kEmpty;
    return (static_cast<int64_t>(freq_[i]) << 32) | static_cast<int64_t>(i);
  }
  static int LowIndex(int64_t key) { return static_cast<int>(0xFFFFFFFFu - static_cast<uint32_t>(key)); }
  static int HighIndex(int64_t key) { return static_cast<int>(static_cast<uint32_t>(key)); }
  int64_t KeyOf(int i, bool preferHigh) const { return preferHigh ? HighKey(i) : LowKey(i); }
  void Recompute(int node);
  // Stored nodes are those below leaves_ / 2; node leaves_ / 4 + b covers
  // entries 4b to 4b + 3.
  void ComputeBlock(int block);
  int64_t PairKey(int pair, bool preferHigh) const {
    return std::max(KeyOf(2 * pair, preferHigh), KeyOf(2 * pair + 1, preferHigh));
  }

  const int32_t* freq_;
  const int32_t* slotOf_ = nullptr;
  const uint64_t* excluded_ = nullptr;
  int leaves_ = 4;  // a power of two not below the capacity, at least 4
  // Heap layout, node 1 the root, leaves (not stored) at leaves_ + i; each
  // node holds the largest key of its range, kEmpty when the range is empty.
  std::unique_ptr<int64_t[]> low_;
  std::unique_ptr<int64_t[]> high_;
  int dirtyFrom_ = 0;
  int builtCount_ = 0;
};

}  // namespace ql
