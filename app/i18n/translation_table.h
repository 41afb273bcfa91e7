// Texts of the user interface by numeric id, one table per language.
#pragma once

#include <cstdint>

#include "common/text.h"

namespace ql {

// Room for every text the program shows, with some to spare: the packs hold
// more than 200 since the five dictionaries, the words window and the
// settings pages came.
inline constexpr int32_t kTranslationCapacity = 400;
inline constexpr int kDefaultTextUnits = 1024;
inline constexpr int kPackHeaderUnits = 100;
inline constexpr int kMessageBufferUnits = 5001;

// Ids and texts in the order they were added. Ids need not be unique: the
// first entry of an id wins at lookup.
class TranslationTable {
 public:
  TranslationTable();
  ~TranslationTable();
  TranslationTable(const TranslationTable&) = delete;
  TranslationTable& operator=(const TranslationTable&) = delete;

  // Appends a copy of text. A full table drops the entry silently; an id
  // that is already present is warned about once per earlier entry, and the
  // entry is added anyway.
  void AddText(int32_t id, const Char* text);
  // The first entry's text, or the default text. Points into the table.
  const Char* FindText(int32_t id) const;

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  int32_t IdAt(int32_t i) const { return ids_[i]; }
  const Char* TextAt(int32_t i) const { return texts_[i]; }

 protected:
  void Release();

 private:
  int32_t count_ = 0;
  Char** texts_ = nullptr;
  int32_t* ids_ = nullptr;
  int32_t capacity_ = 0;
  Char defaultText_[kDefaultTextUnits];
};

// One language: its table and the header values of its pack file.
class LanguagePack : public TranslationTable {
 public:
  LanguagePack();
  ~LanguagePack();

  // Checks the pack file and reads it whole; ends the program when the file
  // breaks a rule (see pack_file.h).
  void LoadPack(const Char* path);

  Char LanguageName[kPackHeaderUnits];
  Char PackAbbreviation[kPackHeaderUnits];
  Char UnknownIdText[kPackHeaderUnits];
  Char EntrySeparator[kPackHeaderUnits];
  Char* MessageBuffer = nullptr;  // kMessageBufferUnits, owned
};

}  // namespace ql
