// wordlist_compiler [--folded-order] TABLE.tsv OUTPUT.bin
// Compiles a word-frequency table into the program's binary word-list file;
// with --folded-order the words' slots carry the folded order a base list
// may carry after their terminators (the file's layout and size stay those
// of a plain list).
#include <cstdio>
#include <string>

#include "compiler_io.h"
#include "wordlist_source.h"

int main(int argc, char** argv) {
  const bool foldedOrder = argc == 4 && std::string(argv[1]) == "--folded-order";
  if (argc != 3 && !foldedOrder) return ql::tools::Usage(argv[0], "[--folded-order] TABLE.tsv OUTPUT.bin");
  const std::string input = argv[argc - 2];
  const std::string output = argv[argc - 1];
  std::string text;
  if (!ql::tools::ReadSourceFile(input, &text)) return 1;
  std::vector<ql::tools::SourceEntry> entries;
  std::string error;
  const std::string name = input.substr(input.find_last_of("/\\") + 1);
  if (!ql::tools::ParseFrequencyTable(text, name, &entries, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const std::vector<uint8_t> bytes =
      foldedOrder ? ql::tools::EncodeBaseList(std::move(entries)) : ql::tools::EncodeWordList(std::move(entries));
  return ql::tools::ReplaceOutputFile(output, bytes) ? 0 : 1;
}
