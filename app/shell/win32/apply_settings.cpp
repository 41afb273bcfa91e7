#include "shell/win32/apply_settings.h"

#include "engine/current_word.h"
#include "store/settings.h"

namespace ql {

void ApplySettings() {
  LastAppliedLanguage = Settings().GetInt(u"Language", 9);
  ResetWord();
}

}  // namespace ql
