// lm_compiler MODEL.arpa OUTPUT.bin [THRESHOLD]
// Compiles an ARPA word-trigram model into the program's model file,
// pruned by relative entropy with the threshold when one is given.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "lm_source.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s MODEL.arpa OUTPUT.bin [THRESHOLD]\n", argv[0]);
    return 2;
  }
  const std::string input = argv[1];
  const std::string output = argv[2];
  const double threshold = argc == 4 ? std::atof(argv[3]) : 0.0;
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", input.c_str());
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  ql::tools::ModelReport report;
  std::string error;
  const std::vector<uint8_t> bytes = ql::tools::CompileModel(text.str(), threshold, &report, &error);
  if (bytes.empty()) {
    std::fprintf(stderr, "%s: %s\n", input.c_str(), error.c_str());
    return 1;
  }
  // Written beside the target and renamed, so an interrupted build never
  // leaves a truncated model that looks up to date.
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
  std::printf("%s: %zu words, %zu bigrams (%zu pruned), %zu trigrams (%zu pruned), %zu bytes\n", output.c_str(),
              report.words, report.bigrams, report.prunedBigrams, report.trigrams, report.prunedTrigrams, bytes.size());
  return 0;
}
