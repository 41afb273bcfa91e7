// Word-list files (the base lists and the learned copies the program writes
// itself) as they may be found on disk: wrong counts, short data, words
// without a terminator, unsorted and repeated words. A file is either
// refused with its fatal exit or loaded into a list that is sorted, folded,
// within its capacity and searchable, whose base-form order holds the same
// words (whether taken from the slots or built, the same order), and that
// saves and reloads unchanged.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/base_letters.h"
#include "dictionary/match_orders.h"
#include "dictionary/base_dictionary.h"
#include "fuzz_platform.h"

using namespace ql;

namespace {

const std::u16string kPath = u"C:\\Quillo\\en_cst.bin";
const std::u16string kCopy = u"C:\\Quillo\\copy.bin";

using Entries = std::vector<std::pair<std::u16string, int32_t>>;

Entries CheckedEntries(BaseDictionary& dict) {
  QL_FUZZ_CHECK(dict.Count() >= 0 && dict.Count() <= DictionaryCapacity);
  Entries entries;
  for (int32_t i = 0; i < dict.Count(); ++i) {
    const Char* word = dict.WordAt(i);
    const int len = StrLen(word);
    QL_FUZZ_CHECK(len < kWordSlotUnits);
    for (int k = 0; k < len; ++k) QL_FUZZ_CHECK(word[k] < u'A' || word[k] > u'Z');
    if (i > 0) QL_FUZZ_CHECK(StrCompare(dict.WordAt(i - 1), word) <= 0);
    entries.emplace_back(word, dict.FrequencyAt(i));
  }
  for (int32_t i = 0; i < dict.Count(); ++i) {
    const std::u16string word = entries[static_cast<size_t>(i)].first;
    const int32_t found = dict.Search(word.c_str());
    QL_FUZZ_CHECK(found >= 0 && std::u16string(dict.WordAt(found)) == word);
  }
  // The base-form order holds the same entries, sorted by their folded key
  // (ß as ss) and then in list order.
  Entries baseOrder;
  for (int32_t p = 0; p < dict.Count(); ++p) {
    if (p > 0) QL_FUZZ_CHECK(CompareFoldedOrder(dict.BaseOrderWordAt(p - 1), dict.BaseOrderWordAt(p)) <= 0);
    baseOrder.emplace_back(dict.BaseOrderWordAt(p), dict.BaseOrderFrequencyAt(p));
  }
  std::sort(entries.begin(), entries.end());
  std::sort(baseOrder.begin(), baseOrder.end());
  QL_FUZZ_CHECK(baseOrder == entries);
  return entries;
}

}  // namespace

// The same file read into a list that keeps the written case: in list
// order, searchable, and its folded order (taken from the slots or built)
// sorted and holding the same entries.
void CheckWrittenCaseList(BaseDictionary& cased) {
  if (cased.ReadWordList(kPath.c_str()) != WordListStatus::kLoaded) return;
  Entries entries;
  Entries baseOrder;
  for (int32_t i = 0; i < cased.Count(); ++i) {
    if (i > 0) QL_FUZZ_CHECK(CompareListOrder(cased.WordAt(i - 1), cased.WordAt(i)) <= 0);
    const int32_t found = cased.Search(cased.WordAt(i));
    QL_FUZZ_CHECK(found >= 0 && StrCompare(cased.WordAt(found), cased.WordAt(i)) == 0);
    if (i > 0) QL_FUZZ_CHECK(CompareFoldedOrder(cased.BaseOrderWordAt(i - 1), cased.BaseOrderWordAt(i)) <= 0);
    entries.emplace_back(cased.WordAt(i), cased.FrequencyAt(i));
    baseOrder.emplace_back(cased.BaseOrderWordAt(i), cased.BaseOrderFrequencyAt(i));
  }
  std::sort(entries.begin(), entries.end());
  std::sort(baseOrder.begin(), baseOrder.end());
  QL_FUZZ_CHECK(baseOrder == entries);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzPlatform os;
  static BaseDictionary dict;
  static BaseDictionary cased;
  cased.SetKeepsWrittenCase(true);
  os.Reset();
  os.SetFile(kPath, data, size);
  CheckWrittenCaseList(cased);
  QL_FUZZ_CHECK(os.OpenHandles() == 0);
  os.Reset();
  os.SetFile(kPath, data, size);

  const int exitCode = fuzz::RunToExit([&] { dict.Load(kPath.c_str()); });
  QL_FUZZ_CHECK(exitCode == -1 || exitCode == 103);
  QL_FUZZ_CHECK(os.messages == (exitCode == -1 ? 0 : 1));
  QL_FUZZ_CHECK(os.OpenHandles() == 0);
  if (exitCode != -1) return 0;
  QL_FUZZ_CHECK(size >= 8);
  const uint32_t announced = static_cast<uint32_t>(data[4]) | (static_cast<uint32_t>(data[5]) << 8) |
                             (static_cast<uint32_t>(data[6]) << 16) | (static_cast<uint32_t>(data[7]) << 24);
  QL_FUZZ_CHECK(static_cast<uint32_t>(dict.Count()) <= announced);
  QL_FUZZ_CHECK(size >= 8 + 104 * static_cast<size_t>(dict.Count()));
  const Entries loaded = CheckedEntries(dict);

  // A list that loads whole holds exactly the file's entries, folded.
  if (static_cast<uint32_t>(dict.Count()) == announced) {
    Entries expected;
    for (uint32_t i = 0; i < announced; ++i) {
      const uint8_t* p = data + 8 + 104 * static_cast<size_t>(i);
      const int32_t frequency = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                                     (static_cast<uint32_t>(p[2]) << 16) |
                                                     (static_cast<uint32_t>(p[3]) << 24));
      std::u16string word;
      for (int u = 0; u < kWordSlotUnits; ++u) {
        const Char c = static_cast<Char>(p[4 + 2 * u] | (p[5 + 2 * u] << 8));
        if (c == 0) break;
        word.push_back(FoldChar(c));
      }
      expected.emplace_back(word, frequency);
    }
    std::sort(expected.begin(), expected.end());
    QL_FUZZ_CHECK(expected == loaded);
  }

  std::vector<std::u16string> baseOrder;
  for (int32_t p = 0; p < dict.Count(); ++p) baseOrder.emplace_back(dict.BaseOrderWordAt(p));

  // Saving and reading back gives the same entries.
  QL_FUZZ_CHECK(fuzz::RunToExit([&] { dict.Save(kCopy.c_str()); }) == -1);
  QL_FUZZ_CHECK(os.File(kCopy).size() == 8u + 104u * static_cast<size_t>(dict.Count()));
  QL_FUZZ_CHECK(!os.HasFile(kCopy + u".tmp"));
  QL_FUZZ_CHECK(dict.ReadWordList(kCopy.c_str()) == WordListStatus::kLoaded);
  QL_FUZZ_CHECK(CheckedEntries(dict) == loaded);
  // A saved list carries no order: this one was built.
  QL_FUZZ_CHECK(dict.LastFoldedOrderSource() == FoldedOrderSource::kBuilt || dict.Count() == 0);
  for (int32_t p = 0; p < dict.Count(); ++p) QL_FUZZ_CHECK(baseOrder[static_cast<size_t>(p)] == dict.BaseOrderWordAt(p));
  QL_FUZZ_CHECK(os.OpenHandles() == 0);
  return 0;
}
