// The modifier keys the user holds while the program types. Accepting a
// suggestion, expanding a pattern and taking either back release the held
// modifiers so that the typed keys are not taken as shortcuts; afterwards
// Windows would take the keys the user still holds for released, and the
// next Ctrl+S would type "s". So the held ones are noted before the
// releases, each released by its own left or right key, and pressed again
// after the typing, but only those the user has not let go of meanwhile:
// a key pressed again that nobody holds would make every later key a
// shortcut.
#pragma once

#include <cstdint>

namespace ql {

inline constexpr uint8_t kVkLeftWin = 0x5B;
inline constexpr uint8_t kVkRightWin = 0x5C;
inline constexpr uint8_t kVkLeftShift = 160;
inline constexpr uint8_t kVkRightShift = 161;
inline constexpr uint8_t kVkLeftCtrl = 162;
inline constexpr uint8_t kVkRightCtrl = 163;
inline constexpr uint8_t kVkLeftAlt = 164;
inline constexpr uint8_t kVkRightAlt = 165;

// keybd_event's flag for keys of the extended set: the right Ctrl and Alt
// and both Windows keys. Without it the event stands for the left key.
inline constexpr uint32_t kKeyEventExtendedKey = 0x1;

struct HeldModifiers {
  uint8_t keys[8] = {};
  int32_t count = 0;
};

// Asks the keyboard's asynchronous state, which inside the low-level hook
// still shows the keys as they were before the event being handled; that
// event's own key (vk, up) is therefore taken from the event.
HeldModifiers NoteHeldModifiers(uint32_t vk, bool up);
// Releases each noted key by its own virtual key (the right Ctrl and Alt
// and the Windows keys as extended keys), and from then on notes which of
// them the user lets go of (NoteUserKey).
void ReleaseHeld(const HeldModifiers& held);
// Called after the typing: sends the typing-end marker, and when it comes
// back (TypingEndMarkerSeen) presses again the released keys the user
// still holds. Without the marker they are pressed again at once.
void PressAgain(const HeldModifiers& held);
void TypingEndMarkerSeen();
// Every key event that is not injected, as the hook sees it: the user's
// key-ups of released modifiers while the program types.
void NoteUserKey(uint32_t vk, bool up);
// Drops what is waiting to be pressed again (tests).
void ForgetHeldModifiers();

// Ctrl, Alt or a Windows key is down (by the keyboard's asynchronous state,
// i.e. before the event being handled): Enter, Space, Tab and Backspace are
// then a shortcut of the application's, never an accept or an undo.
bool ShortcutModifierHeld();

}  // namespace ql
