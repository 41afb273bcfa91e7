/*
 * Loads the pattern file and turns the outcome that the PropertiesBag reports into at most one
 * warning box; the settings check only inspects a bag loaded earlier. Both take their messages
 * from TranslatedText, so the language packs must be ready first.
 */
#include "shell/pattern_file.h"

#include "common/platform.h"
#include "i18n/language_packs.h"

namespace ql {

namespace {

constexpr int32_t kTooManyPatternsText = 10082;    // "%s": the patterns the file holds
constexpr int32_t kSettingsUnreadText = 10210;
constexpr int32_t kPatternsUnreadText = 10211;

void Tell(int32_t textId) { Os().MessageBox(TranslatedText(textId), u"Quillo!", kMbIconWarning); }

}  // namespace

void LoadExpanderPatterns(PropertiesBag& patterns, const Char* path) {
  patterns.LoadFile(path);
  if (patterns.KeepsUnreadFile()) {
    Tell(kPatternsUnreadText);
    return;
  }
  const int32_t notLoaded = patterns.TextRecordsNotLoaded();
  if (notLoaded <= 0) return;
  Char text[1024];
  // The message names the file's total, not the shortfall: 500 loaded and 20 left out gives 520.
  FormatText(text, 1024, TranslatedText(kTooManyPatternsText), {static_cast<int>(patterns.TextEntryCount() + notLoaded)});
  Os().MessageBox(text, u"Quillo!", kMbIconWarning);
}

bool TellIfSettingsFileUnread(const PropertiesBag& settings) {
  if (!settings.KeepsUnreadFile()) return false;
  Tell(kSettingsUnreadText);
  return true;
}

}  // namespace ql
