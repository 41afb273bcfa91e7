// The main window follows the program thread's input language: accepted
// suggestions are typed through the layout the global keyboard holds.
#include <gtest/gtest.h>

#include "common/win32/program_handles.h"
#include "engine/keyboard.h"
#include "wine/shell/shell_environment.h"

namespace ql {
namespace {

TEST(MainWindowInputLanguage, MovesTheGlobalKeyboardToTheThreadsLayout) {
  const uintptr_t threadLayout = reinterpret_cast<uintptr_t>(GetKeyboardLayout(0));
  GlobalKeyboard().SetLayout(0x04070407);  // as if German had been in force
  ASSERT_EQ(GlobalKeyboard().PrimaryLanguage(), 7);
  SendMessageW(MainWindow, WM_INPUTLANGCHANGE, 0, static_cast<LPARAM>(threadLayout));
  EXPECT_EQ(GlobalKeyboard().Layout(), threadLayout);
  EXPECT_EQ(GlobalKeyboard().PrimaryLanguage(), threadLayout & 0x3FF);
}

}  // namespace
}  // namespace ql
