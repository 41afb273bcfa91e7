#include "shell/win32/apply_settings.h"

#include "engine/current_word.h"
#include "store/settings.h"

namespace ql {

int32_t LastAppliedLanguage = -1;

void ApplySettings() {
  LastAppliedLanguage = Settings().GetInt(u"Language", 9);
  ResetWord();
}

}  // namespace ql
