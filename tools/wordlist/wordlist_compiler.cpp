// wordlist_compiler [--folded-order] TABLE.tsv OUTPUT.bin
// Compiles a word-frequency table into the program's binary word-list file;
// with --folded-order the file goes on with the folded order a base list may
// carry (the lists that keep the written case; the English and Romanian
// lists keep the plain layout).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "wordlist_source.h"

int main(int argc, char** argv) {
  const bool foldedOrder = argc == 4 && std::string(argv[1]) == "--folded-order";
  if (argc != 3 && !foldedOrder) {
    std::fprintf(stderr, "usage: %s [--folded-order] TABLE.tsv OUTPUT.bin\n", argv[0]);
    return 2;
  }
  const std::string input = argv[argc - 2];
  const std::string output = argv[argc - 1];
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", input.c_str());
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<ql::tools::SourceEntry> entries;
  std::string error;
  const std::string name = input.substr(input.find_last_of("/\\") + 1);
  if (!ql::tools::ParseFrequencyTable(text.str(), name, &entries, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const std::vector<uint8_t> bytes =
      foldedOrder ? ql::tools::EncodeBaseList(std::move(entries)) : ql::tools::EncodeWordList(std::move(entries));
  // Written beside the target and renamed, so an interrupted build never
  // leaves a truncated list that looks up to date.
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
  return 0;
}
