/*
 * With a handle only error 183 means another copy; without one, only 5.
 */
#include "shell/single_instance.h"

namespace ql {

bool AnotherCopyRuns(bool gotHandle, uint32_t lastError) {
  if (gotHandle) return lastError == kErrorAlreadyExists;
  return lastError == kErrorAccessDenied;
}

}  // namespace ql
