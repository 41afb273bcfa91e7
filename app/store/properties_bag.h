// A typed key/value store kept whole in memory and saved as one binary file:
// a table of text entries and a table of integer entries, each of fixed
// capacity, reserved once at construction.
#pragma once

#include <cstdint>

#include "common/text.h"

namespace ql {

inline constexpr int kPropertiesBagCapacity = 500;
inline constexpr int kPropertyKeyUnits = 100;
inline constexpr int kPropertyTextUnits = 400;
inline constexpr uint32_t kPropertiesFileVersion = 258;

class PropertiesBag {
 public:
  PropertiesBag();
  ~PropertiesBag();
  PropertiesBag(const PropertiesBag&) = delete;
  PropertiesBag& operator=(const PropertiesBag&) = delete;

  int32_t GetInt(const Char* key, int32_t defaultValue) const;
  // An on/off option: any value other than 0 is on, however it was stored.
  bool GetFlag(const Char* key, bool defaultValue) const { return GetInt(key, defaultValue ? 1 : 0) != 0; }
  // Overwrites the entry or appends a new one; false when the table is full.
  bool SetInt(const Char* key, int32_t value);
  // Copies the value (or the default) into out, 400 units; returns out.
  Char* GetText(const Char* key, const Char* defaultValue, Char* out) const;
  bool SetText(const Char* key, const Char* text);

  bool HasTextKey(const Char* key) const { return IndexOfTextKey(key) >= 0; }
  int32_t IndexOfTextKey(const Char* key) const;
  int32_t IndexOfIntKey(const Char* key) const;
  int32_t TextEntryCount() const { return textCount_; }
  int32_t IntEntryCount() const { return intCount_; }
  const Char* TextKeyAt(int32_t i) const;
  const Char* TextValueAt(int32_t i) const;
  void SetTextEntryAt(int32_t i, const Char* key, const Char* text);
  void RemoveTextEntryAt(int32_t i);

  // Replaces the whole content by the file's; a missing or foreign file
  // gives an empty bag. A file that exists but cannot be opened (held by
  // another program, access denied) also gives an empty bag, and from then
  // on the bag never writes over it: its content is not the file's.
  void LoadFile(const Char* path);
  // The last LoadFile found a file it could not open, for a reason other
  // than its absence; SaveFile then writes nothing.
  bool KeepsUnreadFile() const { return keepsUnreadFile_; }
  // Records the last LoadFile read past because a table was full: the file
  // holds more than this bag does, and saving it would lose them.
  int32_t RecordsNotLoaded() const { return textRecordsNotLoaded_ + intRecordsNotLoaded_; }
  int32_t TextRecordsNotLoaded() const { return textRecordsNotLoaded_; }
  void ForgetRecordsNotLoaded() {
    textRecordsNotLoaded_ = 0;
    intRecordsNotLoaded_ = 0;
  }
  // Writes the whole content; false when nothing was written (the file
  // cannot be written, or was never read: see KeepsUnreadFile), and the
  // previous file then stays as it was.
  bool SaveFile(const Char* path) const;

 private:
  Char* TextKey(int32_t i) const { return textKeys_ + i * kPropertyKeyUnits; }
  Char* TextValue(int32_t i) const { return textValues_ + i * kPropertyTextUnits; }
  Char* IntKey(int32_t i) const { return intKeys_ + i * kPropertyKeyUnits; }

  Char* textKeys_;
  Char* textValues_;
  int32_t textCount_ = 0;
  Char* intKeys_;
  int32_t* intValues_;
  int32_t intCount_ = 0;
  int32_t textRecordsNotLoaded_ = 0;
  int32_t intRecordsNotLoaded_ = 0;
  bool keepsUnreadFile_ = false;
};

}  // namespace ql
