// Word-pair tables as they may be found beside the program: any bytes. A
// file is either refused, leaving an empty table, or it is exactly a valid
// table (magic, version, counts within bounds, the size they need, keys
// strictly ascending with no empty half, counts above zero, word hashes
// strictly ascending, each text 1 to 49 units with its hash), and then
// every pair it holds is found with its count and every text by its hash. Nothing is ever reported to
// the user, and no file stays open.
#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/context_table.h"
#include "fuzz_platform.h"
#include "dictionary/base_dictionary.h"

using namespace ql;

namespace {

const std::u16string kPath = u"C:\\Quillo\\en_ctx.bin";

uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t U64(const uint8_t* p) { return static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32); }

constexpr size_t kHeader = 20;

// The texts section after the pairs: where each word starts, or false.
bool ValidTexts(const uint8_t* data, size_t size, size_t at, std::u16string* units, std::vector<size_t>* starts) {
  const uint32_t w = U32(data + 12);
  const uint32_t u = U32(data + 16);
  if (w > kWordTextsMaxWords || u > static_cast<uint64_t>(w) * kWordSlotUnits) return false;
  if (size != at + 4 * static_cast<size_t>(w) + 2 * static_cast<size_t>(u)) return false;
  for (uint32_t i = 0; i < u; ++i) {
    const uint8_t* p = data + at + 4 * static_cast<size_t>(w) + 2 * static_cast<size_t>(i);
    units->push_back(static_cast<char16_t>(p[0] | (p[1] << 8)));
  }
  size_t pos = 0;
  for (uint32_t i = 0; i < w; ++i) {
    const uint32_t hash = U32(data + at + 4 * static_cast<size_t>(i));
    if (hash == 0 || (i > 0 && hash <= U32(data + at + 4 * static_cast<size_t>(i - 1)))) return false;
    const size_t end = units->find(u'\0', pos);
    if (end == std::u16string::npos || end == pos || end - pos >= static_cast<size_t>(kWordSlotUnits)) return false;
    if (WordHash(units->substr(pos, end - pos).c_str()) != hash) return false;
    starts->push_back(pos);
    pos = end + 1;
  }
  return pos == u;
}

bool Valid(const uint8_t* data, size_t size, std::u16string* units, std::vector<size_t>* starts) {
  if (size < kHeader || data[0] != 'Q' || data[1] != 'L' || data[2] != 'C' || data[3] != 'X') return false;
  if (U32(data + 4) != kContextTableVersion) return false;
  const uint32_t n = U32(data + 8);
  if (n == 0 || n > kContextTableMaxPairs || size < kHeader + 10 * static_cast<size_t>(n)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t key = U64(data + kHeader + 8 * static_cast<size_t>(i));
    if ((key >> 32) == 0 || (key & 0xFFFFFFFFu) == 0) return false;
    if (i > 0 && key <= U64(data + kHeader + 8 * static_cast<size_t>(i - 1))) return false;
    const uint8_t* c = data + kHeader + 8 * static_cast<size_t>(n) + 2 * static_cast<size_t>(i);
    if (c[0] == 0 && c[1] == 0) return false;
  }
  return ValidTexts(data, size, kHeader + 10 * static_cast<size_t>(n), units, starts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzPlatform os;
  static ContextTable table;
  os.Reset();
  os.SetFile(kPath, data, size);
  const bool loaded = table.Load(kPath.c_str());
  std::u16string units;
  std::vector<size_t> starts;
  QL_FUZZ_CHECK(loaded == Valid(data, size, &units, &starts));
  QL_FUZZ_CHECK(table.IsLoaded() == loaded);
  QL_FUZZ_CHECK(os.messages == 0);
  QL_FUZZ_CHECK(os.OpenHandles() == 0);
  if (!loaded) {
    QL_FUZZ_CHECK(table.PairCount() == 0 && table.Words().Count() == 0);
    return 0;
  }
  const uint32_t n = U32(data + 8);
  QL_FUZZ_CHECK(table.PairCount() == static_cast<int32_t>(n));
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t key = U64(data + kHeader + 8 * static_cast<size_t>(i));
    const uint8_t* c = data + kHeader + 8 * static_cast<size_t>(n) + 2 * static_cast<size_t>(i);
    const ContextTable::Range r = table.Following(static_cast<uint32_t>(key >> 32));
    QL_FUZZ_CHECK(r.begin <= static_cast<int32_t>(i) && static_cast<int32_t>(i) < r.end);
    QL_FUZZ_CHECK(table.CountIn(r, static_cast<uint32_t>(key)) == (c[0] | (c[1] << 8)));
  }
  const WordTexts& words = table.Words();
  QL_FUZZ_CHECK(words.Count() == static_cast<int32_t>(starts.size()));
  for (size_t i = 0; i < starts.size(); ++i) {
    const uint32_t hash = U32(data + kHeader + 10 * static_cast<size_t>(n) + 4 * i);
    QL_FUZZ_CHECK(words.Find(hash) == static_cast<int32_t>(i));
    QL_FUZZ_CHECK(std::u16string(words.Text(static_cast<int32_t>(i))) == units.c_str() + starts[i]);
  }
  return 0;
}
