// How long the keystroke hook takes per event, kept in a fixed histogram:
// recording is a few integer operations, allocates nothing and takes no
// lock (the hook's thread is the only writer, and the diagnostic window
// reads it on the same thread).
#pragma once

#include <cstdint>

#include "common/text.h"

namespace ql {

class HookTimeHistogram {
 public:
  // Values below 64 ns have a bucket each; above, every power of two is cut
  // into 32 buckets, so a reported percentile is within about 3 % of the
  // true one. Values from 2^41 ns (36 minutes) on share the last bucket.
  static constexpr int kLinear = 64;
  static constexpr int kSubBuckets = 32;
  static constexpr int kOctaves = 35;  // 2^6 .. 2^40
  static constexpr int kBuckets = kLinear + kOctaves * kSubBuckets;
  static constexpr uint64_t kSlowNs = 1000000;  // "over 1 ms"

  void Record(uint64_t ns);
  void Clear();

  uint64_t Count() const { return count_; }
  uint64_t MaximumNs() const { return max_; }
  uint64_t CountOverOneMs() const { return slow_; }
  // The value below which the given share of the events lie (0 < per
  // mille <= 1000), as the middle of its bucket and never above the
  // maximum; 0 with no events.
  uint64_t PercentileNs(int perMille) const;
  uint64_t MedianNs() const { return PercentileNs(500); }

  static int BucketOf(uint64_t ns);
  static uint64_t BucketLow(int bucket);   // smallest value in the bucket
  static uint64_t BucketHigh(int bucket);  // largest value in the bucket

 private:
  uint32_t buckets_[kBuckets] = {};
  uint64_t count_ = 0;
  uint64_t max_ = 0;
  uint64_t slow_ = 0;
};

// The keystroke hook's own times since start.
HookTimeHistogram& HookTimes();

// "12.3 us" with one decimal; returns the length.
int FormatMicroseconds(Char* out, int cap, uint64_t ns);

}  // namespace ql
