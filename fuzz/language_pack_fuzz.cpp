// Language packs as a translator's editor may leave them: any header, any
// line lengths, separators that never come, texts beyond their limit. The
// check answers without ending the program; the load either ends it with
// one of its codes or fills a table that stays within 200 entries, with
// texts of at most 4999 units and header values within their fields.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_platform.h"
#include "i18n/pack_file.h"
#include "i18n/translation_table.h"

using namespace ql;

namespace {

const std::u16string kPath = u"C:\\Quillo\\ql_lang_en.txt";

// The pack rules, read plainly from the file's bytes: the lines as the
// reader delivers them, the header checks and the blocks.
struct Line {
  std::u16string text;
  bool endOfFile;
};

struct Model {
  bool valid = false;
  int exitCode = -1;  // -1: loaded
  std::u16string languageName, abbreviation, unknownIdText, separator;
  std::vector<std::pair<int32_t, std::u16string>> texts;
};

class Lines {
 public:
  Lines(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Unit(char16_t* u) {
    if (pos_ + 2 > size_) return false;
    *u = static_cast<char16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  Line Next() {
    Line line{u"", false};
    while (line.text.size() < 1999) {
      char16_t u;
      if (!Unit(&u)) {
        line.endOfFile = true;
        break;
      }
      if (u == u'\r') continue;
      if (u == u'\n') break;
      line.text.push_back(u);
    }
    return line;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

bool Blank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// Text up to the first zero unit, as the program's buffers see a line.
std::u16string Cut(const std::u16string& s) { return s.substr(0, s.find(u'\0')); }

// "Key:%s" on a line of at most maxLength: the word after the key, or none.
bool Keyed(const std::u16string& raw, const std::u16string& key, size_t maxLength, std::u16string* word,
           std::u16string* rest) {
  const std::u16string line = Cut(raw);
  if (line.size() > maxLength || line.compare(0, key.size(), key) != 0) return false;
  *rest = line.substr(key.size());
  size_t i = 0;
  while (i < rest->size() && Blank((*rest)[i])) ++i;
  size_t n = 0;
  while (i + n < rest->size() && !Blank((*rest)[i + n])) ++n;
  if (n == 0) return false;
  *word = rest->substr(i, n);
  return true;
}

bool ParseIdLine(const std::u16string& line, int32_t* id) {
  if (line.compare(0, 3, u"ID:") != 0) return false;
  std::u16string rest = line.substr(3);
  size_t i = 0;
  while (i < rest.size() && Blank(rest[i])) ++i;
  bool negative = false;
  if (i < rest.size() && (rest[i] == u'+' || rest[i] == u'-')) negative = rest[i++] == u'-';
  if (i >= rest.size() || rest[i] < u'0' || rest[i] > u'9') return false;
  int64_t v = 0;
  for (; i < rest.size() && rest[i] >= u'0' && rest[i] <= u'9'; ++i) {
    if (v < 0x100000000LL) v = v * 10 + (rest[i] - u'0');
  }
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  *id = static_cast<int32_t>(v);
  return true;
}

Model ModelPack(const uint8_t* data, size_t size) {
  Model m;
  Lines in(data, size);
  char16_t bom;
  if (!in.Unit(&bom) || bom != 0xFEFF) return m;
  std::u16string word, rest;
  in.Next();
  if (!Keyed(in.Next().text, u"Version:", 49, &word, &rest) || word != u"1.0") return m;
  in.Next();
  if (!Keyed(in.Next().text, u"Language:", 108, &word, &rest)) return m;
  m.languageName = rest;
  if (!Keyed(in.Next().text, u"Abreviation:", 111, &word, &rest)) return m;
  m.abbreviation = word;
  if (!Keyed(in.Next().text, u"UnknownID:", 109, &word, &rest)) return m;
  m.unknownIdText = rest;
  if (!Keyed(in.Next().text, u"Separator:", 109, &word, &rest)) return m;
  m.separator = rest;
  if (Cut(in.Next().text) != word) return m;
  m.valid = true;

  Line line = in.Next();
  if (line.endOfFile) return m;
  int32_t id = 0;
  bool haveId = false;
  for (;;) {
    int32_t parsed;
    if (ParseIdLine(Cut(line.text), &parsed)) {
      id = parsed;
      haveId = true;
    }
    std::u16string text;
    for (;;) {
      line = in.Next();
      if (line.endOfFile) break;
      const std::u16string l = Cut(line.text);
      if (l == m.separator) break;
      if (text.empty()) {
        text = l;
      } else if (text.size() + l.size() + 2 >= 5001) {
        m.exitCode = 1312;
        return m;
      } else {
        text += u'\n';
        text += l;
      }
    }
    if (haveId && m.texts.size() < 200) m.texts.emplace_back(id, text);
    line = in.Next();
    if (line.endOfFile) return m;
  }
}

void CheckField(const Char* field) {
  int n = 0;
  while (n < kPackHeaderUnits && field[n] != 0) ++n;
  QL_FUZZ_CHECK(n < kPackHeaderUnits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzPlatform os;
  os.Reset();
  os.SetFile(kPath, data, size);

  bool valid = false;
  QL_FUZZ_CHECK(fuzz::RunToExit([&] { valid = IsValidPackFile(kPath.c_str()); }) == -1);
  QL_FUZZ_CHECK(os.messages == 0 && os.OpenHandles() == 0);

  LanguagePack pack;
  const int exitCode = fuzz::RunToExit([&] { pack.LoadPack(kPath.c_str()); });
  QL_FUZZ_CHECK(os.OpenHandles() == 0);
  if (!valid) {
    QL_FUZZ_CHECK(exitCode == 1234);
    return 0;
  }
  QL_FUZZ_CHECK(exitCode == -1 || exitCode == 1312);
  QL_FUZZ_CHECK(pack.Count() >= 0 && pack.Count() <= kTranslationCapacity);
  for (int32_t i = 0; i < pack.Count(); ++i) {
    QL_FUZZ_CHECK(StrLen(pack.TextAt(i)) <= 4999);
    QL_FUZZ_CHECK(pack.FindText(pack.IdAt(i)) != nullptr);
  }
  CheckField(pack.LanguageName);
  CheckField(pack.PackAbbreviation);
  CheckField(pack.UnknownIdText);
  CheckField(pack.EntrySeparator);
  // Messages are the duplicate warnings (one per earlier entry of the id)
  // and, on 1312, the one fatal message.
  if (exitCode == -1) QL_FUZZ_CHECK(os.messages < pack.Count() * pack.Count() + 1);

  const Model model = ModelPack(data, size);
  QL_FUZZ_CHECK(model.valid == valid);
  QL_FUZZ_CHECK(model.exitCode == exitCode);
  if (exitCode != -1) return 0;
  QL_FUZZ_CHECK(model.languageName == pack.LanguageName);
  QL_FUZZ_CHECK(model.abbreviation == pack.PackAbbreviation);
  QL_FUZZ_CHECK(model.unknownIdText == pack.UnknownIdText);
  QL_FUZZ_CHECK(model.separator == pack.EntrySeparator);
  QL_FUZZ_CHECK(static_cast<int32_t>(model.texts.size()) == pack.Count());
  for (int32_t i = 0; i < pack.Count(); ++i) {
    QL_FUZZ_CHECK(model.texts[static_cast<size_t>(i)].first == pack.IdAt(i));
    QL_FUZZ_CHECK(model.texts[static_cast<size_t>(i)].second == pack.TextAt(i));
  }
  return 0;
}
