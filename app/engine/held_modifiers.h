// The modifier keys the user holds while the program types. Accepting a
// suggestion and expanding a pattern release Ctrl, Alt and Shift so that the
// typed keys are not taken as shortcuts; afterwards Windows would take the
// keys the user still holds for released, and the next Ctrl+S would type "s".
// So the held ones are noted before the releases and pressed again after the
// typing, each on its own side; the others are not.
#pragma once

#include <cstdint>

namespace ql {

inline constexpr uint8_t kVkLeftShift = 160;
inline constexpr uint8_t kVkRightShift = 161;
inline constexpr uint8_t kVkLeftCtrl = 162;
inline constexpr uint8_t kVkRightCtrl = 163;
inline constexpr uint8_t kVkLeftAlt = 164;
inline constexpr uint8_t kVkRightAlt = 165;

struct HeldModifiers {
  uint8_t keys[6] = {};
  int32_t count = 0;
};

// Asks the keyboard's asynchronous state, which inside the low-level hook
// still shows the keys as they were before the event being handled; that
// event's own key (vk, up) is therefore taken from the event.
HeldModifiers NoteHeldModifiers(uint32_t vk, bool up);
// Presses the noted keys again (the right Ctrl and Alt as extended keys).
void PressAgain(const HeldModifiers& held);

}  // namespace ql
