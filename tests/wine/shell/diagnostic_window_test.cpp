// The diagnostic report painted into the main window.
#include <gtest/gtest.h>

#include <vector>

#include "common/platform.h"
#include "common/win32/program_handles.h"
#include "engine/current_word.h"
#include "engine/keyboard.h"
#include "shell/diagnostic_report.h"
#include "shell/win32/tray.h"
#include "store/settings.h"
#include "wine/shell/shell_environment.h"

namespace ql {
namespace {

// Checks when the main window paints its diagnostic report and where the ink lands. The fixture
// puts CountingProc in front of the window's own procedure, so each WM_PAINT is counted and then
// handled as usual. The first test uses that count to tell invalidating from painting, with the
// window hidden and then shown. The second compares the pixels of the client area, reduced to one
// flag per row by InkedRows, with the line positions of a report built from the same state.
int Paints = 0;
// The window's own procedure, saved by SetUp and put back by TearDown; CountingProc forwards to
// it.
WNDPROC ProgramProc = nullptr;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) ++Paints;
  // Forwarding matters for WM_PAINT in particular: unless the program's procedure validates the
  // window, Windows keeps producing the message.
  return CallWindowProcW(ProgramProc, window, message, wParam, lParam);
}

class DiagnosticWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetProgramState();
    ClearWord();
    // Zeroed after the reset and before the counter is hooked in, so the count starts with the
    // test itself.
    Paints = 0;
    ProgramProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(MainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc)));
  }
  void TearDown() override {
    // The window is shared by the tests, and the first one requires it to be hidden at the start.
    ShowWindow(MainWindow, SW_HIDE);
    SetWindowLongPtrW(MainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ProgramProc));
    ClearWord();
    test::ResetProgramState();
  }
};

TEST_F(DiagnosticWindowTest, NothingIsPaintedWhileTheWindowIsHidden) {
  ASSERT_FALSE(IsWindowVisible(MainWindow));
  AppendChar(u'a');
  Os().InvalidateMainWindow(false);
  Os().InvalidateMainWindow(true);
  ResetWord();
  // The condition never holds, so this pumps for the full time and gives a wrongly queued paint
  // the chance to arrive.
  test::PumpUntil([] { return false; }, 200);
  EXPECT_EQ(Paints, 0);

  ShowWindow(MainWindow, SW_SHOWNOACTIVATE);
  // Sends WM_PAINT straight to the window procedure when there is something to update, so the
  // count is already up to date on the next line.
  UpdateWindow(MainWindow);
  const int shown = Paints;
  EXPECT_GE(shown, 1);
  // A change of the word only invalidates (it happens inside the keystroke
  // hook); the window paints from the message loop.
  static int shownPaints;
  // The condition below captures nothing, so the value it compares with has to be static.
  shownPaints = shown;
  AppendChar(u'b');
  EXPECT_EQ(Paints, shown);
  EXPECT_TRUE(test::PumpUntil([] { return Paints > shownPaints; }, 5000));
}

// Rows of the client area that hold any pixel other than the background.
std::vector<bool> InkedRows(HWND window, int width, int height) {
  HDC windowDc = GetDC(window);
  HDC memory = CreateCompatibleDC(windowDc);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down, so row 0 is the top of the window and y * width +
  // x finds a pixel.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a pixel fills one uint32_t and rows need no padding.
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
  const auto* pixels = static_cast<const uint32_t*>(bits);
  // Takes the bottom right pixel as the background, so the caller must make sure nothing is drawn
  // there.
  const uint32_t background = pixels[(height - 1) * width + width - 1];
  std::vector<bool> rows(height, false);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (pixels[y * width + x] != background) rows[y] = true;
    }
  }
  // A bitmap cannot be deleted while it is selected into a device context.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, windowDc);
  return rows;
}

TEST_F(DiagnosticWindowTest, PaintsEachLineOfTheReportAtItsHeight) {
  StrCopy(CurrentWord.text, kWordUnits, u"wor");
  CurrentWord.length = 3;
  ShowWindow(MainWindow, SW_SHOWNOACTIVATE);
  // The word was written directly into CurrentWord, which invalidates nothing. TRUE also erases
  // what was painted before, so old ink cannot be mistaken for new.
  InvalidateRect(MainWindow, nullptr, TRUE);
  UpdateWindow(MainWindow);

  DiagnosticReport report;
  ReportCurrentState(GlobalKeyboard(), CurrentDictionaryLanguage(), &report);
  ASSERT_GE(report.count, 10);
  RECT client;
  GetClientRect(MainWindow, &client);
  const int last = report.lines[report.count - 1].y;
  // Leaves blank rows under the report. With the last line at y = 200 the height must be at least
  // 221: the band takes 200 to 213, and 214 to 220 must stay empty. It also keeps every row read
  // below inside the vector.
  ASSERT_LT(last + 20, client.bottom);
  std::vector<bool> rows = InkedRows(MainWindow, client.right, client.bottom);

  // Every line's band of 14 rows holds ink; the rows between bands and
  // below the last line hold none.
  std::vector<bool> expected(client.bottom, false);
  for (int32_t i = 0; i < report.count; ++i) {
    bool inked = false;
    // One inked row is enough, since glyphs need not fill the band.
    for (int y = report.lines[i].y; y < report.lines[i].y + 14; ++y) inked = inked || rows[y];
    EXPECT_TRUE(inked) << "line " << i << " at y=" << report.lines[i].y;
    for (int y = report.lines[i].y; y < report.lines[i].y + 14; ++y) expected[y] = true;
  }
  for (int y = 0; y < client.bottom; ++y) {
    if (!expected[y]) {
      EXPECT_FALSE(rows[y]) << "ink at y=" << y << " outside every line";
    }
  }
}

}  // namespace
}  // namespace ql
