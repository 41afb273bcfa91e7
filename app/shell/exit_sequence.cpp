/*
 * Runs the shutdown steps strictly one after another on the calling thread; stopWorker may be
 * null, but removeHooks is called unchecked.
 */
#include "shell/exit_sequence.h"

#include "common/platform.h"
#include "dictionary/dictionary.h"
#include "store/settings.h"

namespace ql {

void UnhookThenSave(const Char* settingsPath, bool (*removeHooks)(), void (*stopWorker)()) {
  if (!removeHooks()) Os().DebugOutput(u"Quillo - a hook could not be removed at exit\n");
  if (stopWorker != nullptr) stopWorker();
  Settings().SaveFile(settingsPath);
  SaveLearnedWords();
}

}  // namespace ql
