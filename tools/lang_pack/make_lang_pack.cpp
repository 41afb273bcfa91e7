// Turns a language pack source kept in UTF-8 (so that it diffs well) into the
// pack file the program reads: UTF-16LE with a byte-order mark, lines ending
// in CR LF. The source already has the pack's line layout; this tool only
// re-encodes it and refuses sources that could not load.
//
//   ql_lang_pack <source.txt> <pack.txt>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/utf.h"

namespace {

int Fail(const std::string& source, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", source.c_str(), why.c_str());
  return 1;
}

std::vector<std::u16string> SplitLines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u'\n') {
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ql_lang_pack <source.txt> <pack.txt>\n");
    return 2;
  }
  const std::string source = argv[1];
  std::ifstream in(source, std::ios::binary);
  if (!in) return Fail(source, "cannot be read");
  std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (utf8.rfind("\xEF\xBB\xBF", 0) == 0) utf8.erase(0, 3);

  std::u16string text;
  if (!ql::Utf8ToUtf16(utf8, &text)) return Fail(source, "is not valid UTF-8");
  if (text.find(u'\r') != std::u16string::npos) return Fail(source, "must use LF line ends");
  if (text.empty() || text.back() != u'\n') return Fail(source, "must end with a line feed");
  text.pop_back();

  const std::vector<std::u16string> lines = SplitLines(text);
  if (lines.size() < 8) return Fail(source, "has no complete header");
  const std::u16string key = u"Separator:";
  if (lines[6].rfind(key, 0) != 0) return Fail(source, "line 7 must start with Separator:");
  const std::u16string separator = lines[6].substr(key.size());
  // Line 7 is stored whole and compared with every later line: anything
  // after the separator word would make every text run into the next.
  if (separator.empty() || separator.find_first_of(u" \t") != std::u16string::npos) {
    return Fail(source, "line 7 must hold the separator word alone");
  }
  if (lines[7] != separator) return Fail(source, "line 8 must repeat the separator");
  for (size_t i = 0; i < lines.size(); ++i) {
    // The loader cuts lines after 1999 units.
    if (lines[i].size() > 1998) return Fail(source, "line " + std::to_string(i + 1) + " is too long");
  }

  std::string bytes;
  auto put = [&](char16_t c) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  };
  put(0xFEFF);
  for (const std::u16string& line : lines) {
    for (char16_t c : line) put(c);
    put(u'\r');
    put(u'\n');
  }
  const std::string target = argv[2];
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return Fail(target, "cannot be written");
  return 0;
}
