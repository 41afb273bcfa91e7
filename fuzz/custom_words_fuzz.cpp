// "custom_words.txt" as a user may have edited it: any encoding, any line
// ends, words of any length, levels of any size. Reading it never ends the
// program, shows at most one message, never rewrites the file, keeps every
// word of the loaded list, and leaves the list sorted, folded, unique and
// within its capacity.
#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/freq_dictionary.h"
#include "fuzz_platform.h"

using namespace ql;

namespace {

const std::u16string kWordList = u"C:\\Quillo\\en.bin";
const std::u16string kCustomWords = u"C:\\Quillo\\custom_words.txt";

// A small base list: words sharing prefixes, so that levels have neighbours.
std::vector<uint8_t> BaseList() {
  static const struct {
    const char16_t* word;
    int32_t frequency;
  } kWords[] = {{u"new", 500},  {u"news", 300}, {u"newt", 10},     {u"par", 40},
                {u"paris", 90}, {u"the", 1000}, {u"then", 2147483647}, {u"word", -2147483647 - 1}};
  std::vector<uint8_t> out;
  auto put = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(258);
  put(sizeof kWords / sizeof kWords[0]);
  for (const auto& w : kWords) {
    put(static_cast<uint32_t>(w.frequency));
    const std::u16string text(w.word);
    for (size_t i = 0; i < 50; ++i) {
      const char16_t c = i < text.size() ? text[i] : u'\0';
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzPlatform os;
  static const std::vector<uint8_t> base = BaseList();
  os.Reset();
  os.SetFile(kWordList, base.data(), base.size());
  os.SetFile(kCustomWords, data, size);
  static FreqDictionary* dict = new FreqDictionary(9, 0);

  os.messages = 0;
  const int exitCode = fuzz::RunToExit([&] { dict->ReloadWordLists(); });
  QL_FUZZ_CHECK(exitCode == -1);
  QL_FUZZ_CHECK(os.messages <= 1);
  QL_FUZZ_CHECK(os.OpenHandles() == 0);
  QL_FUZZ_CHECK(os.File(kCustomWords) == std::vector<uint8_t>(data, data + size));

  const int32_t count = dict->Count();
  QL_FUZZ_CHECK(count >= 8 && count <= DictionaryCapacity);
  QL_FUZZ_CHECK(static_cast<size_t>(count) <= 8 + size / 8);  // a word line takes 4 units at least
  for (int32_t i = 0; i < count; ++i) {
    const Char* word = dict->WordAt(i);
    const int len = StrLen(word);
    QL_FUZZ_CHECK(len > 0 && len < kWordSlotUnits);
    for (int k = 0; k < len; ++k) QL_FUZZ_CHECK(word[k] < u'A' || word[k] > u'Z');
    if (i > 0) QL_FUZZ_CHECK(StrCompare(dict->WordAt(i - 1), word) < 0);
  }
  for (const char16_t* w : {u"new", u"news", u"newt", u"par", u"paris", u"the", u"then", u"word"}) {
    QL_FUZZ_CHECK(dict->Search(w) >= 0);
  }

  // Matching still works on whatever the file added.
  Char found[3][kWordSlotUnits];
  Char* buffers[3] = {found[0], found[1], found[2]};
  dict->SetPattern(u"ne");
  const int n = dict->GetMatches(buffers, 3);
  QL_FUZZ_CHECK(n == 3);
  for (int i = 1; i < n; ++i) QL_FUZZ_CHECK(dict->GetFrequency(found[i - 1]) >= dict->GetFrequency(found[i]));
  return 0;
}
