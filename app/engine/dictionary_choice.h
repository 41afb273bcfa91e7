// Which dictionary language the program asks for: the stored "Language",
// and with "FollowKeyboardLanguage" the input language of the foreground
// window's thread whenever that language has a dictionary (a layout of any
// other language leaves the dictionary in use).
#pragma once

#include <cstdint>

namespace ql {

// From ApplySettings: asks for the stored language when it changed since the
// last call (the first call included), for the keyboard's language when
// following has just been switched on, else for the language asked for
// last; always with the stored learn mode.
void ApplyDictionarySettings();

// Reads the foreground window's keyboard layout (cheap, no file) and, when
// following is on and its language differs from the last one seen, asks for
// that language's dictionary. Called on every key and on a change of
// foreground window; may run inside the keystroke hook and allocates
// nothing.
void FollowKeyboardLanguage();
// The foreground listener's form.
void FollowKeyboardLanguageOnNewTarget(uintptr_t window);

// On the main thread when the worker's notice arrives: swaps in the
// dictionary that is ready (see TakeReadyDictionary) and, while a word is
// being typed, matches it again in the new list. True when it changed.
bool SwapInReadyDictionary();

// The first start after an install (no settings file was found): the
// dictionary language becomes the installer's language (a locale id such as
// 1031) when that language has a dictionary. With a settings file, or
// another language, the settings stay as they are.
void ChooseFirstStartDictionary(bool settingsFileFound, int32_t installerLocale);

// Forgets what the calls above remember (tests).
void ResetDictionaryChoice();

}  // namespace ql
