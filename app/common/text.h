// Zero-terminated UTF-16 text in fixed buffers. Every function here is bounded
// by the capacity it is given (in units, terminator included) and allocates
// nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace ql {

using Char = char16_t;

int StrLen(const Char* s);
// Copies src into dst (capacity cap, terminator included), cutting it when it
// does not fit. Returns the copied length. cap <= 0 writes nothing.
int StrCopy(Char* dst, int cap, const Char* src);
// Copies at most n units of src.
int StrCopyN(Char* dst, int cap, const Char* src, int n);
// Appends src to the text in dst, cutting at the capacity. Returns the new length.
int StrAppend(Char* dst, int cap, const Char* src);
// Ordinal comparison by unsigned code units; a prefix sorts first.
int StrCompare(const Char* a, const Char* b);
bool StrEqual(const Char* a, const Char* b);
bool StartsWith(const Char* text, const Char* prefix);
// First occurrence of needle in hay, or nullptr. The empty needle occurs at 0.
const Char* StrFind(const Char* hay, const Char* needle);
// Index of the first occurrence of ch, or -1.
int StrIndexOf(const Char* s, Char ch);

// The program's only case rule: A-Z become a-z, nothing else changes.
constexpr Char FoldChar(Char c) { return (c >= u'A' && c <= u'Z') ? static_cast<Char>(c + 32) : c; }
void FoldInPlace(Char* s);

// Reads a decimal integer as "%d" would: leading white space skipped, an
// optional sign, digits. Returns false when no digit follows; whatever comes
// after the digits is ignored. Values beyond 32 bits saturate.
bool ScanInt(const Char* s, int32_t* value);
// Formats value in decimal into out; returns the length.
int FormatInt(Char* out, int cap, int64_t value);

// One argument of FormatText: a text or a number.
struct FormatArg {
  FormatArg(const Char* text) : text(text) {}  // NOLINT: implicit on purpose
  FormatArg(int value) : text(nullptr), number(value) {}  // NOLINT
  FormatArg(unsigned value) : text(nullptr), number(value) {}  // NOLINT
  FormatArg(long value) : text(nullptr), number(value) {}  // NOLINT
  FormatArg(unsigned long value) : text(nullptr), number(static_cast<int64_t>(value)) {}  // NOLINT
  FormatArg(long long value) : text(nullptr), number(value) {}  // NOLINT
  const Char* text;
  int64_t number = 0;
};

// The safe formatter used wherever a text is "formatted with" arguments.
// Templates can come from files, so they are never handed to printf: each
// "%s" or "%d" takes the next argument in turn (a text as it stands, a number
// in decimal), "%%" gives "%", a placeholder without an argument gives
// nothing, and every other unit is copied literally. The result is cut at the
// end of the buffer. Returns its length.
int FormatText(Char* out, int cap, const Char* pattern, std::initializer_list<FormatArg> args);

// Replaces the first occurrence of token in text (capacity cap) by
// replacement, in place. Leaves the text unchanged when the token does not
// occur or the result would not be shorter than cap. Returns true when
// replaced.
bool ReplaceToken(Char* text, int cap, const Char* token, const Char* replacement);
// The integer form: the number formatted in decimal (at most 10 units).
bool ReplaceToken(Char* text, int cap, const Char* token, int value);

}  // namespace ql
