// The word-frequency tables the word lists are compiled from: a table is
// either refused with an error that names its line, or compiled into a
// word-list file that the program itself loads back, word for word.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/base_dictionary.h"
#include "fuzz_platform.h"
#include "wordlist_source.h"

using namespace ql;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzPlatform os;
  // A list with capitals is one that keeps its words' written case; the
  // all-lower-case lists load into a dictionary that folds.
  static BaseDictionary folding;
  static BaseDictionary keepingCase;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<tools::SourceEntry> entries;
  std::string error;
  if (!tools::ParseFrequencyTable(text, "en.tsv", &entries, &error)) {
    QL_FUZZ_CHECK(error.rfind("en.tsv:", 0) == 0 && error.size() > 8);
    return 0;
  }
  QL_FUZZ_CHECK(entries.size() <= static_cast<size_t>(DictionaryCapacity));
  for (const tools::SourceEntry& e : entries) {
    QL_FUZZ_CHECK(!e.word.empty() && e.word.size() < static_cast<size_t>(kWordSlotUnits));
    // Each word is kept as written, capitals included.
    for (char16_t c : e.word) QL_FUZZ_CHECK(c != 0);
    QL_FUZZ_CHECK(e.frequency >= 1);
  }
  bool capitals = false;
  for (const tools::SourceEntry& e : entries) {
    for (char16_t c : e.word) capitals = capitals || (c >= u'A' && c <= u'Z');
  }
  static const bool kSetUp = [] {
    keepingCase.SetKeepsWrittenCase(true);
    return true;
  }();
  (void)kSetUp;
  BaseDictionary& dict = capitals ? keepingCase : folding;

  const std::vector<uint8_t> file = tools::EncodeWordList(entries);
  QL_FUZZ_CHECK(file.size() == 8 + 104 * entries.size());
  os.Reset();
  os.SetFile(u"C:\\Quillo\\en.bin", file.data(), file.size());
  QL_FUZZ_CHECK(dict.ReadWordList(u"C:\\Quillo\\en.bin") == WordListStatus::kLoaded);
  QL_FUZZ_CHECK(dict.Count() == static_cast<int32_t>(entries.size()));
  for (const tools::SourceEntry& e : entries) {
    const int32_t i = dict.Search(e.word.c_str());
    QL_FUZZ_CHECK(i >= 0 && dict.FrequencyAt(i) == e.frequency);
  }
  return 0;
}
