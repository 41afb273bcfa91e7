/*
 * Finds the most frequent entries in any index range in logarithmic time, using two trees of
 * maxima: one settles equal frequencies for the lower index, the other for the higher. The trees
 * store nodes from blocks of four entries upwards; the levels below are worked out from the
 * frequencies when needed. Changes to the list are marked with Invalidate and must be followed by
 * Build before Best or Top is asked, while a single new frequency can go through FrequencyChanged.
 */
#include "match_index.h"

#include <algorithm>

namespace ql {

MatchIndex::MatchIndex(const int32_t* frequencies, int capacity) : freq_(frequencies) {
  while (leaves_ < capacity) leaves_ *= 2;
  // Node 1 is the root and the blocks start at leaves_ / 4: with 16 leaves, nodes 4 to 7 hold
  // entries 0-3, 4-7, 8-11 and 12-15.
  low_.reset(new int64_t[static_cast<size_t>(leaves_) / 2]);
  high_.reset(new int64_t[static_cast<size_t>(leaves_) / 2]);
  std::fill(low_.get(), low_.get() + leaves_ / 2, kEmpty);
  std::fill(high_.get(), high_.get() + leaves_ / 2, kEmpty);
  // Starting clean means that Build does nothing until Invalidate has been called.
  dirtyFrom_ = kClean;
}

void MatchIndex::Invalidate(int from) {
  if (from < 0) from = 0;
  if (from < dirtyFrom_) dirtyFrom_ = from;
}

inline void MatchIndex::Recompute(int node) {
  low_[node] = std::max(low_[2 * node], low_[2 * node + 1]);
  high_[node] = std::max(high_[2 * node], high_[2 * node + 1]);
}

// The frequency fills the upper half of a key and the index settles ties in the lower. For equal
// frequencies at 5 and 6, the low key ends in 0xFFFFFFFA against 0xFFFFFFF9, so 5 wins; the high
// key lets 6 win. A block past builtCount_ becomes empty.
inline void MatchIndex::ComputeBlock(int block) {
  int64_t low = kEmpty;
  int64_t high = kEmpty;
  const int end = std::min(4 * block + 4, builtCount_);
  for (int i = 4 * block; i < end; ++i) {
    if (Excluded(i)) continue;
    const int64_t f = static_cast<int64_t>(freq_[i]) << 32;
    low = std::max(low, f | static_cast<int64_t>(0xFFFFFFFFu - static_cast<uint32_t>(i)));
    high = std::max(high, f | static_cast<int64_t>(i));
  }
  low_[leaves_ / 4 + block] = low;
  high_[leaves_ / 4 + block] = high;
}

void MatchIndex::FrequencyChanged(int index) {
  // Entries at or beyond a pending rebuild are redone by it, and so are all
  // their nodes.
  if (index < 0 || index >= dirtyFrom_ || index >= builtCount_) return;
  ComputeBlock(index / 4);
  for (int node = (leaves_ / 4 + index / 4) / 2; node >= 1; node /= 2) Recompute(node);
}

void MatchIndex::Build(int count) {
  if (dirtyFrom_ == kClean) return;
  // After shrinking from 10 entries to 6, the blocks up to old entry 9 are redone too, or removed
  // entries would still be found. The new count is set first because ComputeBlock stops at it.
  const int end = count > builtCount_ ? count : builtCount_;
  builtCount_ = count;
  if (end > 0 && dirtyFrom_ < end) {
    int lo = leaves_ / 4 + dirtyFrom_ / 4;
    int hi = leaves_ / 4 + (end - 1) / 4;
    for (int node = lo; node <= hi; ++node) ComputeBlock(node - leaves_ / 4);
    while (lo > 1) {
      lo /= 2;
      hi /= 2;
      for (int node = lo; node <= hi; ++node) Recompute(node);
    }
  }
  dirtyFrom_ = kClean;
}

// The other index must be built, with the same number of leaves and equal frequencies, since Best
// still reads this index's own.
void MatchIndex::BuildAs(const MatchIndex& other, int count) {
  // Nodes past the entries an index was built for are empty in both, so
  // copying up to the larger of the two counts leaves nothing stale.
  const int end = std::max(count, builtCount_);
  if (end > 0) {
    int lo = leaves_ / 4;
    int hi = leaves_ / 4 + (end - 1) / 4;
    for (;;) {
      std::copy(other.low_.get() + lo, other.low_.get() + hi + 1, low_.get() + lo);
      std::copy(other.high_.get() + lo, other.high_.get() + hi + 1, high_.get() + lo);
      if (lo == 1) break;
      lo /= 2;
      hi /= 2;
    }
  }
  builtCount_ = count;
  dirtyFrom_ = kClean;
}

int MatchIndex::Best(int lo, int hi, bool preferHigh) const {
  const int64_t* tree = preferHigh ? high_.get() : low_.get();
  int64_t best = kEmpty;
  // The largest key is the same whichever way the range is merged; the two
  // levels below the stored ones come from the frequencies.
  int l = lo + leaves_;
  // The range includes hi, so r is one past it. With 16 leaves, 3 to 8 is answered by entry 3,
  // entry 8 and the block 4-7.
  int r = hi + leaves_ + 1;
  if (l & 1) best = std::max(best, KeyOf(l++ - leaves_, preferHigh));
  if (r & 1) best = std::max(best, KeyOf(--r - leaves_, preferHigh));
  l /= 2;
  r /= 2;
  // Once the ends meet nothing is left; going on could take in a neighbour, such as entry 3 when
  // only 2 was asked for.
  if (l < r) {
    if (l & 1) best = std::max(best, PairKey(l++ - leaves_ / 2, preferHigh));
    if (r & 1) best = std::max(best, PairKey(--r - leaves_ / 2, preferHigh));
    for (l /= 2, r /= 2; l < r; l /= 2, r /= 2) {
      if (l & 1) best = std::max(best, tree[l++]);
      if (r & 1) best = std::max(best, tree[--r]);
    }
  }
  if (best == kEmpty) return -1;
  return preferHigh ? HighIndex(best) : LowIndex(best);
}

int MatchIndex::Top(int lo, int hi, bool preferHigh, int k, int32_t* out) const {
  struct Range {
    int lo, hi, best;
    int64_t key;
  };
  // Each round removes one range and adds at most two, so the array cannot overflow once k is
  // capped.
  Range open[2 * kMaxTop + 2];
  int openCount = 0;
  auto push = [&](int a, int b) {
    if (a > b) return;
    const int best = Best(a, b, preferHigh);
    if (best < 0) return;  // all of it left out
    open[openCount++] = {a, b, best, KeyOf(best, preferHigh)};
  };
  push(lo, hi);
  if (k > kMaxTop) k = kMaxTop;
  int n = 0;
  while (n < k && openCount > 0) {
    int pick = 0;
    for (int j = 1; j < openCount; ++j) {
      if (open[j].key > open[pick].key) pick = j;
    }
    // Splitting around the pick keeps it from returning. Frequencies 5, 9, 9, 2 with low
    // preference give 1, then 2, then 0.
    const Range r = open[pick];
    open[pick] = open[--openCount];
    out[n++] = r.best;
    if (n == k) break;
    push(r.lo, r.best - 1);
    push(r.best + 1, r.hi);
  }
  return n;
}

}  // namespace ql
