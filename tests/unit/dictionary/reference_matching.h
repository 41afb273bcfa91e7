// The matching of suggestions done the slow, literal way: a binary probe for
// a first hit, collection of the hit, the matches before it nearest first and
// those after it nearest first, then an exchange sort by frequency that swaps
// neighbours only when the first is strictly lower. The indexed GetMatches
// must give exactly this order; tests compare with it and the benchmark times
// it. Allocation-free: the caller supplies the match list.
#pragma once

#include <algorithm>
#include <cstdint>

#include "common/text.h"
#include "dictionary/base_dictionary.h"

namespace ql::test {

// Writes the ranked matches of pattern into list (room for d.Count()
// elements) and returns how many of them GetMatches would hand out. Any
// stable sort gives the same order; fast = true uses std::stable_sort, for
// tests that ask many large blocks.
inline int ReferenceMatches(const BaseDictionary& d, const Char* pattern, int maxCount, int32_t* list,
                            bool fast = false) {
  int32_t count = 0;
  if (d.Count() > 0) {
    int32_t lo = 0;
    int32_t hi = d.Count() - 1;
    int32_t hit = -1;
    while (lo <= hi) {
      const int32_t mid = (lo + hi) / 2;
      if (StartsWith(d.WordAt(mid), pattern)) {
        hit = mid;
        break;
      }
      if (StrCompare(pattern, d.WordAt(mid)) < 0) {
        hi = mid - 1;
      } else {
        lo = mid + 1;
      }
    }
    if (hit >= 0) {
      list[count++] = hit;
      for (int32_t i = hit - 1; i >= 0 && StartsWith(d.WordAt(i), pattern); --i) list[count++] = i;
      for (int32_t i = hit + 1; i < d.Count() && StartsWith(d.WordAt(i), pattern); ++i) list[count++] = i;
    }
  }
  if (fast) {
    std::stable_sort(list, list + count,
                     [&d](int32_t a, int32_t b) { return d.FrequencyAt(a) > d.FrequencyAt(b); });
    return count < maxCount ? count : (maxCount < 0 ? 0 : maxCount);
  }
  int32_t end = count - 1;
  while (end > 0) {
    int32_t lastSwap = 0;
    for (int32_t i = 0; i < end; ++i) {
      if (d.FrequencyAt(list[i]) < d.FrequencyAt(list[i + 1])) {
        const int32_t t = list[i];
        list[i] = list[i + 1];
        list[i + 1] = t;
        lastSwap = i;
      }
    }
    end = lastSwap;
  }
  return count < maxCount ? count : (maxCount < 0 ? 0 : maxCount);
}

}  // namespace ql::test
