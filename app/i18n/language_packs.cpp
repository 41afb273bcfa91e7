#include "i18n/language_packs.h"

#include <new>

#include "common/file_io.h"
#include "common/platform.h"
#include "i18n/fatal.h"
#include "i18n/pack_file.h"

namespace ql {

LanguagePack* LanguagePacks = nullptr;
int32_t CurrentGuiLanguage = kGuiEnglish;

namespace {

struct PackFileEntry {
  const Char* fileName;
  const Char* failureMessage;
};

// Rows stand in pack index order, not load order: the German file is row 3 because kGuiGerman is
// 3, although it is loaded last.
constexpr PackFileEntry kPackFiles[LanguagePackCount] = {
    {u"ql_lang_ro.txt", u"The Romanian Language pack can not be loaded!"},
    {u"ql_lang_en.txt", u"The English Language pack can not be loaded!"},
    {u"ql_lang_it.txt", u"The Italian Language pack can not be loaded!"},
    {u"ql_lang_de.txt", u"The German Language pack can not be loaded!"},
    {u"ql_lang_fr.txt", u"The French Language pack can not be loaded!"},
};

constexpr int32_t kLoadOrder[LanguagePackCount] = {kGuiRomanian, kGuiEnglish, kGuiItalian, kGuiFrench,
                                                   kGuiGerman};

}  // namespace

const Char* PackFileName(int32_t index) {
  if (index < 0 || index >= LanguagePackCount) return u"";
  return kPackFiles[index].fileName;
}

void LoadLanguagePacks(int32_t guiLanguage) {
  DestroyLanguagePacks();
  LanguagePacks = new (std::nothrow) LanguagePack[LanguagePackCount];
  if (LanguagePacks == nullptr) {
    FatalExit(u"The transalted message is to big to fit in memory!", u"Fatal Error", kMbIconError, 1312);
  }
  Char folder[kPathCapacity];
  ProgramFolder(folder, kPathCapacity);
  for (const int32_t index : kLoadOrder) {
    Char path[2000];
    FormatText(path, 2000, u"%s%s", {folder, kPackFiles[index].fileName});
    if (!IsValidPackFile(path)) {
      FatalExit(kPackFiles[index].failureMessage, u"Fatal Error", kMbIconError, 4312);
    }
    LanguagePacks[index].LoadPack(path);
  }
  SelectGuiLanguage(guiLanguage);
}

void DestroyLanguagePacks() {
  delete[] LanguagePacks;
  LanguagePacks = nullptr;
}

void SelectGuiLanguage(int32_t guiLanguage) {
  CurrentGuiLanguage = (guiLanguage >= 0 && guiLanguage < LanguagePackCount) ? guiLanguage : kGuiEnglish;
}

const Char* TranslatedText(int32_t id) {
  // CurrentGuiLanguage is a writable global, so its range is checked again before it indexes the
  // array.
  if (LanguagePacks == nullptr || CurrentGuiLanguage < 0 || CurrentGuiLanguage >= LanguagePackCount) {
    return u"<unknown value>";
  }
  return LanguagePacks[CurrentGuiLanguage].FindText(id);
}

const Char* TranslatedTextOr(int32_t id, const Char* english) {
  return LanguagePacks == nullptr ? english : TranslatedText(id);
}

}  // namespace ql
