// context_compiler CORPUS.txt OUTPUT.bin [MINCOUNT]
// Compiles the word-pair table from a corpus text: one sentence a line,
// tokens between blanks. Only pairs seen at least MINCOUNT times (2 unless
// given) are kept.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "context_source.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s CORPUS.txt OUTPUT.bin [MINCOUNT]\n", argv[0]);
    return 2;
  }
  const int minCount = argc == 4 ? std::atoi(argv[3]) : 2;
  if (minCount < 1) {
    std::fprintf(stderr, "%s: the least count must be 1 or more\n", argv[3]);
    return 2;
  }
  const std::string input = argv[1];
  const std::string output = argv[2];
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", input.c_str());
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  size_t pairs = 0;
  const std::vector<uint8_t> bytes = ql::tools::CompileWordPairs(text.str(), minCount, &pairs);
  if (pairs == 0) {
    std::fprintf(stderr, "%s: no word pair is seen often enough\n", input.c_str());
    return 1;
  }
  // Written beside the target and renamed, so an interrupted build never
  // leaves a truncated table that looks up to date.
  const std::string temp = output + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "%s: cannot be written\n", temp.c_str());
      std::remove(temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), output.c_str()) != 0) {
    std::fprintf(stderr, "%s: cannot be replaced\n", output.c_str());
    std::remove(temp.c_str());
    return 1;
  }
  std::printf("%s: %zu word pairs, %zu bytes\n", output.c_str(), pairs, bytes.size());
  return 0;
}
