// The notification-area icon comes back when the shell broadcasts
// "TaskbarCreated", as Explorer does after a restart.
#include <gtest/gtest.h>

#include "common/win32/program_handles.h"
#include "common/win32/windows_api.h"

#include <shellapi.h>

#include "shell/tray_presence.h"
#include "shell/win32/tray.h"
#include "wine/shell/shell_environment.h"

namespace ql {
namespace {

NOTIFYICONDATAW ProgramIconRecord() {
  NOTIFYICONDATAW record{};
  record.cbSize = sizeof(record);
  record.hWnd = MainWindow;
  record.uID = kTrayIconId;
  return record;
}

// A modify that changes nothing works only while the icon exists.
bool IconExists() {
  NOTIFYICONDATAW record = ProgramIconRecord();
  return Shell_NotifyIconW(NIM_MODIFY, &record) != FALSE;
}

bool TrayWindowShown() {
  HWND tray = FindWindowW(nullptr, L"Wine System Tray");
  return tray != nullptr && IsWindowVisible(tray);
}

TEST(TrayPresenceTest, TheIconComesBackAfterTheTaskbarCreatedBroadcast) {
  ASSERT_TRUE(IconExists()) << "the main window added its icon when it was created";
  ASSERT_TRUE(TrayIconPresent());
  ASSERT_TRUE(test::PumpUntil(TrayWindowShown, 20000));

  // The shell forgets the icon, as a restarted Explorer does.
  NOTIFYICONDATAW record = ProgramIconRecord();
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &record));
  ASSERT_FALSE(IconExists());
  EXPECT_TRUE(test::PumpUntil([] { return !TrayWindowShown(); }, 20000)) << "the tray window stayed";

  ASSERT_NE(TaskbarCreatedMessage(), 0u);
  DWORD_PTR result = 0;
  SendMessageTimeoutW(HWND_BROADCAST, TaskbarCreatedMessage(), 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
  EXPECT_TRUE(test::PumpUntil(IconExists, 20000)) << "the icon was not added again";
  EXPECT_TRUE(test::PumpUntil(TrayWindowShown, 20000)) << "the tray window did not come back";
  EXPECT_TRUE(TrayIconPresent());

  // A broadcast while the icon is there leaves one icon, still there.
  SendMessageTimeoutW(HWND_BROADCAST, TaskbarCreatedMessage(), 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
  EXPECT_TRUE(TrayIconPresent());
  EXPECT_TRUE(IconExists());
}

}  // namespace
}  // namespace ql
