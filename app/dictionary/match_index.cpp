#include "match_index.h"

#include <algorithm>

namespace ql {

MatchIndex::MatchIndex(const int32_t* frequencies, int capacity) : freq_(frequencies) {
  while (leaves_ < capacity) leaves_ *= 2;
  low_.reset(new int64_t[2 * static_cast<size_t>(leaves_)]);
  high_.reset(new int64_t[2 * static_cast<size_t>(leaves_)]);
  std::fill(low_.get(), low_.get() + 2 * leaves_, kEmpty);
  std::fill(high_.get(), high_.get() + 2 * leaves_, kEmpty);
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

void MatchIndex::FrequencyChanged(int index) {
  // Leaves at or beyond a pending rebuild are redone by it, and so are all
  // their ancestors.
  if (index < 0 || index >= dirtyFrom_ || index >= builtCount_) return;
  low_[leaves_ + index] = LowKey(index);
  high_[leaves_ + index] = HighKey(index);
  for (int node = (leaves_ + index) / 2; node >= 1; node /= 2) Recompute(node);
}

void MatchIndex::Build(int count) {
  if (dirtyFrom_ == kClean) return;
  const int end = count > builtCount_ ? count : builtCount_;
  int lo = leaves_ + dirtyFrom_;
  int hi = leaves_ + end - 1;
  for (int leaf = lo; leaf <= hi; ++leaf) {
    const int i = leaf - leaves_;
    low_[leaf] = i < count ? LowKey(i) : kEmpty;
    high_[leaf] = i < count ? HighKey(i) : kEmpty;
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
  const int64_t* tree = preferHigh ? high_.get() : low_.get();
  int64_t best = kEmpty;
  // The largest key is the same whichever way the range is merged.
  for (int l = lo + leaves_, r = hi + leaves_ + 1; l < r; l /= 2, r /= 2) {
    if (l & 1) best = std::max(best, tree[l++]);
    if (r & 1) best = std::max(best, tree[--r]);
  }
  if (best == kEmpty) return -1;
  return preferHigh ? HighIndex(best) : LowIndex(best);
}

int MatchIndex::Top(int lo, int hi, bool preferHigh, int k, int32_t* out) const {
  struct Range {
    int lo, hi, best;
    int64_t key;
  };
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
