/*
 * Writes the settings file, then the learned words, and removes the hooks last, whatever the saves
 * gave.
 */
#include "shell/exit_sequence.h"

#include "common/platform.h"
#include "dictionary/dictionary.h"
#include "store/settings.h"

namespace ql {

void SaveThenUnhook(const Char* settingsPath, bool (*removeHooks)()) {
  Settings().SaveFile(settingsPath);
  SaveLearnedWords();
  if (!removeHooks()) Os().DebugOutput(u"Quillo - a hook could not be removed at exit\n");
}

}  // namespace ql
