#include "engine/held_modifiers.h"

#include "common/platform.h"

namespace ql {

namespace {

constexpr uint8_t kVkShift = 16;
constexpr uint8_t kVkControl = 17;
constexpr uint8_t kVkMenu = 18;

constexpr uint8_t kSides[] = {kVkLeftShift, kVkRightShift, kVkLeftCtrl, kVkRightCtrl,
                              kVkLeftAlt,   kVkRightAlt,   kVkLeftWin,  kVkRightWin};
static_assert(sizeof(kSides) == sizeof(HeldModifiers{}.keys));

// Bit i stands for kSides[i]. Released for the typing and not pressed
// again yet; and of those, the ones the user let go of meanwhile.
uint32_t g_pending = 0;
uint32_t g_letGo = 0;

bool IsExtended(uint8_t vk) {
  return vk == kVkRightCtrl || vk == kVkRightAlt || vk == kVkLeftWin || vk == kVkRightWin;
}

uint32_t FlagsOf(uint8_t vk) { return IsExtended(vk) ? kKeyEventExtendedKey : 0; }

// Bits of the sides a virtual key stands for; the plain Shift, Ctrl and Alt
// codes stand for both.
uint32_t SideBits(uint32_t vk) {
  if (vk == kVkShift) return 0x3;
  if (vk == kVkControl) return 0xC;
  if (vk == kVkMenu) return 0x30;
  for (uint32_t i = 0; i < sizeof(kSides); ++i) {
    if (kSides[i] == vk) return 1u << i;
  }
  return 0;
}

void PressPending() {
  const uint32_t again = g_pending & ~g_letGo;
  g_pending = 0;
  g_letGo = 0;
  for (uint32_t i = 0; i < sizeof(kSides); ++i) {
    if ((again & (1u << i)) != 0) Os().KeybdEvent(kSides[i], 0, FlagsOf(kSides[i]));
  }
}

}  // namespace

HeldModifiers NoteHeldModifiers(uint32_t vk, bool up) {
  HeldModifiers held;
  for (uint32_t i = 0; i < sizeof(kSides); ++i) {
    const uint8_t side = kSides[i];
    // A key still waiting to be pressed again after earlier typing is held
    // by the user although Windows shows it released.
    const bool pending = (g_pending & ~g_letGo & (1u << i)) != 0;
    const bool down = (SideBits(vk) & SideBits(side)) != 0 ? !up : pending || Os().IsKeyDown(side);
    if (down) held.keys[held.count++] = side;
  }
  return held;
}

void ReleaseHeld(const HeldModifiers& held) {
  for (int32_t i = 0; i < held.count; ++i) {
    const uint8_t vk = held.keys[i];
    const uint32_t bit = SideBits(vk);
    if ((g_pending & bit) != 0) continue;  // released already
    g_pending |= bit;
    Os().KeybdEvent(vk, 0, kKeyEventKeyUp | FlagsOf(vk));
  }
}

void PressAgain(const HeldModifiers& held) {
  (void)held;  // every key ReleaseHeld released is pending
  if (g_pending == 0) return;
  // The user's key-ups of this moment reach the hook only after this call
  // returns, ahead of the marker; the keys are pressed again when it comes
  // back. Should the marker be refused, they are pressed again at once.
  if (!Os().SendTypingEndMarker()) PressPending();
}

void TypingEndMarkerSeen() { PressPending(); }

void NoteUserKey(uint32_t vk, bool up) {
  const uint32_t bits = SideBits(vk) & g_pending;
  if (bits == 0) return;
  if (up) {
    g_letGo |= bits;
  } else {
    // Pressed again by the user: Windows has it down, nothing to repeat.
    g_pending &= ~bits;
    g_letGo &= ~bits;
  }
}

void ForgetHeldModifiers() {
  g_pending = 0;
  g_letGo = 0;
}

bool ShortcutModifierHeld() {
  return Os().IsKeyDown(kVkControl) || Os().IsKeyDown(kVkMenu) || Os().IsKeyDown(kVkLeftWin) ||
         Os().IsKeyDown(kVkRightWin);
}

}  // namespace ql
