// The program-wide texts that start-up builds once: the paths of the data
// files, the version, the caption of windows and the single-instance name.
#pragma once

#include "common/text.h"

namespace ql {

inline constexpr Char kProductWord[] = u"Quillo!";

inline constexpr int kProgramFolderUnits = 1000;
inline constexpr int kSettingsPathUnits = 1024;
inline constexpr int kPatternPathUnits = 2000;
inline constexpr int kCaptionUnits = 1024;

extern Char ProgramFolderPath[kProgramFolderUnits];
extern Char SettingsFilePath[kSettingsPathUnits];
extern Char PatternFilePath[kPatternPathUnits];
extern Char VersionString[kCaptionUnits];
extern Char ProgramCaption[kCaptionUnits];
extern Char InstanceMutexName[kCaptionUnits];

// Fills ProgramFolderPath from the platform's module path.
void FindProgramFolder();
// Program folder followed by the file name, cut at cap.
void BuildDataFilePath(Char* out, int cap, const Char* fileName);
void BuildVersionString();
// Product word, version and the translated label of the language in use;
// needs the language packs.
void BuildProgramCaption();
void BuildInstanceMutexName();

}  // namespace ql
