/*
 * Builds the user guide's address for an anchor and hands it to a replaceable opener, by default
 * the shell with a maximized window.
 */
#include "shell/win32/help_page.h"

#include "common/win32/program_handles.h"

#include <shellapi.h>
#include "shell/settings_dialog_state.h"

namespace ql {

namespace {

void OpenWithShell(const Char* address) {
  ShellExecuteW(nullptr, L"open", Wide(address), L"", L"", SW_SHOWMAXIMIZED);
}

}  // namespace

AddressOpener OpenAddress = OpenWithShell;

void OpenHelpPage(const Char* anchor) {
  Char address[kHelpAddressUnits];
  FormatUserGuideAddress(address, kHelpAddressUnits, anchor);
  OpenAddress(address);
}

}  // namespace ql
