#include "common/win32/windows_api.h"
#include "shell/win32/startup.h"

// The command line and the show state are ignored: the program only runs
// hidden in the background.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return ql::RunProgram(instance); }
