// The language packs the build ships, placed in a fake program folder, so a
// test can check a message in the user's language.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/utf.h"
#include "i18n/language_packs.h"
#include "support/fake_platform.h"

namespace ql::test {

// packDir: the folder of the built packs; folder: the fake program folder,
// ending with its separator.
inline void InstallShippedPacks(FakePlatform& os, const std::string& packDir, const std::u16string& folder) {
  for (int i = 0; i < LanguagePackCount; ++i) {
    std::ifstream in(packDir + "/" + ToUtf8(PackFileName(i)), std::ios::binary);
    os.SetFile(folder + PackFileName(i), std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
  }
}

}  // namespace ql::test
