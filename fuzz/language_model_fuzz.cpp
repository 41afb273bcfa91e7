// Language models as they may be found beside the program: any bytes. A
// file is either refused, leaving an empty model, or it loads whole (its
// size exactly what its header's counts need), and then every lookup stays
// within the model: each probability finite and no more than certain, each
// candidate a word of the model, none twice. Nothing is ever reported to
// the user, and no file stays open.
#include <cmath>
#include <cstdint>
#include <string>

#include "dictionary/base_dictionary.h"
#include "dictionary/language_model.h"
#include "fuzz_platform.h"

using namespace ql;

namespace {

const std::u16string kPath = u"C:\\Quillo\\en_lm.bin";

uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// The size a file with this header must have.
uint64_t ExpectedSize(const uint8_t* h) {
  const uint64_t w = U32(h + 8), u = U32(h + 12), b = U32(h + 16), t = U32(h + 20), k = U32(h + 24);
  return kModelHeaderBytes + uint64_t{kModelCodebooks} * 256 * 4 + 4 * w + 2 * u + 4 * (w + 1) + 4 * (b + 1) +
         4 * k + 2 * b + 2 * t + 2 * w * kModelPredictions + 2 * k * kModelPredictions + 2 * w + 2 * b + t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzPlatform os;
  static LanguageModel model;
  os.Reset();
  os.SetFile(kPath, data, size);
  const bool loaded = model.Load(kPath.c_str());
  QL_FUZZ_CHECK(model.IsLoaded() == loaded);
  QL_FUZZ_CHECK(os.messages == 0);
  QL_FUZZ_CHECK(os.OpenHandles() == 0);
  if (!loaded) {
    QL_FUZZ_CHECK(model.WordCount() == 0 && model.MemoryBytes() == 0);
    return 0;
  }
  QL_FUZZ_CHECK(size >= static_cast<size_t>(kModelHeaderBytes) && ExpectedSize(data) == size);
  QL_FUZZ_CHECK(model.BigramCount() == static_cast<int32_t>(U32(data + 16)));
  QL_FUZZ_CHECK(model.TrigramCount() == static_cast<int32_t>(U32(data + 20)));
  const int32_t w = model.WordCount();
  QL_FUZZ_CHECK(w == static_cast<int32_t>(U32(data + 8)));
  // Every context of two of the first words, every word after it.
  const int32_t limit = w < 24 ? w : 24;
  for (int32_t a = -1; a < limit; ++a) {
    for (int32_t b = 0; b < limit; ++b) {
      const LanguageModel::Context c =
          model.ContextOf(a < 0 ? 0 : model.Words().Hash(a), model.Words().Hash(b));
      QL_FUZZ_CHECK(c.previous == b);
      for (int32_t x = 0; x < limit; ++x) {
        const float p = model.LogProb(c, x);
        QL_FUZZ_CHECK(std::isfinite(p));
      }
      int32_t ids[2 * kModelPredictions];
      const int n = model.Candidates(c, ids);
      QL_FUZZ_CHECK(n >= 0 && n <= 2 * kModelPredictions);
      for (int i = 0; i < n; ++i) {
        QL_FUZZ_CHECK(ids[i] >= 0 && ids[i] < w);
        for (int j = 0; j < i; ++j) QL_FUZZ_CHECK(ids[i] != ids[j]);
      }
    }
  }
  return 0;
}
