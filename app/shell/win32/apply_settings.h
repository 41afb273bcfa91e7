#pragma once

#include <cstdint>


namespace ql {

// Pushes the current settings into the running program; called once at
// start-up and after every change of settings.
void ApplySettings();

// The dictionary language that ApplySettings last applied; -1 before the
// first call.
extern int32_t LastAppliedLanguage;

// The user-interface language to use: the GuiLanguage setting, or the
// installer's language when none is stored.
int32_t ChosenGuiLanguage();

}  // namespace ql
