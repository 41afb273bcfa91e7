// lm_compiler MODEL.arpa OUTPUT.bin [THRESHOLD]
// Compiles an ARPA word-trigram model into the program's model file,
// pruned by relative entropy with the threshold when one is given.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compiler_io.h"
#include "lm_source.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return ql::tools::Usage(argv[0], "MODEL.arpa OUTPUT.bin [THRESHOLD]");
  const std::string input = argv[1];
  const std::string output = argv[2];
  const double threshold = argc == 4 ? std::atof(argv[3]) : 0.0;
  std::string text;
  if (!ql::tools::ReadSourceFile(input, &text)) return 1;
  ql::tools::ModelReport report;
  std::string error;
  const std::vector<uint8_t> bytes = ql::tools::CompileModel(text, threshold, &report, &error);
  if (bytes.empty()) {
    std::fprintf(stderr, "%s: %s\n", input.c_str(), error.c_str());
    return 1;
  }
  if (!ql::tools::ReplaceOutputFile(output, bytes)) return 1;
  std::printf("%s: %zu words, %zu bigrams (%zu pruned), %zu trigrams (%zu pruned), %zu bytes\n", output.c_str(),
              report.words, report.bigrams, report.prunedBigrams, report.trigrams, report.prunedTrigrams, bytes.size());
  return 0;
}
