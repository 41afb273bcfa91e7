// Whether another copy of the program runs, from what creating the named
// instance mutex gave.
#pragma once

#include <cstdint>

namespace ql {

inline constexpr uint32_t kErrorAccessDenied = 5;      // ERROR_ACCESS_DENIED
inline constexpr uint32_t kErrorAlreadyExists = 183;   // ERROR_ALREADY_EXISTS

// gotHandle: CreateMutexW returned a handle; lastError: GetLastError() right
// after it. The mutex existing already means another copy. So does a refusal
// to open it: a copy that runs elevated (or as another user in the same
// session) made it with a security descriptor this process may not open, and
// two copies would type every completion twice. Any other failure lets the
// program run as if it were alone.
bool AnotherCopyRuns(bool gotHandle, uint32_t lastError);

}  // namespace ql
