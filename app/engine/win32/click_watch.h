// Mouse buttons seen everywhere through a low-level mouse hook, which Windows
// calls on the installing thread: no library is mapped into other processes,
// so sandboxed and low-integrity applications are covered too.
#pragma once

#include "common/win32/windows_api.h"

namespace ql {

// Every press and release of the left, right or middle button empties the
// word, cancels a pending show and hides the popup (OnMouseClicked), inside
// the hook call, before any key that follows is handled. Moves, the wheel and
// the extra buttons do nothing. A failure only loses the notices; the program
// goes on.
bool InstallClickWatch();
void RemoveClickWatch();

// The hook procedure, for tests that drive it with their own records.
LRESULT CALLBACK ClickWatchProc(int code, WPARAM wParam, LPARAM lParam);

}  // namespace ql
