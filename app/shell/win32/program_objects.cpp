// The program-wide objects that exist before the entry point runs, in the
// order of their construction (they are destroyed in reverse after it
// returns). They live in this one file because the order across files is
// unspecified: the platform comes first, since every later object may use it.
#include "common/win32/win32_platform.h"
#include "engine/keyboard.h"
#include "store/settings.h"

namespace ql {
namespace {

Win32Platform ThePlatform;

// Types through the main thread's input layout, the one it has when the
// program starts; the main window moves it when that layout changes.
Keyboard TheKeyboard;
const bool KeyboardRegistered = (SetGlobalKeyboard(&TheKeyboard), true);

PropertiesBag& SettingsBeforeEntry = Settings();

}  // namespace
}  // namespace ql
