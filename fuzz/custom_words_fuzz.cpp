// "custom_words.txt" as a user may have edited it: any encoding, any line
// ends, words of any length, levels of any size. Reading it never ends the
// program, shows at most one message, never rewrites the file, keeps every
// word of the loaded list, and leaves the list sorted, folded, unique and
// within its capacity.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dictionary/freq_dictionary.h"
#include "fuzz_platform.h"

using namespace ql;

namespace {

const std::u16string kWordList = u"C:\\Quillo\\en.bin";
const std::u16string kCustomWords = u"C:\\Quillo\\custom_words.txt";

// A small base list: words sharing prefixes, so that levels have neighbours,
// and frequencies at both ends of the range.
const struct {
  const char16_t* word;
  int32_t frequency;
} kWords[] = {{u"new", 500},  {u"news", 300}, {u"newt", 10},         {u"par", 40},
              {u"paris", 90}, {u"the", 1000}, {u"then", 2147483647}, {u"word", -2147483647 - 1}};

// Lays out the list as little-endian bytes: two 32-bit numbers, then for each word its frequency
// and 50 text units. A record is 4 + 100 bytes, so the eight words give 8 + 8 * 104 = 840 bytes.
std::vector<uint8_t> BaseList() {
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
      // Zeros fill the slot after the text, which both ends the word and keeps the records the
      // same size.
      const char16_t c = i < text.size() ? text[i] : u'\0';
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
    }
  }
  return out;
}

// The custom words rules read plainly: the lines of the file, the first
// error, and each word added with the frequency its level and its best three
// neighbours give, on a plain map standing for the list.
struct Model {
  std::map<std::u16string, int32_t> words;
  std::u16string error;
};

std::u16string Cut(const std::u16string& s) { return s.substr(0, s.find(u'\0')); }

// Skips leading blanks, takes one optional sign, then reads digits up to the first other
// character, so " 2x" gives 2. With no digit it returns false and leaves *value alone; the caller
// relies on that.
bool ScanLevel(const std::u16string& s, int32_t* value) {
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  if (i >= s.size() || s[i] < u'0' || s[i] > u'9') return false;
  int64_t v = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    // Growth stops once v reaches 2^32, so a long run of digits cannot overflow. "99999999999"
    // stays at 9999999999 after ten digits and is then clamped to 2147483647.
    if (v < 0x100000000LL) v = v * 10 + (s[i] - u'0');
  }
  if (negative) v = -v;
  *value = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  return true;
}

void ModelAddWord(Model& m, std::u16string word, int32_t level) {
  if (word.size() < 3 || word.size() >= 50) return;
  for (char16_t& c : word) c = FoldChar(c);
  // A word already present is removed before its neighbours are gathered, so its old frequency has
  // no say in the new one. Adding "new" at level 3 to the base list sees 300 and 10 and gives 320,
  // not 520.
  m.words.erase(word);
  const std::u16string prefix = word.substr(0, 3);
  std::vector<int64_t> best;
  for (auto it = m.words.lower_bound(prefix); it != m.words.end() && it->first.compare(0, 3, prefix) == 0; ++it) {
    best.push_back(it->second);
  }
  std::sort(best.begin(), best.end(), std::greater<int64_t>());
  // The zeros go in after the sort, so a negative neighbour stays in front: "work" at level 3
  // builds on the frequency of "word", not on 0.
  best.resize(std::max<size_t>(best.size(), 3), 0);
  // For a new word "newer" the best three are 500, 300 and 10: level 1 gives 6, level 2 gives 401
  // and level 3 gives 520. Other levels leave 0.
  int64_t f = 0;
  if (level == 1) f = best[2] / 2 + 1;
  if (level == 2) f = (best[0] + best[1]) / 2 + 1;
  if (level == 3) f = best[0] + 20;
  // The sum is formed in 64 bits and then wraps to 32: "them" at level 3 gets 2147483647 + 20,
  // stored as -2147483629.
  m.words[word] = static_cast<int32_t>(static_cast<uint32_t>(f));
}

std::u16string Decimal(int n) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
    n /= 10;
  } while (n > 0);
  return digits;
}

// An error returns the model as it stands, so words from earlier lines stay in the expected list.
Model ModelCustomWords(const std::map<std::u16string, int32_t>& base, const uint8_t* data, size_t size) {
  Model m;
  m.words = base;
  size_t pos = 0;
  auto unit = [&](char16_t* u) {
    // A single byte left over at the end counts as the end of the file.
    if (pos + 2 > size) return false;
    *u = static_cast<char16_t>(data[pos] | (data[pos + 1] << 8));
    pos += 2;
    return true;
  };
  char16_t u;
  if (!unit(&u) || u != 0xFEFF) {
    m.error = u"The custom words file is not valid! Must be UNICODE.";
    return m;
  }
  for (int lineNumber = 1;; ++lineNumber) {
    const std::u16string number = Decimal(lineNumber);
    std::u16string line;
    bool atEnd = false;
    for (;;) {
      if (!unit(&u)) {
        atEnd = true;
        break;
      }
      if (u == u'\n') break;
      if (u == u'\r') {
        char16_t next;
        // A line feed alone ends a line, but a carriage return must have one after it, even at the
        // end of the file.
        if (!unit(&next) || next != u'\n') {
          m.error = u"The format of the custom words file is not valid!(\\r\\n expected)";
          return m;
        }
        break;
      }
      line.push_back(u);
      // Tested as units arrive, so the limit covers comment lines too, and 1998 units is the
      // longest line accepted.
      if (line.size() == 1999) {
        m.error = u"The format of the custom words file is not valid! (Line " + number + u" is way too long.)";
        return m;
      }
    }
    const std::u16string text = Cut(line);
    if (!text.empty() && text[0] != u';') {
      const size_t comma = text.find(u',');
      if (comma == std::u16string::npos) {
        m.error = u"The format of the custom words file is not valid! (No comma (,) found on line " + number + u".)";
        return m;
      }
      // -1 doubles as the mark for "no number", so a line "abc,-1" is reported like one without a
      // frequency, while "abc,-2" adds the word with 0.
      int32_t level = -1;
      ScanLevel(text.substr(comma + 1), &level);
      if (level == -1) {
        m.error = u"The format of the custom words file is not valid! (No frequency found on line " + number + u".)";
        return m;
      }
      ModelAddWord(m, text.substr(0, comma), level);
    }
    if (atEnd) return m;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzPlatform os;
  static const std::vector<uint8_t> base = BaseList();
  os.Reset();
  os.SetFile(kWordList, base.data(), base.size());
  os.SetFile(kCustomWords, data, size);
  // Built on the first input, once both files are in place, and reused afterwards. Since the model
  // starts from the base list each time, a word left from an earlier input would show as a
  // difference.
  static FreqDictionary* dict = new FreqDictionary(9, 0);

  static const std::map<std::u16string, int32_t> kBase = [] {
    std::map<std::u16string, int32_t> words;
    for (const auto& w : kWords) words[w.word] = w.frequency;
    return words;
  }();
  // Clears whatever building the dictionary may have reported, so that the count covers the reload
  // alone.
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
    // Strictly less, so a duplicate fails as well as a wrong order.
    if (i > 0) QL_FUZZ_CHECK(StrCompare(dict->WordAt(i - 1), word) < 0);
  }
  for (const char16_t* w : {u"new", u"news", u"newt", u"par", u"paris", u"the", u"then", u"word"}) {
    QL_FUZZ_CHECK(dict->Search(w) >= 0);
  }

  const Model model = ModelCustomWords(kBase, data, size);
  QL_FUZZ_CHECK(os.messages == (model.error.empty() ? 0 : 1));
  if (!model.error.empty()) QL_FUZZ_CHECK(os.lastMessage == model.error);
  QL_FUZZ_CHECK(static_cast<size_t>(count) == model.words.size());
  // The map runs through its words in ascending order, as the list must, so one index walks both
  // in step.
  int32_t i = 0;
  for (const auto& [word, frequency] : model.words) {
    QL_FUZZ_CHECK(word == dict->WordAt(i));
    QL_FUZZ_CHECK(frequency == dict->FrequencyAt(i));
    ++i;
  }

  // Matching still works on whatever the file added.
  Char found[3][kWordSlotUnits];
  Char* buffers[3] = {found[0], found[1], found[2]};
  dict->SetPattern(u"ne");
  const int n = dict->GetMatches(buffers, 3);
  // The base list has three words starting with "ne" and none is ever lost, so three buffers are
  // filled whatever the file held.
  QL_FUZZ_CHECK(n == 3);
  for (int i = 1; i < n; ++i) QL_FUZZ_CHECK(dict->GetFrequency(found[i - 1]) >= dict->GetFrequency(found[i]));
  return 0;
}
