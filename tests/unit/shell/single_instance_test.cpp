#include <gtest/gtest.h>

#include "shell/single_instance.h"

namespace ql {
namespace {

TEST(SingleInstanceTest, AnExistingOrRefusedMutexMeansAnotherCopy) {
  struct Case {
    bool gotHandle;
    uint32_t lastError;
    bool another;
  } cases[] = {
      {true, 0, false},                     // created: the first copy
      {true, kErrorAlreadyExists, true},    // opened: another copy made it
      {false, kErrorAccessDenied, true},    // made by an elevated copy: not ours to open
      {false, 87, false},                   // ERROR_INVALID_PARAMETER: run as if alone
      {false, 0, false},
      {true, kErrorAccessDenied, false},    // a handle came back: only "already exists" counts
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnotherCopyRuns(c.gotHandle, c.lastError), c.another) << c.gotHandle << " " << c.lastError;
  }
}

}  // namespace
}  // namespace ql
