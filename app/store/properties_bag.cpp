#include "properties_bag.h"

#include <cstring>

#include "common/file_io.h"

namespace ql {

namespace {

const Char kOutOfRange[] = u"PropertiesBag: Index out of range!";
constexpr int kTextRecordBytes = (kPropertyKeyUnits + kPropertyTextUnits) * 2;
constexpr int kIntRecordBytes = kPropertyKeyUnits * 2 + 4;

// Stores text in a fixed field, cut to fit and zero-filled after its end, so
// a saved file never carries stale units.
void StoreField(Char* field, int units, const Char* text) {
  // The field is cleared before the copy, so text must not point into that same field, as a
  // pointer from TextValueAt for the entry being rewritten would.
  std::memset(field, 0, static_cast<size_t>(units) * sizeof(Char));
  StrCopy(field, units, text);
}

// With duplicate keys, which LoadFile does not filter out, the lowest index wins. A key must fit
// its field with the terminator, because the stored copy is cut and the longer original would no
// longer match it.
int32_t Find(const Char* keys, int32_t count, const Char* key) {
  for (int32_t i = 0; i < count; ++i) {
    if (StrEqual(keys + i * kPropertyKeyUnits, key)) return i;
  }
  return -1;
}

void DecodeUnits(const uint8_t* bytes, Char* field, int units) {
  // Low byte first on any host: bytes 34 12 give the unit 0x1234.
  for (int k = 0; k < units; ++k) field[k] = static_cast<Char>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
  field[units - 1] = 0;  // an unterminated field is cut inside its buffer
}

void EncodeUnits(const Char* field, int units, uint8_t* bytes) {
  for (int k = 0; k < units; ++k) {
    bytes[2 * k] = static_cast<uint8_t>(field[k]);
    bytes[2 * k + 1] = static_cast<uint8_t>(field[k] >> 8);
  }
}

}  // namespace

PropertiesBag::PropertiesBag()
    : textKeys_(new Char[kPropertiesBagCapacity * kPropertyKeyUnits]()),
      textValues_(new Char[kPropertiesBagCapacity * kPropertyTextUnits]()),
      intKeys_(new Char[kPropertiesBagCapacity * kPropertyKeyUnits]()),
      intValues_(new int32_t[kPropertiesBagCapacity]()) {}

PropertiesBag::~PropertiesBag() {
  delete[] textKeys_;
  delete[] textValues_;
  delete[] intKeys_;
  delete[] intValues_;
}

int32_t PropertiesBag::IndexOfTextKey(const Char* key) const { return Find(textKeys_, textCount_, key); }
int32_t PropertiesBag::IndexOfIntKey(const Char* key) const { return Find(intKeys_, intCount_, key); }

int32_t PropertiesBag::GetInt(const Char* key, int32_t defaultValue) const {
  const int32_t i = IndexOfIntKey(key);
  return i < 0 ? defaultValue : intValues_[i];
}

bool PropertiesBag::SetInt(const Char* key, int32_t value) {
  int32_t i = IndexOfIntKey(key);
  if (i < 0) {
    // A full table refuses new keys only; an existing key can still take a new value.
    if (intCount_ >= kPropertiesBagCapacity) return false;
    i = intCount_++;
  }
  intValues_[i] = value;
  StoreField(IntKey(i), kPropertyKeyUnits, key);
  return true;
}

Char* PropertiesBag::GetText(const Char* key, const Char* defaultValue, Char* out) const {
  const int32_t i = IndexOfTextKey(key);
  StrCopy(out, kPropertyTextUnits, i < 0 ? defaultValue : TextValue(i));
  return out;
}

bool PropertiesBag::SetText(const Char* key, const Char* text) {
  int32_t i = IndexOfTextKey(key);
  if (i < 0) {
    if (textCount_ >= kPropertiesBagCapacity) return false;
    i = textCount_++;
  }
  StoreField(TextValue(i), kPropertyTextUnits, text);
  StoreField(TextKey(i), kPropertyKeyUnits, key);
  return true;
}

const Char* PropertiesBag::TextKeyAt(int32_t i) const {
  return (i >= 0 && i < textCount_) ? TextKey(i) : kOutOfRange;
}

const Char* PropertiesBag::TextValueAt(int32_t i) const {
  return (i >= 0 && i < textCount_) ? TextValue(i) : kOutOfRange;
}

// Does not look for another entry with the same key; the caller has to rule that out, as
// ExpanderEditing::Edit does.
void PropertiesBag::SetTextEntryAt(int32_t i, const Char* key, const Char* text) {
  if (i < 0 || i >= textCount_) return;
  StoreField(TextValue(i), kPropertyTextUnits, text);
  StoreField(TextKey(i), kPropertyKeyUnits, key);
}

void PropertiesBag::RemoveTextEntryAt(int32_t i) {
  if (i < 0 || i >= textCount_) return;
  // With 5 entries and i = 1, later is 3: entries 2 to 4 move down to 1 to 3, and slot 4 is
  // cleared. Removing the last entry moves nothing.
  const size_t later = static_cast<size_t>(textCount_ - 1 - i);
  std::memmove(TextKey(i), TextKey(i + 1), later * kPropertyKeyUnits * sizeof(Char));
  std::memmove(TextValue(i), TextValue(i + 1), later * kPropertyTextUnits * sizeof(Char));
  --textCount_;
  std::memset(TextKey(textCount_), 0, kPropertyKeyUnits * sizeof(Char));
  std::memset(TextValue(textCount_), 0, kPropertyTextUnits * sizeof(Char));
}

void PropertiesBag::LoadFile(const Char* path) {
  textCount_ = 0;
  intCount_ = 0;
  ForgetRecordsNotLoaded();
  keepsUnreadFile_ = false;
  FileHandle f = Os().OpenFile(path, FileMode::kRead);
  if (f == nullptr) {
    keepsUnreadFile_ = Os().LastOpenError() == FileOpenError::kOther;
    return;
  }
  uint32_t version = 0;
  uint32_t n = 0;
  uint32_t m = 0;
  if (!ReadU32(f, &version) || version != kPropertiesFileVersion || !ReadU32(f, &n) || !ReadU32(f, &m) ||
      static_cast<int32_t>(n) < 0 || static_cast<int32_t>(m) < 0) {
    Os().CloseFile(f);
    return;
  }
  // Records beyond the capacity are read past, so the integer records are
  // still found where the counts put them.
  uint8_t record[kTextRecordBytes];
  bool complete = true;
  for (uint32_t i = 0; i < n && complete; ++i) {
    complete = ReadExact(f, record, kTextRecordBytes);
    if (complete && textCount_ < kPropertiesBagCapacity) {
      DecodeUnits(record, TextKey(textCount_), kPropertyKeyUnits);
      DecodeUnits(record + kPropertyKeyUnits * 2, TextValue(textCount_), kPropertyTextUnits);
      ++textCount_;
    } else if (complete) {
      ++textRecordsNotLoaded_;
    }
  }
  for (uint32_t i = 0; i < m && complete; ++i) {
    complete = ReadExact(f, record, kIntRecordBytes);
    if (complete && intCount_ < kPropertiesBagCapacity) {
      DecodeUnits(record, IntKey(intCount_), kPropertyKeyUnits);
      const uint8_t* v = record + kPropertyKeyUnits * 2;
      intValues_[intCount_] = static_cast<int32_t>(static_cast<uint32_t>(v[0]) | (static_cast<uint32_t>(v[1]) << 8) |
                                                   (static_cast<uint32_t>(v[2]) << 16) |
                                                   (static_cast<uint32_t>(v[3]) << 24));
      ++intCount_;
    } else if (complete) {
      ++intRecordsNotLoaded_;
    }
  }
  Os().CloseFile(f);
}

bool PropertiesBag::SaveFile(const Char* path) const {
  if (keepsUnreadFile_) return false;
  AtomicFileWriter out(path);
  if (!out.IsOpen()) return false;
  out.WriteU32(kPropertiesFileVersion);
  out.WriteU32(static_cast<uint32_t>(textCount_));
  out.WriteU32(static_cast<uint32_t>(intCount_));
  uint8_t record[kTextRecordBytes];
  for (int32_t i = 0; i < textCount_; ++i) {
    EncodeUnits(TextKey(i), kPropertyKeyUnits, record);
    EncodeUnits(TextValue(i), kPropertyTextUnits, record + kPropertyKeyUnits * 2);
    out.Write(record, kTextRecordBytes);
  }
  for (int32_t i = 0; i < intCount_; ++i) {
    EncodeUnits(IntKey(i), kPropertyKeyUnits, record);
    const uint32_t v = static_cast<uint32_t>(intValues_[i]);
    uint8_t* p = record + kPropertyKeyUnits * 2;
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
    out.Write(record, kIntRecordBytes);
  }
  return out.Commit();
}

}  // namespace ql
