// context_compiler CORPUS.txt OUTPUT.bin [MINCOUNT]
// Compiles the word-pair table from a corpus text: one sentence a line,
// tokens between blanks. Only pairs seen at least MINCOUNT times (2 unless
// given) are kept.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compiler_io.h"
#include "context_source.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return ql::tools::Usage(argv[0], "CORPUS.txt OUTPUT.bin [MINCOUNT]");
  const int minCount = argc == 4 ? std::atoi(argv[3]) : 2;
  if (minCount < 1) {
    std::fprintf(stderr, "%s: the least count must be 1 or more\n", argv[3]);
    return 2;
  }
  const std::string input = argv[1];
  const std::string output = argv[2];
  std::string text;
  if (!ql::tools::ReadSourceFile(input, &text)) return 1;
  size_t pairs = 0;
  const std::vector<uint8_t> bytes = ql::tools::CompileWordPairs(text, minCount, &pairs);
  if (pairs == 0) {
    std::fprintf(stderr, "%s: no word pair is seen often enough\n", input.c_str());
    return 1;
  }
  if (!ql::tools::ReplaceOutputFile(output, bytes)) return 1;
  std::printf("%s: %zu word pairs, %zu bytes\n", output.c_str(), pairs, bytes.size());
  return 0;
}
