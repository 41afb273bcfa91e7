/*
 * Holds the shared text buffers and the functions that fill them. Order matters: the program
 * folder must be found before a data file path is built, and the version string before the
 * caption.
 */
#include "shell/program_texts.h"

#include "common/file_io.h"
#include "i18n/language_packs.h"

namespace ql {

Char ProgramFolderPath[kProgramFolderUnits] = {};
Char SettingsFilePath[kSettingsPathUnits] = {};
Char PatternFilePath[kPatternPathUnits] = {};
Char VersionString[kCaptionUnits] = {};
Char ProgramCaption[kCaptionUnits] = {};
Char InstanceMutexName[kCaptionUnits] = {};

void FindProgramFolder() { ProgramFolder(ProgramFolderPath, kProgramFolderUnits); }

void BuildDataFilePath(Char* out, int cap, const Char* fileName) {
  // No separator is added, so the folder has to end in one.
  FormatText(out, cap, u"%s%s", {ProgramFolderPath, fileName});
}

void BuildVersionString() { FormatText(VersionString, kCaptionUnits, u"%s.%s.%s", {u"1", u"38", u"002"}); }

void BuildProgramCaption() {
  // Gives "Quillo! - 1.38.002 [label]".
  FormatText(ProgramCaption, kCaptionUnits, u"%s - %s [%s]", {kProductWord, VersionString, TranslatedText(10001)});
}

void BuildInstanceMutexName() {
  FormatText(InstanceMutexName, kCaptionUnits, u"%s%s", {kProductWord, u"_1234ADFCED1A34_20071026"});
}

}  // namespace ql
