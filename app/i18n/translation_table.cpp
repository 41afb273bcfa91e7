/*
 * Keeps ids and owned text copies in two parallel arrays of fixed capacity; AddText appends and
 * FindText searches from the front. LanguagePack adds the header fields and a scratch buffer in
 * which a text is put together before it is added. Allocation failures do not throw: a table
 * without its arrays stays empty and answers with the default text.
 */
#include "i18n/translation_table.h"

#include <new>

#include "common/platform.h"

namespace ql {

TranslationTable::TranslationTable() {
  StrCopy(defaultText_, kDefaultTextUnits, u"<unknown value>");
  texts_ = new (std::nothrow) Char*[kTranslationCapacity];
  ids_ = new (std::nothrow) int32_t[kTranslationCapacity];
  // Capacity stays 0 unless both arrays exist, so AddText returns before touching a null one.
  if (texts_ != nullptr && ids_ != nullptr) capacity_ = kTranslationCapacity;
}

TranslationTable::~TranslationTable() { Release(); }

void TranslationTable::Release() {
  for (int32_t i = 0; i < count_; ++i) delete[] texts_[i];
  delete[] texts_;
  delete[] ids_;
  texts_ = nullptr;
  ids_ = nullptr;
  count_ = 0;
  capacity_ = 0;
}

void TranslationTable::AddText(int32_t id, const Char* text) {
  if (count_ >= capacity_) return;
  for (int32_t i = 0; i < count_; ++i) {
    if (ids_[i] != id) continue;
    Char message[1000];
    FormatText(message, 1000,
               u"Your are attempting to add a duplicate id for translation. This will cause problems "
               u"with the language pack! ID is: %d",
               {id});
    Os().MessageBox(message, u"Warning", kMbIconWarning);
  }
  const int length = text == nullptr ? 0 : StrLen(text);
  Char* copy = new (std::nothrow) Char[length + 2];
  if (copy == nullptr) return;
  StrCopy(copy, length + 2, text == nullptr ? u"" : text);
  ids_[count_] = id;
  texts_[count_] = copy;
  // Raised only once both slots are filled, so FindText and Release never meet an unset pointer.
  ++count_;
}

const Char* TranslationTable::FindText(int32_t id) const {
  for (int32_t i = 0; i < count_; ++i) {
    if (ids_[i] == id) return texts_[i];
  }
  return defaultText_;
}

LanguagePack::LanguagePack() {
  StrCopy(LanguageName, kPackHeaderUnits, u"<not set yet>");
  StrCopy(PackAbbreviation, kPackHeaderUnits, u"--");
  StrCopy(UnknownIdText, kPackHeaderUnits, u"<text not translated>");
  StrCopy(EntrySeparator, kPackHeaderUnits, u"--------------------------------");
  MessageBuffer = new (std::nothrow) Char[kMessageBufferUnits];
  if (MessageBuffer != nullptr) MessageBuffer[0] = 0;
}

LanguagePack::~LanguagePack() {
  delete[] MessageBuffer;
  MessageBuffer = nullptr;
  // The base destructor calls Release again; that second call finds null arrays and a count of 0
  // and does nothing.
  Release();
}

}  // namespace ql
