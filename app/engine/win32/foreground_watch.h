// The program's one EVENT_SYSTEM_FOREGROUND hook: it reports every change of
// foreground window to NoteForegroundWindow on the main thread.
#pragma once

namespace ql {

// Out of context (no library is mapped anywhere): Windows posts the events to
// this thread, which serves them while it retrieves messages. A failure only
// loses the notice; the program goes on.
bool InstallForegroundWatch();
void RemoveForegroundWatch();

}  // namespace ql
