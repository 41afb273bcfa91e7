/*
 * Counts event durations in buckets that widen with the value, and answers percentile queries from
 * the counts alone. Record picks a bucket with BucketOf; PercentileNs walks the buckets upward and
 * turns the one it stops at back into nanoseconds with BucketLow and BucketHigh. Those three must
 * therefore agree on the same layout.
 */
#include "common/hook_timing.h"

namespace ql {

namespace {

int HighestBit(uint64_t v) {
  int bit = 0;
  while (v >>= 1) ++bit;
  return bit;
}

}  // namespace

int HookTimeHistogram::BucketOf(uint64_t ns) {
  if (ns < kLinear) return static_cast<int>(ns);
  const int octave = HighestBit(ns) - 6;  // 64 <= ns: octave 0 is [64, 128)
  if (octave >= kOctaves) return kBuckets - 1;
  // Takes the five bits below the highest one. For 100 ns the octave is 0 and 100 >> 1 is 50, so
  // sub is 18 and the bucket 64 + 18 = 82, which covers 100 to 101 ns.
  const int sub = static_cast<int>((ns >> (octave + 1)) & (kSubBuckets - 1));
  return kLinear + octave * kSubBuckets + sub;
}

uint64_t HookTimeHistogram::BucketLow(int bucket) {
  if (bucket < kLinear) return static_cast<uint64_t>(bucket);
  const int octave = (bucket - kLinear) / kSubBuckets;
  const int sub = (bucket - kLinear) % kSubBuckets;
  return (uint64_t{1} << (octave + 6)) + (static_cast<uint64_t>(sub) << (octave + 1));
}

uint64_t HookTimeHistogram::BucketHigh(int bucket) {
  if (bucket < kLinear) return static_cast<uint64_t>(bucket);
  if (bucket == kBuckets - 1) return UINT64_MAX;
  return BucketLow(bucket + 1) - 1;
}

void HookTimeHistogram::Record(uint64_t ns) {
  ++buckets_[BucketOf(ns)];
  ++count_;
  if (ns > max_) max_ = ns;
  if (ns > kSlowNs) ++slow_;
}

void HookTimeHistogram::Clear() { *this = HookTimeHistogram{}; }

uint64_t HookTimeHistogram::PercentileNs(int perMille) const {
  if (count_ == 0) return 0;
  if (perMille < 1) perMille = 1;
  if (perMille > 1000) perMille = 1000;
  // The rank of the event at that share, counted from 1.
  const uint64_t rank = (count_ * static_cast<uint64_t>(perMille) + 999) / 1000;
  // The rank is rounded up: the median of 3 events is rank (1500 + 999) / 1000 = 2.
  uint64_t seen = 0;
  for (int i = 0; i < kBuckets; ++i) {
    seen += buckets_[i];
    if (seen >= rank) {
      const uint64_t low = BucketLow(i);
      // The bucket reached holds an event, so its low end cannot exceed max_ and the subtraction
      // below cannot wrap.
      const uint64_t high = BucketHigh(i) > max_ ? max_ : BucketHigh(i);
      return low + (high - low) / 2;
    }
  }
  return max_;
}

HookTimeHistogram& HookTimes() {
  static HookTimeHistogram times;
  return times;
}

int FormatMicroseconds(Char* out, int cap, uint64_t ns) {
  // Rounds to the nearest tenth: 12345 ns gives 123 tenths, shown as 12.3.
  const uint64_t tenths = (ns + 50) / 100;
  Char number[24];
  FormatInt(number, 24, static_cast<int64_t>(tenths / 10));
  Char decimal[4] = {static_cast<Char>(u'0' + tenths % 10), 0};
  return FormatText(out, cap, u"%s.%s us", {number, decimal});
}

}  // namespace ql
