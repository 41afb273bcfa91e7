/*
 * Takes a snapshot of the held left and right modifiers, which the caller keeps and later hands
 * back for replay; no state stays here.
 */
#include "engine/held_modifiers.h"

#include "common/platform.h"

namespace ql {

namespace {

constexpr uint32_t kKeyEventExtendedKey = 0x1;
constexpr uint8_t kSides[] = {kVkLeftShift, kVkRightShift, kVkLeftCtrl, kVkRightCtrl, kVkLeftAlt, kVkRightAlt};

}  // namespace

HeldModifiers NoteHeldModifiers(uint32_t vk, bool up) {
  HeldModifiers held;
  for (uint8_t side : kSides) {
    // With vk 162 and up true, left Ctrl is left out even if still reported down.
    const bool down = side == vk ? !up : Os().IsKeyDown(side);
    if (down) held.keys[held.count++] = side;
  }
  return held;
}

void PressAgain(const HeldModifiers& held) {
  for (int32_t i = 0; i < held.count; ++i) {
    const uint8_t vk = held.keys[i];
    const bool extended = vk == kVkRightCtrl || vk == kVkRightAlt;
    // Sends no key-up: the user's own release ends the press.
    Os().KeybdEvent(vk, 0, extended ? kKeyEventExtendedKey : 0);
  }
}

}  // namespace ql
