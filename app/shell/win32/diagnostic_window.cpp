/*
 * Paints the lines of a freshly gathered report into the main window, and shows that window at
 * start-up if the settings ask for it.
 */
#include "shell/win32/diagnostic_window.h"

#include "common/win32/program_handles.h"
#include "engine/keyboard.h"
#include "popup/win32/caret_service.h"
#include "shell/diagnostic_report.h"
#include "shell/win32/tray.h"
#include "store/settings.h"

namespace ql {

namespace {

// The caller owns the font and must delete it.
HFONT ReportFont(int weight) {
  return CreateFontW(14, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_OUTLINE_PRECIS, CLIP_DEFAULT_PRECIS,
                     CLEARTYPE_QUALITY, FF_MODERN | DEFAULT_PITCH, L"Tahoma");
}

}  // namespace

void PaintDiagnosticReport(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  // Paints never nest, and the report is too large for a comfortable stack
  // frame.
  static DiagnosticReport report;
  // The report is gathered again on each paint, so invalidating the window is enough to refresh
  // it.
  ReportCurrentState(GlobalKeyboard(), CurrentDictionaryLanguage(), &report,
                     AutomationClientAvailable() ? u"available" : u"not available");

  HFONT bold = ReportFont(FW_BOLD);
  HFONT normal = ReportFont(FW_NORMAL);
  HGDIOBJ previous = SelectObject(dc, bold);
  for (int32_t i = 0; i < report.count; ++i) {
    const ReportLine& line = report.lines[i];
    SelectObject(dc, line.bold ? bold : normal);
    TextOutW(dc, 10, line.y, Wide(line.text), StrLen(line.text));
  }
  // A font must not be deleted while it is selected into a device context, so the previous one
  // goes back first.
  SelectObject(dc, previous);
  DeleteObject(bold);
  DeleteObject(normal);
  EndPaint(window, &paint);
}

void ShowDiagnosticWindowIfAsked() {
  if (MainWindow != nullptr && Settings().GetInt(u"ShowDiagnosticWindow", 0) == 1) ShowWindow(MainWindow, SW_SHOW);
}

}  // namespace ql
