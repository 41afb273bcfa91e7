#include "i18n/pack_file.h"

#include "common/text.h"
#include "i18n/fatal.h"
#include "i18n/translation_table.h"

namespace ql {
namespace {

constexpr Char kByteOrderMark = 0xFEFF;
constexpr Char kLineFeed = 0x000A;
constexpr Char kCarriageReturn = 0x000D;

// The blanks that a "%s" conversion skips and stops at.
bool IsBlank(Char c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r'; }

// The first word after the key at the start of line, as "Key:%s" reads it:
// blanks skipped, then a run of non-blanks. False when the key does not
// start the line or no word follows.
bool WordAfterKey(const Char* line, const Char* key, Char* word, int cap) {
  if (!StartsWith(line, key)) return false;
  const Char* p = line + StrLen(key);
  while (*p != 0 && IsBlank(*p)) ++p;
  int n = 0;
  while (p[n] != 0 && !IsBlank(p[n])) ++n;
  if (n == 0) return false;
  StrCopyN(word, cap, p, n);
  return true;
}

// Header values in the form the pack stores them.
struct PackHeader {
  Char languageName[kPackHeaderUnits];
  Char abbreviation[kPackHeaderUnits];
  Char unknownIdText[kPackHeaderUnits];
  Char separator[kPackHeaderUnits];
};

// A header line that must start with key, hold a word after it and be at
// most maxLength units long. Fills word and returns the rest after the key.
const Char* KeyedLine(const Char* line, const Char* key, int maxLength, Char* word) {
  if (StrLen(line) > maxLength) return nullptr;
  if (!WordAfterKey(line, key, word, kPackLineUnits)) return nullptr;
  return line + StrLen(key);
}

// Reads the byte-order mark and lines 1 to 8 and checks every rule. The line
// limits keep each stored value within its 100-unit field.
bool ReadHeader(PackFile* file, PackHeader* header) {
  Char unit = 0;
  if (!file->ReadUnit(&unit) || unit != kByteOrderMark) return false;

  Char line[kPackLineUnits];
  Char word[kPackLineUnits];
  ReadPackLine(line, kPackLineUnits, file);  // free text

  ReadPackLine(line, kPackLineUnits, file);
  if (KeyedLine(line, u"Version:", 49, word) == nullptr || !StrEqual(word, u"1.0")) return false;

  ReadPackLine(line, kPackLineUnits, file);  // free text

  ReadPackLine(line, kPackLineUnits, file);
  const Char* rest = KeyedLine(line, u"Language:", 108, word);
  if (rest == nullptr) return false;
  StrCopy(header->languageName, kPackHeaderUnits, rest);

  ReadPackLine(line, kPackLineUnits, file);
  if (KeyedLine(line, u"Abreviation:", 111, word) == nullptr) return false;
  StrCopy(header->abbreviation, kPackHeaderUnits, word);

  ReadPackLine(line, kPackLineUnits, file);
  rest = KeyedLine(line, u"UnknownID:", 109, word);
  if (rest == nullptr) return false;
  StrCopy(header->unknownIdText, kPackHeaderUnits, rest);

  ReadPackLine(line, kPackLineUnits, file);
  rest = KeyedLine(line, u"Separator:", 109, word);
  if (rest == nullptr) return false;
  StrCopy(header->separator, kPackHeaderUnits, rest);

  // Line 8 repeats the separator word alone. Line 7 is stored whole, so a
  // blank after the word there passes this check yet never matches later.
  Char separatorWord[kPackHeaderUnits];
  StrCopy(separatorWord, kPackHeaderUnits, word);
  ReadPackLine(line, kPackLineUnits, file);
  return StrEqual(line, separatorWord);
}

[[noreturn]] void InvalidPack() {
  FatalExit(u"You are trying to load an invalid language pack!", u"Fatal Error!", kMbIconInformation, 1234);
}

}  // namespace

bool PackFile::Open(const Char* path) {
  Close();
  file_ = Os().OpenFile(path, FileMode::kRead);
  length_ = 0;
  position_ = 0;
  return file_ != nullptr;
}

void PackFile::Close() {
  if (file_ != nullptr) Os().CloseFile(file_);
  file_ = nullptr;
}

bool PackFile::ReadUnit(Char* unit) {
  if (file_ == nullptr) return false;
  if (length_ - position_ < 2) {
    // Keep a leftover odd byte in front of the next read.
    const size_t left = length_ - position_;
    if (left == 1) buffer_[0] = buffer_[position_];
    length_ = left + Os().ReadFile(file_, buffer_ + left, sizeof(buffer_) - left);
    position_ = 0;
    if (length_ < 2) return false;
  }
  *unit = static_cast<Char>(buffer_[position_] | (buffer_[position_ + 1] << 8));
  position_ += 2;
  return true;
}

bool ReadPackLine(Char* buffer, int size, PackFile* file) {
  if (size <= 0) FatalExit(u"Size can not be smaller or equal to 0", u"Fatal Error", kMbIconError, 1011);
  if (buffer == nullptr) FatalExit(u"The buffer can not be null", u"Fatal Error", kMbIconError, 1012);
  int stored = 0;
  bool endOfFile = false;
  while (stored < size - 1) {
    Char unit = 0;
    if (file == nullptr || !file->ReadUnit(&unit)) {
      endOfFile = true;
      break;
    }
    if (unit == kCarriageReturn) continue;
    if (unit == kLineFeed) break;
    buffer[stored++] = unit;
  }
  buffer[stored] = 0;
  return endOfFile;
}

bool IsValidPackFile(const Char* path) {
  PackFile file;
  if (!file.Open(path)) return false;
  PackHeader header;
  return ReadHeader(&file, &header);
}

void LanguagePack::LoadPack(const Char* path) {
  if (!IsValidPackFile(path)) InvalidPack();
  // The file is opened a second time; it may have gone or changed since the
  // check, so its header is checked again while it is read.
  PackFile file;
  PackHeader header;
  if (!file.Open(path) || !ReadHeader(&file, &header)) InvalidPack();
  if (MessageBuffer == nullptr) {
    FatalExit(u"The transalted message is to big to fit in memory!", u"Fatal Error", kMbIconError, 1312);
  }
  StrCopy(LanguageName, kPackHeaderUnits, header.languageName);
  StrCopy(PackAbbreviation, kPackHeaderUnits, header.abbreviation);
  StrCopy(UnknownIdText, kPackHeaderUnits, header.unknownIdText);
  StrCopy(EntrySeparator, kPackHeaderUnits, header.separator);

  Char line[kPackLineUnits];
  if (ReadPackLine(line, kPackLineUnits, &file)) return;

  // A block whose id line does not parse keeps the id of the block before;
  // blocks before the first parsable id line are dropped.
  int32_t id = 0;
  bool haveId = false;
  for (;;) {
    int32_t parsed = 0;
    if (StartsWith(line, u"ID:") && ScanInt(line + 3, &parsed)) {
      id = parsed;
      haveId = true;
    }
    MessageBuffer[0] = 0;
    int length = 0;
    for (;;) {
      // A last line without a line feed is not part of the text.
      if (ReadPackLine(line, kPackLineUnits, &file)) break;
      if (StrEqual(line, EntrySeparator)) break;
      const int lineLength = StrLen(line);
      if (length == 0) {
        length = StrCopy(MessageBuffer, kMessageBufferUnits, line);
        continue;
      }
      if (length + lineLength + 2 >= kMessageBufferUnits) {
        FatalExit(u"The transalted message is to big to fit in memory!", u"Fatal Error", kMbIconError, 1312);
      }
      MessageBuffer[length++] = kLineFeed;
      length += StrCopy(MessageBuffer + length, kMessageBufferUnits - length, line);
    }
    if (haveId) AddText(id, MessageBuffer);
    if (ReadPackLine(line, kPackLineUnits, &file)) return;
  }
}

}  // namespace ql
