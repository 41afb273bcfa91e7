#include "match_index.h"

namespace ql {

MatchIndex::MatchIndex(const int32_t* frequencies, int capacity) : freq_(frequencies) {
  while (leaves_ < capacity) leaves_ *= 2;
  low_.reset(new int32_t[2 * static_cast<size_t>(leaves_)]);
  high_.reset(new int32_t[2 * static_cast<size_t>(leaves_)]);
  for (int i = 0; i < 2 * leaves_; ++i) {
    low_[i] = -1;
    high_[i] = -1;
  }
  dirtyFrom_ = kClean;
}

void MatchIndex::Invalidate(int from) {
  if (from < 0) from = 0;
  if (from < dirtyFrom_) dirtyFrom_ = from;
}

int MatchIndex::Better(int a, int b, bool preferHigh) const {
  if (a < 0) return b;
  if (b < 0) return a;
  if (freq_[a] != freq_[b]) return freq_[a] > freq_[b] ? a : b;
  return preferHigh ? (a > b ? a : b) : (a < b ? a : b);
}

void MatchIndex::Recompute(int node) {
  low_[node] = Better(low_[2 * node], low_[2 * node + 1], false);
  high_[node] = Better(high_[2 * node], high_[2 * node + 1], true);
}

void MatchIndex::FrequencyChanged(int index) {
  // Leaves at or beyond a pending rebuild are redone by it, and so are all
  // their ancestors.
  if (index < 0 || index >= dirtyFrom_ || index >= builtCount_) return;
  for (int node = (leaves_ + index) / 2; node >= 1; node /= 2) Recompute(node);
}

void MatchIndex::Build(int count) {
  if (dirtyFrom_ == kClean) return;
  const int end = count > builtCount_ ? count : builtCount_;
  int lo = leaves_ + dirtyFrom_;
  int hi = leaves_ + end - 1;
  for (int leaf = lo; leaf <= hi; ++leaf) {
    const int i = leaf - leaves_;
    low_[leaf] = i < count ? i : -1;
    high_[leaf] = low_[leaf];
  }
  while (lo > 1 && lo <= hi) {
    lo /= 2;
    hi /= 2;
    for (int node = lo; node <= hi; ++node) Recompute(node);
  }
  builtCount_ = count;
  dirtyFrom_ = kClean;
}

int MatchIndex::Best(int lo, int hi, bool preferHigh) const {
  const int32_t* tree = preferHigh ? high_.get() : low_.get();
  int best = -1;
  // Max under a total order is commutative, so the two sides of the range can
  // be merged in any order.
  for (int l = lo + leaves_, r = hi + leaves_ + 1; l < r; l /= 2, r /= 2) {
    if (l & 1) best = Better(best, tree[l++], preferHigh);
    if (r & 1) best = Better(best, tree[--r], preferHigh);
  }
  return best;
}

int MatchIndex::Top(int lo, int hi, bool preferHigh, int k, int32_t* out) const {
  struct Range {
    int lo, hi, best;
  };
  Range open[2 * kMaxTop + 2];
  int openCount = 0;
  if (lo <= hi) open[openCount++] = {lo, hi, Best(lo, hi, preferHigh)};
  if (k > kMaxTop) k = kMaxTop;
  int n = 0;
  while (n < k && openCount > 0) {
    int pick = 0;
    for (int j = 1; j < openCount; ++j) {
      if (Better(open[pick].best, open[j].best, preferHigh) == open[j].best) pick = j;
    }
    const Range r = open[pick];
    open[pick] = open[--openCount];
    out[n++] = r.best;
    if (n == k) break;
    if (r.lo <= r.best - 1) open[openCount++] = {r.lo, r.best - 1, Best(r.lo, r.best - 1, preferHigh)};
    if (r.best + 1 <= r.hi) open[openCount++] = {r.best + 1, r.hi, Best(r.best + 1, r.hi, preferHigh)};
  }
  return n;
}

}  // namespace ql
