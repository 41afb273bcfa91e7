/*
 * Builds the popup's colour sets as plain values and picks one from the state of the desktop. High
 * contrast is tested first, then dark mode, and the light set is what remains. Besides colours, a
 * set carries the flags for who fills the client area and whether the popup is shown fully opaque.
 */
#include "popup/popup_palette.h"

namespace ql {

PopupPalette LightPopupPalette() {
  PopupPalette p;
  p.background = Rgb(255, 255, 255);
  p.remainder = Rgb(0, 0, 0);
  p.prefix = Rgb(200, 0, 0);
  p.selectedBackground = Rgb(10, 10, 100);
  p.selectedRemainder = Rgb(0, 255, 255);
  p.selectedPrefix = Rgb(200, 200, 0);
  p.border = Rgb(0, 0, 0);
  p.fill = Rgb(255, 255, 255);
  p.ownFill = false;
  p.opaque = false;
  return p;
}

// Every text colour reads at 4.5:1 or more on its background.
PopupPalette DarkPopupPalette() {
  PopupPalette p;
  p.background = Rgb(32, 32, 32);
  p.remainder = Rgb(240, 240, 240);
  p.prefix = Rgb(255, 128, 128);
  p.selectedBackground = Rgb(0, 84, 153);
  p.selectedRemainder = Rgb(160, 240, 255);
  p.selectedPrefix = Rgb(255, 230, 100);
  p.border = Rgb(110, 110, 110);
  p.fill = p.background;
  p.ownFill = true;
  p.opaque = false;
  return p;
}

PopupPalette HighContrastPopupPalette(const SystemAppearance& a) {
  PopupPalette p;
  p.background = a.windowColour;
  p.remainder = a.windowTextColour;
  // The hot-track colour marks the typed letters unless it would not show:
  // then they keep the text colour and are underlined.
  const bool hotShows = a.hotLightColour != a.windowTextColour && a.hotLightColour != a.windowColour;
  // Falling back to the text colour makes prefix equal to remainder, the very condition
  // PrefixUnderlined tests.
  p.prefix = hotShows ? a.hotLightColour : a.windowTextColour;
  p.selectedBackground = a.highlightColour;
  p.selectedRemainder = a.highlightTextColour;
  // Equal to selectedRemainder, so typed letters in the highlighted row are underlined whatever
  // the hot-track colour is.
  p.selectedPrefix = a.highlightTextColour;
  p.border = a.windowTextColour;
  p.fill = a.windowColour;
  p.ownFill = true;
  p.opaque = true;
  return p;
}

PopupPalette ChoosePopupPalette(const SystemAppearance& appearance, bool matchDarkMode) {
  if (appearance.highContrast) return HighContrastPopupPalette(appearance);
  // Both conditions are needed: a dark desktop with matching switched off still gets the light
  // set.
  if (matchDarkMode && !appearance.appsUseLightTheme) return DarkPopupPalette();
  return LightPopupPalette();
}

}  // namespace ql
