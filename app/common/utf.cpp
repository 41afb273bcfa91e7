/*
 * Converts both ways between UTF-8 and UTF-16 by rebuilding each code point and encoding it anew.
 * The way in is strict and stops at the first malformed sequence; the way out accepts whatever
 * units it gets. U16 and the pointer form of ToUtf8 are thin wrappers over these two loops.
 */
#include "utf.h"

#include <cassert>

namespace ql {

bool Utf8ToUtf16(std::string_view in, std::u16string* out) {
  out->clear();
  size_t i = 0;
  while (i < in.size()) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    uint32_t cp = 0;
    int extra = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      return false;
    }
    // The whole sequence must lie inside the input before its continuation bytes are read: with 3
    // bytes and i = 1, a three-byte lead needs index 3 and is refused.
    if (extra > 0 && i + static_cast<size_t>(extra) >= in.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(in[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    static const uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // kMin refuses overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      // U+1F600 becomes 0xF600 here, whose top ten bits 0x3D give D83D and whose low ten bits
      // 0x200 give DE00.
      out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(cp));
    }
    i += 1 + extra;
  }
  return true;
}

std::u16string U16(std::string_view utf8) {
  std::u16string out;
  const bool ok = Utf8ToUtf16(utf8, &out);
  assert(ok);
  (void)ok;
  return out;
}

std::string ToUtf8(std::u16string_view in) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    uint32_t cp = in[i];
    // A surrogate without its partner is not joined; it falls through to the three-byte form,
    // which Utf8ToUtf16 would refuse.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::string ToUtf8(const Char* in) { return ToUtf8(std::u16string_view(in, static_cast<size_t>(StrLen(in)))); }

}  // namespace ql
