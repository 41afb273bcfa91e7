// UTF-8 and UTF-16 conversion for tools, tests and debug output. These
// allocate: never use them on the keystroke path.
#pragma once

#include <string>
#include <string_view>

#include "text.h"

namespace ql {

// Converts UTF-8 to UTF-16; returns false on malformed input (out then holds
// what was converted before the fault).
bool Utf8ToUtf16(std::string_view in, std::u16string* out);
std::u16string U16(std::string_view utf8);  // for literals in tests: malformed input asserts
std::string ToUtf8(std::u16string_view in);
std::string ToUtf8(const Char* in);

}  // namespace ql
