#include "wordlist_source.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <numeric>

#include "common/utf.h"
#include "dictionary/base_dictionary.h"
#include "dictionary/match_orders.h"

namespace ql::tools {

namespace {

constexpr size_t kMaxEntries = 100000;
// One less than the slot, so each parsed word is followed by at least one zero unit. The fault
// messages below spell out this limit and the entry limit as text.
constexpr size_t kMaxWordUnits = 49;
constexpr int kSlotUnits = 50;

void Put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

// A count of 1 gives 7 and 999 gives 69; 1000 also gives 69, so close counts can tie.
int32_t ScaledFrequency(uint64_t count) {
  return static_cast<int32_t>(std::lround(10.0 * std::log(static_cast<double>(count) + 1.0)));
}

bool ParseFrequencyTable(std::string_view text, const std::string& sourceName, std::vector<SourceEntry>* out,
                         std::string* error) {
  out->clear();
  std::unordered_map<std::u16string, size_t> seenAt;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t lineNo = 0;
  auto fail = [&](const std::string& why) {
    *error = sourceName + ":" + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (!text.empty()) {
    ++lineNo;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos || line.find('\t', tab + 1) != std::string_view::npos) {
      return fail("expected a word, one tab and a count");
    }
    const std::string_view wordUtf8 = line.substr(0, tab);
    const std::string_view countText = line.substr(tab + 1);
    std::u16string word;
    if (!Utf8ToUtf16(wordUtf8, &word)) return fail("the word is not valid UTF-8");
    if (word.empty()) return fail("the word is empty");
    if (word.find(u'\0') != std::u16string::npos) return fail("the word contains a zero character");
    if (word.size() > kMaxWordUnits) {
      return fail("the word is " + std::to_string(word.size()) + " UTF-16 units long; at most 49 fit");
    }
    uint64_t count = 0;
    bool digits = !countText.empty();
    for (char c : countText) {
      if (c < '0' || c > '9') {
        digits = false;
        break;
      }
      const uint64_t d = static_cast<uint64_t>(c - '0');
      if (count > (UINT64_MAX - d) / 10) return fail("the count is too large");
      count = count * 10 + d;
    }
    if (!digits || count == 0) return fail("the count '" + std::string(countText) + "' is not a positive integer");
    auto [it, inserted] = seenAt.emplace(word, lineNo);
    if (!inserted) return fail("the word repeats the word of line " + std::to_string(it->second));
    if (out->size() == kMaxEntries) return fail("more than 100000 words");
    out->push_back({std::move(word), ScaledFrequency(count)});
  }
  return true;
}

namespace {

void SortInListOrder(std::vector<SourceEntry>* entries) {
  std::stable_sort(entries->begin(), entries->end(), [](const SourceEntry& a, const SourceEntry& b) {
    return CompareListOrder(a.word.c_str(), b.word.c_str()) < 0;
  });
}

}  // namespace

std::vector<uint8_t> EncodeBaseList(std::vector<SourceEntry> entries) {
  SortInListOrder(&entries);
  std::vector<uint32_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&entries](uint32_t a, uint32_t b) {
    return CompareFoldedOrder(entries[a].word.c_str(), entries[b].word.c_str()) < 0;
  });
  bool fits = true;
  for (const SourceEntry& e : entries) fits = fits && e.word.size() <= static_cast<size_t>(kCarriedOrderMaxLength);
  std::vector<uint8_t> out = EncodeWordList(std::move(entries));
  if (!fits) return out;  // a word reaches into the units the order takes
  for (size_t p = 0; p < order.size(); ++p) {
    Char units[2];
    EncodeCarriedEntry(order[p], &units[0], &units[1]);
    uint8_t* at = out.data() + 8 + 104 * p + 4 + 2 * kCarriedOrderUnit;
    for (int u = 0; u < 2; ++u) {
      at[2 * u] = static_cast<uint8_t>(units[u]);
      at[2 * u + 1] = static_cast<uint8_t>(units[u] >> 8);
    }
  }
  return out;
}

std::vector<uint8_t> EncodeWordList(std::vector<SourceEntry> entries) {
  SortInListOrder(&entries);
  std::vector<uint8_t> out;
  out.reserve(8 + entries.size() * (4 + 2 * kSlotUnits));
  Put32(&out, 258);
  Put32(&out, static_cast<uint32_t>(entries.size()));
  for (const SourceEntry& e : entries) {
    Put32(&out, static_cast<uint32_t>(e.frequency));
    for (int i = 0; i < kSlotUnits; ++i) {
      const char16_t c = i < static_cast<int>(e.word.size()) ? e.word[static_cast<size_t>(i)] : u'\0';
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
    }
  }
  return out;
}

}  // namespace ql::tools
