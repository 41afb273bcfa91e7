/*
 * Copies, compares, searches, parses and formats zero-terminated UTF-16 text in buffers the caller
 * owns. The writing functions take a capacity and keep one unit of it for the terminator. Copying
 * and appending both end in StrCopyN, the ordinal comparison in StrCompare serves StrEqual, and
 * ReplaceToken finds its token with StrFind. Null is accepted by some functions only, such as
 * StrLen and the source of StrCopyN; the comparing and searching ones read their arguments at
 * once.
 */
#include "text.h"

namespace ql {

int StrLen(const Char* s) {
  if (s == nullptr) return 0;
  int n = 0;
  while (s[n] != 0) ++n;
  return n;
}

int StrCopyN(Char* dst, int cap, const Char* src, int n) {
  if (dst == nullptr || cap <= 0) return 0;
  int i = 0;
  if (src != nullptr) {
    // Stops at whichever comes first: n units, a full buffer or the end of src. A null src leaves
    // an empty text.
    while (i < n && i < cap - 1 && src[i] != 0) {
      dst[i] = src[i];
      ++i;
    }
  }
  dst[i] = 0;
  return i;
}

int StrCopy(Char* dst, int cap, const Char* src) { return StrCopyN(dst, cap, src, cap); }

int StrAppend(Char* dst, int cap, const Char* src) {
  if (dst == nullptr || cap <= 0) return 0;
  int len = 0;
  while (len < cap - 1 && dst[len] != 0) ++len;
  // The scan stops at cap - 1 at the latest, so at least one unit remains and the result is
  // terminated even when dst was full.
  return len + StrCopy(dst + len, cap - len, src);
}

int StrCompare(const Char* a, const Char* b) {
  // Testing the end of a is enough: if b ends first, the units differ and the loop stops there.
  int i = 0;
  while (a[i] != 0 && a[i] == b[i]) ++i;
  const unsigned ua = static_cast<uint16_t>(a[i]);
  const unsigned ub = static_cast<uint16_t>(b[i]);
  return ua < ub ? -1 : (ua > ub ? 1 : 0);
}

bool StrEqual(const Char* a, const Char* b) { return StrCompare(a, b) == 0; }

bool StartsWith(const Char* text, const Char* prefix) {
  int i = 0;
  while (prefix[i] != 0) {
    if (text[i] != prefix[i]) return false;
    ++i;
  }
  return true;
}

const Char* StrFind(const Char* hay, const Char* needle) {
  if (needle[0] == 0) return hay;
  for (const Char* p = hay; *p != 0; ++p) {
    if (StartsWith(p, needle)) return p;
  }
  return nullptr;
}

int StrIndexOf(const Char* s, Char ch) {
  for (int i = 0; s[i] != 0; ++i) {
    if (s[i] == ch) return i;
  }
  return -1;
}

void FoldInPlace(Char* s) {
  for (; *s != 0; ++s) *s = FoldChar(*s);
}

bool ScanInt(const Char* s, int32_t* value) {
  int i = 0;
  while (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r')) ++i;
  bool negative = false;
  if (s[i] == u'+' || s[i] == u'-') {
    negative = s[i] == u'-';
    ++i;
  }
  if (s[i] < u'0' || s[i] > u'9') return false;
  int64_t v = 0;
  while (s[i] >= u'0' && s[i] <= u'9') {
    // Once v reaches 2^32 further digits are consumed but no longer added. That keeps v far from
    // overflowing 64 bits, yet large enough for the limits below to saturate it.
    if (v < 0x100000000LL) v = v * 10 + (s[i] - u'0');
    ++i;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  *value = static_cast<int32_t>(v);
  return true;
}

int FormatInt(Char* out, int cap, int64_t value) {
  Char digits[24];
  int n = 0;
  // Adding 1 before negating keeps the smallest 64-bit value from overflowing: -5 becomes 4, then
  // 5.
  uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
  // The body runs at least once, so that 0 yields a digit. Digits come out lowest first and are
  // reversed below.
  do {
    digits[n++] = static_cast<Char>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[n++] = u'-';
  Char text[24];
  for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  text[n] = 0;
  return StrCopy(out, cap, text);
}

int FormatText(Char* out, int cap, const Char* pattern, std::initializer_list<FormatArg> args) {
  if (out == nullptr || cap <= 0) return 0;
  int len = 0;
  const FormatArg* next = args.begin();
  auto put = [&](Char c) {
    // Units beyond the capacity are dropped, which leaves room for the terminator written at the
    // end.
    if (len < cap - 1) out[len++] = c;
  };
  for (int i = 0; pattern != nullptr && pattern[i] != 0; ++i) {
    const Char c = pattern[i];
    if (c == u'%' && pattern[i + 1] == u'%') {
      put(u'%');
      ++i;
    } else if (c == u'%' && (pattern[i + 1] == u's' || pattern[i + 1] == u'd')) {
      ++i;
      if (next != args.end()) {
        Char number[24];
        const Char* text = next->text;
        // A null text marks a number argument. A null string passed as an argument therefore
        // prints as 0.
        if (text == nullptr) {
          FormatInt(number, 24, next->number);
          text = number;
        }
        for (int k = 0; text[k] != 0; ++k) put(text[k]);
        ++next;
      }
    } else {
      // Also takes a % followed by any other unit, or by the end of the pattern, and copies it as
      // it stands.
      put(c);
    }
  }
  out[len] = 0;
  return len;
}

bool ReplaceToken(Char* text, int cap, const Char* token, const Char* replacement) {
  const Char* at = StrFind(text, token);
  const int tokenLen = StrLen(token);
  if (at == nullptr || tokenLen == 0) return false;
  const int textLen = StrLen(text);
  const int replLen = StrLen(replacement);
  // Checked before anything moves, so a refusal leaves the text whole. Replacing 2 units by 5 in a
  // text of 10 gives 13 and needs a cap of at least 14.
  if (textLen + replLen - tokenLen >= cap) return false;
  const int pos = static_cast<int>(at - text);
  const int tailStart = pos + tokenLen;
  const int tailLen = textLen - tailStart;
  // Move the tail (with its terminator) into place, then write the replacement.
  if (replLen > tokenLen) {
    // A growing text moves its tail from the end backwards, because going forwards would overwrite
    // units not yet moved. A shrinking one goes forwards for the same reason.
    for (int k = tailLen; k >= 0; --k) text[pos + replLen + k] = text[tailStart + k];
  } else {
    for (int k = 0; k <= tailLen; ++k) text[pos + replLen + k] = text[tailStart + k];
  }
  for (int k = 0; k < replLen; ++k) text[pos + k] = replacement[k];
  return true;
}

bool ReplaceToken(Char* text, int cap, const Char* token, int value) {
  Char number[10];
  FormatInt(number, 10, value);
  return ReplaceToken(text, cap, token, number);
}

}  // namespace ql
