// The properties file as it may arrive from disk: damaged, truncated, with
// counts that lie. Loading must stay silent, keep both tables within their
// 500 entries and every field terminated, close the file, and the loaded bag
// must survive a save and a reload byte for byte.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_platform.h"
#include "store/expander_editing.h"
#include "store/properties_bag.h"

using namespace ql;

namespace {

const std::u16string kPath = u"C:\\Quillo\\config.dat";
const std::u16string kCopy = u"C:\\Quillo\\copy.dat";
const std::u16string kCopy2 = u"C:\\Quillo\\copy2.dat";

uint32_t U32At(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// The configurator shows each expansion of "expand.bin" on one line, every
// line break as a backslash and a letter; even a loaded text made of breaks
// only fits the display buffer whole.
void CheckDisplayForm(const Char* expansion) {
  std::u16string expected;
  for (const Char* p = expansion; *p != 0; ++p) {
    if (*p == u'\r' && p[1] == u'\n') {
      expected += u"\\n";
      ++p;
    } else if (*p == u'\n') {
      expected += u"\\n";
    } else if (*p == u'\r') {
      expected += u"\\r";
    } else {
      expected += *p;
    }
  }
  static Char* const out = new Char[kDisplayFormUnits];  // exactly its size, for ASan
  ExpansionDisplayForm(expansion, out);
  QL_FUZZ_CHECK(expected == out);
}

void CheckWithinCapacity(const PropertiesBag& bag) {
  QL_FUZZ_CHECK(bag.TextEntryCount() >= 0 && bag.TextEntryCount() <= kPropertiesBagCapacity);
  QL_FUZZ_CHECK(bag.IntEntryCount() >= 0 && bag.IntEntryCount() <= kPropertiesBagCapacity);
  for (int32_t i = 0; i < bag.TextEntryCount(); ++i) {
    QL_FUZZ_CHECK(StrLen(bag.TextKeyAt(i)) < kPropertyKeyUnits);
    QL_FUZZ_CHECK(StrLen(bag.TextValueAt(i)) < kPropertyTextUnits);
    // Lookups find the first of duplicate keys, never a later one.
    const int32_t found = bag.IndexOfTextKey(bag.TextKeyAt(i));
    QL_FUZZ_CHECK(found >= 0 && found <= i);
    Char out[kPropertyTextUnits];
    bag.GetText(bag.TextKeyAt(i), u"", out);
    QL_FUZZ_CHECK(StrLen(out) < kPropertyTextUnits);
    CheckDisplayForm(bag.TextValueAt(i));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzPlatform os;
  static PropertiesBag bag;
  static PropertiesBag again;
  os.Reset();
  os.SetFile(kPath, data, size);

  bag.SetInt(u"stale", 1);  // loading replaces the whole content
  const int exitCode = fuzz::RunToExit([&] { bag.LoadFile(kPath.c_str()); });
  QL_FUZZ_CHECK(exitCode == -1);
  QL_FUZZ_CHECK(os.messages == 0);
  QL_FUZZ_CHECK(os.OpenHandles() == 0);
  CheckWithinCapacity(bag);
  if (size < 12 || U32At(data) != kPropertiesFileVersion) {
    QL_FUZZ_CHECK(bag.TextEntryCount() == 0 && bag.IntEntryCount() == 0);
  } else {
    QL_FUZZ_CHECK(static_cast<uint32_t>(bag.TextEntryCount()) <= U32At(data + 4));
    QL_FUZZ_CHECK(static_cast<uint32_t>(bag.IntEntryCount()) <= U32At(data + 8));
  }

  bag.SaveFile(kCopy.c_str());
  QL_FUZZ_CHECK(os.HasFile(kCopy) && !os.HasFile(kCopy + u".tmp"));
  const std::vector<uint8_t> saved = os.File(kCopy);
  QL_FUZZ_CHECK(saved.size() ==
                12u + 1000u * static_cast<size_t>(bag.TextEntryCount()) + 204u * static_cast<size_t>(bag.IntEntryCount()));
  again.LoadFile(kCopy.c_str());
  QL_FUZZ_CHECK(again.TextEntryCount() == bag.TextEntryCount() && again.IntEntryCount() == bag.IntEntryCount());
  again.SaveFile(kCopy2.c_str());
  QL_FUZZ_CHECK(os.File(kCopy2) == saved);

  // A save that cannot replace the file leaves the previous copy and no
  // temporary file.
  os.failReplace = true;
  again.SetText(u"changed", u"yes");
  again.SaveFile(kCopy.c_str());
  QL_FUZZ_CHECK(os.File(kCopy) == saved);
  QL_FUZZ_CHECK(!os.HasFile(kCopy + u".tmp"));
  QL_FUZZ_CHECK(os.OpenHandles() == 0);
  return 0;
}
