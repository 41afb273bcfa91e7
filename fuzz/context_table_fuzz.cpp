// Word-pair tables as they may be found beside the program: any bytes. A
// file is either refused, leaving an empty table, or it is exactly a valid
// table (magic, version, a count within bounds, the size that count needs,
// keys strictly ascending with no empty half, counts above zero), and then
// every pair it holds is found with its count. Nothing is ever reported to
// the user, and no file stays open.
#include <cstdint>
#include <string>

#include "dictionary/context_table.h"
#include "fuzz_platform.h"

using namespace ql;

namespace {

const std::u16string kPath = u"C:\\Quillo\\en_ctx.bin";

uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t U64(const uint8_t* p) { return static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32); }

bool Valid(const uint8_t* data, size_t size) {
  if (size < 12 || data[0] != 'Q' || data[1] != 'L' || data[2] != 'C' || data[3] != 'X') return false;
  if (U32(data + 4) != kContextTableVersion) return false;
  const uint32_t n = U32(data + 8);
  if (n == 0 || n > kContextTableMaxPairs || size != 12 + 10 * static_cast<size_t>(n)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t key = U64(data + 12 + 8 * static_cast<size_t>(i));
    if ((key >> 32) == 0 || (key & 0xFFFFFFFFu) == 0) return false;
    if (i > 0 && key <= U64(data + 12 + 8 * static_cast<size_t>(i - 1))) return false;
    const uint8_t* c = data + 12 + 8 * static_cast<size_t>(n) + 2 * static_cast<size_t>(i);
    if (c[0] == 0 && c[1] == 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzPlatform os;
  static ContextTable table;
  os.Reset();
  os.SetFile(kPath, data, size);
  const bool loaded = table.Load(kPath.c_str());
  QL_FUZZ_CHECK(loaded == Valid(data, size));
  QL_FUZZ_CHECK(table.IsLoaded() == loaded);
  QL_FUZZ_CHECK(os.messages == 0);
  QL_FUZZ_CHECK(os.OpenHandles() == 0);
  if (!loaded) {
    QL_FUZZ_CHECK(table.PairCount() == 0);
    return 0;
  }
  const uint32_t n = U32(data + 8);
  QL_FUZZ_CHECK(table.PairCount() == static_cast<int32_t>(n));
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t key = U64(data + 12 + 8 * static_cast<size_t>(i));
    const uint8_t* c = data + 12 + 8 * static_cast<size_t>(n) + 2 * static_cast<size_t>(i);
    const ContextTable::Range r = table.Following(static_cast<uint32_t>(key >> 32));
    QL_FUZZ_CHECK(r.begin <= static_cast<int32_t>(i) && static_cast<int32_t>(i) < r.end);
    QL_FUZZ_CHECK(table.CountIn(r, static_cast<uint32_t>(key)) == (c[0] | (c[1] << 8)));
  }
  return 0;
}
