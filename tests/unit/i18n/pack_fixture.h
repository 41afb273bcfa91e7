// Small language pack files built in memory for the loader's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/text.h"

namespace ql::test {

inline const std::u16string kSeparator = u"--------------------------------";

// The eight header lines, each followed by a line feed.
struct PackHeaderLines {
  std::u16string notice = u"This file is a Quillo Language Pack. Please keep its format (and encoding including) spaces and line feeds";
  std::u16string version = u"Version:1.0";
  std::u16string encoding = u"UTF-16 Little Endinian";
  std::u16string language = u"Language:English";
  std::u16string abbreviation = u"Abreviation:EN";
  std::u16string unknownId = u"UnknownID:<text not translated>";
  std::u16string separator = u"Separator:" + kSeparator;
  std::u16string separatorAgain = kSeparator;

  std::u16string Text() const {
    return notice + u"\n" + version + u"\n" + encoding + u"\n" + language + u"\n" + abbreviation + u"\n" +
           unknownId + u"\n" + separator + u"\n" + separatorAgain + u"\n";
  }
};

// One block: the id line, the text's lines and the separator, each with a
// line feed.
inline std::u16string Block(int id, const std::u16string& text) {
  std::u16string out = u"ID:";
  Char number[16];
  FormatInt(number, 16, id);
  out += number;
  out += u"\n";
  if (!text.empty()) out += text + u"\n";
  return out + kSeparator + u"\n";
}

// UTF-16LE bytes, with the byte-order mark unless told otherwise; each line
// feed becomes CR LF when asked.
inline std::vector<uint8_t> PackBytes(const std::u16string& text, bool crlf = false, bool bom = true) {
  std::vector<uint8_t> bytes;
  auto put = [&](char16_t c) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  };
  if (bom) put(0xFEFF);
  for (char16_t c : text) {
    if (c == u'\n' && crlf) put(u'\r');
    put(c);
  }
  return bytes;
}

// The fake ends the process with _exit, of whose code Linux keeps the low
// eight bits; it also prints the whole code, which the death tests match.
inline ::testing::ExitedWithCode ExitCode(int code) { return ::testing::ExitedWithCode(code & 0xFF); }

}  // namespace ql::test
