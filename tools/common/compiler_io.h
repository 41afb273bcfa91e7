// What the data compilers share around their own work: reading the source
// file whole and putting the compiled file in place so that a build never
// sees half of it. Each prints its error to stderr, naming the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ql::tools {

// Prints "usage: PROGRAM ARGUMENTS" and returns the exit code of a wrong
// call (2).
int Usage(const char* program, const char* arguments);

// The file's bytes; false (with "PATH: cannot be read") when it cannot be
// opened.
bool ReadSourceFile(const std::string& path, std::string* text);

// Writes the bytes beside the output as OUTPUT.tmp and renames that over
// the output, so an interrupted build never leaves a truncated file that
// looks up to date. False, with the temporary file removed, on failure.
bool ReplaceOutputFile(const std::string& output, const std::vector<uint8_t>& bytes);

}  // namespace ql::tools
