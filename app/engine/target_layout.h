// The keyboard layout of the window being typed into. With "a different
// input method for each app window" every thread has its own layout, and
// the program's own thread's layout says nothing about the target's: a
// German window's "z" key would be read as "y". So every key read and
// every character typed goes through the layout of the foreground window's
// thread, kept per foreground window.
#pragma once

#include <cstdint>

namespace ql {

// The foreground window's layout (HKL as an integer): read again when
// another window is in front, or after RefreshTargetLayout; the program's
// own thread's layout when no window has the foreground.
uintptr_t TargetLayout();
// The next TargetLayout reads the layout again: a new word begins, and the
// user may have switched the window's layout since the last one.
void RefreshTargetLayout();

}  // namespace ql
