// Word-list and custom-words files built byte by byte for the tests, and a
// fixture that places them in the fake platform's program folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/utf.h"
#include "dictionary/freq_dictionary.h"
#include "support/fake_platform.h"

namespace ql::test {

struct ListEntry {
  std::u16string word;
  int32_t frequency;
};

inline void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A word-list file holding the entries in the order given.
inline std::vector<uint8_t> WordListFile(const std::vector<ListEntry>& entries, uint32_t version = 258) {
  std::vector<uint8_t> out;
  PutU32(&out, version);
  PutU32(&out, static_cast<uint32_t>(entries.size()));
  for (const ListEntry& e : entries) {
    PutU32(&out, static_cast<uint32_t>(e.frequency));
    for (size_t i = 0; i < 50; ++i) {
      const char16_t c = i < e.word.size() ? e.word[i] : u'\0';
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
    }
  }
  return out;
}

inline std::vector<uint8_t> Utf16Bytes(const std::u16string& text) {
  std::vector<uint8_t> out;
  for (char16_t c : text) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  return out;
}

inline std::u16string Utf16Text(const std::vector<uint8_t>& bytes) {
  std::u16string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) out += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  return out;
}

// The program folder of the fake platform and its files.
inline const std::u16string kFolder = u"C:\\Quillo\\";
inline std::u16string InFolder(const std::u16string& name) { return kFolder + name; }

class DictionaryTest : public ::testing::Test {
 protected:
  // A custom words file with a byte-order mark and the given lines, each
  // ended by CR LF.
  void SetCustomWords(const std::vector<std::u16string>& lines) {
    std::u16string text = u"\uFEFF";
    for (const std::u16string& l : lines) text += l + u"\r\n";
    os.SetFile(InFolder(u"custom_words.txt"), Utf16Bytes(text));
  }
  void SetList(const std::u16string& name, const std::vector<ListEntry>& entries) {
    os.SetFile(InFolder(name), WordListFile(entries));
  }
  // The entries of a word-list file in the fake folder, read back.
  std::vector<ListEntry> ReadList(const std::u16string& name) {
    std::vector<ListEntry> out;
    const std::vector<uint8_t>& b = os.File(InFolder(name));
    for (size_t at = 8; at + 104 <= b.size(); at += 104) {
      const int32_t f = static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                             (static_cast<uint32_t>(b[at + 3]) << 24));
      std::u16string w;
      for (size_t u = 0; u < 50; ++u) {
        const char16_t c = static_cast<char16_t>(b[at + 4 + 2 * u] | (b[at + 5 + 2 * u] << 8));
        if (c == 0) break;
        w += c;
      }
      out.push_back({w, f});
    }
    return out;
  }
  // The words GetMatches returns for the pattern.
  static std::vector<std::u16string> Matches(FreqDictionary& d, const std::u16string& pattern, int maxCount = 3) {
    d.SetPattern(pattern.c_str());
    Char buf[8][50];
    Char* bufs[8];
    for (int i = 0; i < 8; ++i) {
      bufs[i] = buf[i];
      buf[i][0] = u'#';
      buf[i][1] = 0;
    }
    const int n = d.GetMatches(bufs, maxCount);
    std::vector<std::u16string> out;
    for (int i = 0; i < n; ++i) out.emplace_back(buf[i]);
    for (int i = n; i < 8; ++i) EXPECT_EQ(std::u16string(buf[i]), u"#") << "buffer " << i << " was written";
    return out;
  }

  FakePlatform os;
};

}  // namespace ql::test
