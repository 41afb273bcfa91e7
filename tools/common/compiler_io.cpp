/*
 * Reads a source file in one go and writes a result in two steps: the bytes go to a sibling
 * temporary file, which takes the output's name only once it is complete. Failures come back as
 * false, after a message.
 */
#include "compiler_io.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace ql::tools {

int Usage(const char* program, const char* arguments) {
  std::fprintf(stderr, "usage: %s %s\n", program, arguments);
  return 2;
}

bool ReadSourceFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

bool ReplaceOutputFile(const std::string& output, const std::vector<uint8_t>& bytes) {
  const std::string temp = output + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers both,
    // and the flush brings out errors in bytes still buffered.
    if (!out.flush()) {
      std::fprintf(stderr, "%s: cannot be written\n", temp.c_str());
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), output.c_str()) != 0) {
    std::fprintf(stderr, "%s: cannot be replaced\n", output.c_str());
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace ql::tools
