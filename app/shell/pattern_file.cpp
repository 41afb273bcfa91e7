/*
 * Loads the patterns and shows at most one warning box per load, when some records did not fit.
 */
#include "shell/pattern_file.h"

#include "common/platform.h"
#include "i18n/language_packs.h"

namespace ql {

namespace {

constexpr int32_t kTooManyPatternsText = 10082;  // "%s": the patterns the file holds

}  // namespace

void LoadExpanderPatterns(PropertiesBag& patterns, const Char* path) {
  patterns.LoadFile(path);
  const int32_t notLoaded = patterns.TextRecordsNotLoaded();
  if (notLoaded <= 0) return;
  Char text[1024];
  // The message names the total in the file: 500 loaded and 20 left out give 520.
  FormatText(text, 1024, TranslatedText(kTooManyPatternsText), {static_cast<int>(patterns.TextEntryCount() + notLoaded)});
  Os().MessageBox(text, u"Quillo!", kMbIconWarning);
}

}  // namespace ql
