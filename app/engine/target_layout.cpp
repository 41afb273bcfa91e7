/*
 * Keeps one layout together with the window it was read for, so repeated calls cost just the
 * foreground lookup.
 */
#include "engine/target_layout.h"

#include "common/platform.h"

namespace ql {

namespace {

bool g_known = false;
uintptr_t g_window = 0;
uintptr_t g_layout = 0;

}  // namespace

uintptr_t TargetLayout() {
  const uintptr_t window = Os().ForegroundWindowHandle();
  if (!g_known || window != g_window) {
    const uintptr_t layout = window != 0 ? Os().ForegroundKeyboardLayout() : 0;
    // Zero from either source, no window or no layout, falls back.
    g_layout = layout != 0 ? layout : Os().ThreadKeyboardLayout();
    g_window = window;
    g_known = true;
  }
  return g_layout;
}

void RefreshTargetLayout() { g_known = false; }

}  // namespace ql
