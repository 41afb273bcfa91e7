// The popup's colours for the way the user set up the desktop: the popup's
// own colours on a light desktop, a dark set of the same structure where
// applications are asked for a dark theme, and the system's colours under
// high contrast.
#pragma once

#include "common/platform.h"
#include "popup/popup_window.h"

namespace ql {

struct PopupPalette {
  Colour background = 0;          // behind the text of an item that is not highlighted
  Colour remainder = 0;           // the rest of such an item
  Colour prefix = 0;              // its letters already typed
  Colour selectedBackground = 0;  // the same three for the highlighted item
  Colour selectedRemainder = 0;
  Colour selectedPrefix = 0;
  Colour border = 0;              // the frame inside the window's own border at higher DPI
  // The client area around the rows. When ownFill is false the window
  // class's brush (the system window colour) fills it.
  Colour fill = 0;
  bool ownFill = false;
  // Shown at full opacity rather than faded in to 60 percent.
  bool opaque = false;
};

// A typed prefix whose colour equals the rest of its item is underlined
// instead, so that it still stands out.
constexpr bool PrefixUnderlined(Colour prefix, Colour remainder) { return prefix == remainder; }

PopupPalette LightPopupPalette();
PopupPalette DarkPopupPalette();
PopupPalette HighContrastPopupPalette(const SystemAppearance& appearance);

// High contrast always wins; the dark set only when applications are asked
// for a dark theme and the user lets the popup follow it.
PopupPalette ChoosePopupPalette(const SystemAppearance& appearance, bool matchDarkMode);

}  // namespace ql
