// Hostile format texts (a language pack or a settings file can supply them)
// against the safe formatter and the token replacement: every output stays
// inside its buffer, is terminated, and matches a plain model of the rules.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/text.h"
#include "fuzz_platform.h"

using namespace ql;

namespace {

// Builds a text of at most maxUnits units, shorter when the input runs out. It never contains a
// zero, so its size equals the length the tested functions see through c_str().
std::u16string TakeText(FuzzedDataProvider& in, size_t maxUnits) {
  std::u16string s;
  const size_t n = in.ConsumeIntegralInRange<size_t>(0, maxUnits);
  for (size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
    // Mostly the characters that matter to the formatter, sometimes any unit.
    static const char16_t kInteresting[] = u"%sd{c}%%x\0";
    const uint8_t pick = in.ConsumeIntegral<uint8_t>();
    // The remainder of 9 selects only the nine characters before the zero, three of which are '%'.
    // A pick of 10 gives index 1, an 's'; picks from 200 up take a raw 16-bit unit instead.
    Char c = pick < 200 ? kInteresting[pick % 9] : static_cast<Char>(in.ConsumeIntegral<uint16_t>());
    if (c == 0) c = u'%';
    s.push_back(c);
  }
  return s;
}

// isText tells which of the other two members counts.
struct Arg {
  bool isText;
  std::u16string text;
  int64_t number;
};

// The rules of FormatText, written plainly.
std::u16string ModelFormat(const std::u16string& pattern, const std::vector<Arg>& args, int cap) {
  // "%s" and "%d" alike take the next argument, whatever its type, and vanish once the arguments
  // run out. With the single text "a", the pattern "%d%s%%%x" gives "a%%x": the text, nothing, one
  // percent sign, and "%x" copied as it is.
  std::u16string out;
  size_t next = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const Char c = pattern[i];
    const Char d = i + 1 < pattern.size() ? pattern[i + 1] : 0;
    if (c == u'%' && d == u'%') {
      out.push_back(u'%');
      ++i;
    } else if (c == u'%' && (d == u's' || d == u'd')) {
      ++i;
      if (next < args.size()) {
        const Arg& a = args[next++];
        if (a.isText) {
          out += a.text;
        } else {
          for (char ch : std::to_string(a.number)) out.push_back(static_cast<Char>(ch));
        }
      }
    } else {
      out.push_back(c);
    }
  }
  if (cap <= 0) return u"";
  // The full text is built first and then cut to leave room for the terminator, so the cut may
  // fall inside an argument.
  if (out.size() > static_cast<size_t>(cap - 1)) out.resize(static_cast<size_t>(cap - 1));
  return out;
}

// The arguments go in as a braced list, whose length is fixed when compiling, hence one call per
// count. FuzzFormat makes at most four. Text arguments are passed as pointers into a, which must
// outlive the call.
int CallFormat(Char* out, int cap, const Char* pattern, const std::vector<Arg>& a) {
  auto arg = [&](size_t i) -> FormatArg {
    if (a[i].isText) return FormatArg(a[i].text.c_str());
    return FormatArg(static_cast<long long>(a[i].number));
  };
  switch (a.size()) {
    case 0: return FormatText(out, cap, pattern, {});
    case 1: return FormatText(out, cap, pattern, {arg(0)});
    case 2: return FormatText(out, cap, pattern, {arg(0), arg(1)});
    case 3: return FormatText(out, cap, pattern, {arg(0), arg(1), arg(2)});
    default: return FormatText(out, cap, pattern, {arg(0), arg(1), arg(2), arg(3)});
  }
}

void FuzzFormat(FuzzedDataProvider& in) {
  const int cap = in.ConsumeIntegralInRange<int>(0, 300);
  const std::u16string pattern = TakeText(in, 200);
  std::vector<Arg> args;
  const int count = in.ConsumeIntegralInRange<int>(0, 4);
  for (int i = 0; i < count; ++i) {
    Arg a{in.ConsumeBool(), {}, 0};
    if (a.isText) {
      a.text = TakeText(in, 120);
    } else {
      a.number = in.ConsumeIntegral<int64_t>();
    }
    args.push_back(a);
  }
  // Exactly cap units, so ASan sees the first unit written past the end.
  std::unique_ptr<Char[]> out(new Char[cap > 0 ? cap : 1]);
  // With a capacity of 0 the formatter gets a null buffer and must return 0, the size of the
  // model's empty result.
  const int len = CallFormat(cap > 0 ? out.get() : nullptr, cap, pattern.c_str(), args);
  const std::u16string expected = ModelFormat(pattern, args, cap);
  QL_FUZZ_CHECK(len == static_cast<int>(expected.size()));
  if (cap > 0) {
    // The length is compared first, so a wrong result is caught before it is used as an index.
    QL_FUZZ_CHECK(len < cap && out[len] == 0);
    QL_FUZZ_CHECK(std::u16string(out.get()) == expected);
  }
}

// Checks that only the first occurrence of the token is replaced, and that the buffer stays as it
// was, with false returned, when the token is absent or empty or the result would not fit.
void FuzzReplace(FuzzedDataProvider& in) {
  const int cap = in.ConsumeIntegralInRange<int>(1, 300);
  // At most cap - 1 units, which leaves room for the terminator written below.
  std::u16string text = TakeText(in, static_cast<size_t>(cap - 1));
  const std::u16string token = TakeText(in, 8);
  const bool asNumber = in.ConsumeBool();
  const int number = in.ConsumeIntegral<int>();
  std::u16string replacement = TakeText(in, 120);
  if (asNumber) {
    // The integer form formats into 10 units: longer numbers are cut to 9.
    replacement.clear();
    for (char ch : std::to_string(number)) replacement.push_back(static_cast<Char>(ch));
    // The sign takes one of the nine units: -2147483648 becomes "-21474836".
    if (replacement.size() > 9) replacement.resize(9);
  }
  std::unique_ptr<Char[]> buffer(new Char[static_cast<size_t>(cap)]);
  std::copy(text.begin(), text.end(), buffer.get());
  buffer[text.size()] = 0;
  const bool replaced = asNumber ? ReplaceToken(buffer.get(), cap, token.c_str(), number)
                                 : ReplaceToken(buffer.get(), cap, token.c_str(), replacement.c_str());
  std::u16string expected = text;
  // find would report an empty token at position 0, so that case is set to "not found" by hand.
  const size_t at = token.empty() ? std::u16string::npos : text.find(token);
  // The terminator needs a unit too: with cap 10, a text of 8 and a token of 2, a replacement of 3
  // gives 9 and fits, one of 4 gives 10 and does not. If the token is longer than text and
  // replacement together, the unsigned sum wraps, but such a token cannot be found in the text
  // anyway.
  const bool fits = text.size() + replacement.size() - token.size() < static_cast<size_t>(cap);
  const bool shouldReplace = at != std::u16string::npos && fits;
  if (shouldReplace) expected.replace(at, token.size(), replacement);
  QL_FUZZ_CHECK(replaced == shouldReplace);
  QL_FUZZ_CHECK(std::u16string(buffer.get()) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    FuzzFormat(in);
  } else {
    FuzzReplace(in);
  }
  return 0;
}
