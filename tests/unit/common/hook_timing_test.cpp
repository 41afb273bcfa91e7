/*
 * Tests the histogram of hook times and the text form of a duration. The first test checks the
 * bucket layout by itself, through BucketOf, BucketLow and BucketHigh; the second records known
 * series and compares the median, percentiles, maximum and slow count with values worked out by
 * hand. Percentiles are asked for in thousandths, so 990 means 99 percent. The random generators
 * have fixed seeds, so the input is the same on each run with a given library.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "common/hook_timing.h"

namespace ql {
namespace {

TEST(HookTimeHistogram, EveryValueFallsInABucketThatHoldsItAndIsAtMostAThirtySecondWide) {
  std::mt19937_64 random(7);
  std::vector<uint64_t> values = {0, 1, 63, 64, 65, 127, 128, 1000, 999999, 1000000, 1000001, 1ull << 40,
                                  (1ull << 41) - 1};
  // The shift is 23 to 62 bits, which leaves values of at most 41 to 2 bits, so small and large
  // magnitudes are both well covered.
  for (int i = 0; i < 20000; ++i) values.push_back(random() >> (random() % 40 + 23));
  for (uint64_t v : values) {
    const int b = HookTimeHistogram::BucketOf(v);
    ASSERT_GE(b, 0);
    ASSERT_LT(b, HookTimeHistogram::kBuckets);
    EXPECT_LE(HookTimeHistogram::BucketLow(b), v) << v;
    EXPECT_GE(HookTimeHistogram::BucketHigh(b), v) << v;
    if (v >= 64 && b < HookTimeHistogram::kBuckets - 1) {  // the last one is open-ended
      // Both ends belong to the bucket, hence the + 1 for its width. For v = 1000 the width may be
      // at most 1000 / 32 + 1 = 32.
      EXPECT_LE(HookTimeHistogram::BucketHigh(b) - HookTimeHistogram::BucketLow(b) + 1, v / 32 + 1) << v;
    }
  }
  // Buckets follow one another without gaps.
  for (int b = 1; b < HookTimeHistogram::kBuckets; ++b) {
    ASSERT_EQ(HookTimeHistogram::BucketLow(b), HookTimeHistogram::BucketHigh(b - 1) + 1) << b;
  }
  // Values beyond the covered range land in the last bucket instead of outside the array.
  EXPECT_EQ(HookTimeHistogram::BucketOf(UINT64_MAX), HookTimeHistogram::kBuckets - 1);
}

TEST(HookTimeHistogram, PercentilesOfAKnownSeries) {
  HookTimeHistogram h;
  EXPECT_EQ(h.MedianNs(), 0u);
  EXPECT_EQ(h.PercentileNs(990), 0u);
  EXPECT_EQ(h.MaximumNs(), 0u);

  // 1 to 1000 us in shuffled order, then ten keys just over 1 ms and one of
  // exactly 1 ms (not over it).
  std::vector<uint64_t> series;
  for (uint64_t us = 1; us <= 1000; ++us) series.push_back(us * 1000);
  std::shuffle(series.begin(), series.end(), std::mt19937(3));
  for (uint64_t v : series) h.Record(v);
  EXPECT_EQ(h.Count(), 1000u);
  // The tolerance is one bucket width: 500000 / 32 = 15625 ns either way.
  EXPECT_NEAR(static_cast<double>(h.MedianNs()), 500000.0, 500000.0 / 32);
  EXPECT_NEAR(static_cast<double>(h.PercentileNs(990)), 990000.0, 990000.0 / 32);
  EXPECT_EQ(h.MaximumNs(), 1000000u);
  EXPECT_EQ(h.CountOverOneMs(), 0u);
  // The top percentile must not exceed the largest recorded value, even where its bucket reaches
  // higher.
  EXPECT_LE(h.PercentileNs(1000), h.MaximumNs());

  // Steps of 500000 from 1000001 make the tenth value 5500001, the new maximum.
  for (int i = 0; i < 10; ++i) h.Record(1000001 + static_cast<uint64_t>(i) * 500000);
  EXPECT_EQ(h.CountOverOneMs(), 10u);
  EXPECT_EQ(h.MaximumNs(), 5500001u);
  // 1010 values: the 1000th is 1000 us, the 1001st the first slow one.
  EXPECT_NEAR(static_cast<double>(h.PercentileNs(990)), 1000000.0, 1000000.0 / 32);
  // 99.9 percent of 1010 is 1008.99, so this is the 1009th value, one of the slow ones.
  EXPECT_GT(h.PercentileNs(999), 1000000u);

  // Small values are exact.
  HookTimeHistogram small;
  for (uint64_t v : {5, 7, 7, 9, 40}) small.Record(v);
  // The third of the five sorted values is 7; the 99th percentile is the fifth, 40.
  EXPECT_EQ(small.MedianNs(), 7u);
  EXPECT_EQ(small.PercentileNs(990), 40u);
  small.Clear();
  EXPECT_EQ(small.Count(), 0u);
}

TEST(HookTimeHistogram, MicrosecondsAreShownWithOneDecimal) {
  Char out[24];
  FormatMicroseconds(out, 24, 0);
  EXPECT_EQ(std::u16string(out), u"0.0 us");
  FormatMicroseconds(out, 24, 12345);
  EXPECT_EQ(std::u16string(out), u"12.3 us");
  // 12.35 rounds up to 12.4, while 12.345 above rounds down to 12.3.
  FormatMicroseconds(out, 24, 12350);
  EXPECT_EQ(std::u16string(out), u"12.4 us");
  // This count is past the signed 32-bit range, so a narrower type would spoil it.
  FormatMicroseconds(out, 24, 2500000000ull);
  EXPECT_EQ(std::u16string(out), u"2500000.0 us");
}

}  // namespace
}  // namespace ql
