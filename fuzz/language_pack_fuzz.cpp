// Language packs as a translator's editor may leave them: any header, any
// line lengths, separators that never come, texts beyond their limit. The
// check answers without ending the program; the load either ends it with
// one of its codes or fills a table that stays within 200 entries, with
// texts of at most 4999 units and header values within their fields.
#include <cstdint>
#include <string>

#include "fuzz_platform.h"
#include "i18n/pack_file.h"
#include "i18n/translation_table.h"

using namespace ql;

namespace {

const std::u16string kPath = u"C:\\Quillo\\ql_lang_en.txt";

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
  return 0;
}
