// Ending the program from the loader: a message box without owner, then the
// exit code once the user has closed it.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "common/platform.h"

namespace ql {

[[noreturn]] inline void FatalExit(const Char* text, const Char* caption, uint32_t style, int code) {
  Os().MessageBox(text, caption, style);
  Os().ExitProcess(code);
  std::abort();  // not reached: ExitProcess does not return
}

}  // namespace ql
