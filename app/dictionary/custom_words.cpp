// "custom_words.txt": the user's own words, UTF-16LE with a byte-order mark,
// one "word,level" a line, ";" comments. Lines are written with CR LF and
// read with CR LF or LF alone.
#include "common/file_io.h"
#include "common/platform.h"
#include "dictionary/freq_dictionary.h"
#include "i18n/language_packs.h"

namespace ql {

namespace {

constexpr int kPathUnits = kPathCapacity + 32;
constexpr int kLineUnits = 2000;
constexpr Char kByteOrderMark = 0xFEFF;

// Texts of the user's language.
constexpr int32_t kOneWordDidNotFitText = 10080;
constexpr int32_t kWordsDidNotFitText = 10081;  // "%s": how many
constexpr int32_t kCustomWordsUnreadableText = 10084;
// "%s": the number of the line, counted from 1.
constexpr int32_t kLineTooLongText = 10227;
constexpr int32_t kCommaNotFoundText = 10228;
constexpr int32_t kFrequencyNotFoundText = 10229;
constexpr int32_t kInvalidFormatCaption = 10230;
constexpr int32_t kCouldNotStoreWordText = 10231;
constexpr int32_t kFatalErrorCaption = 10232;

const Char* const kHeaderLines[] = {
    u";!!!PLEASE BACKUP THIS FILE BEFORE EDITING!!!",
    u";",
    u";Edit this file with Notepad (from Windows) or a text editor that supports UNICODE.",
    u";",
    u";In this file Quillo stores all your newly added words",
    u";",
    u";FORMAT OF THIS FILE",
    u";-------------------",
    u";Lines starting with ; (semicolon) are comments and are ignored",
    u";Epmty lines are ignored",
    u";All other lines must have the following format: <your_word>,<freq>",
    u";So first is the word followed by a coma (,) and then by a frequency number.",
    u";The frequency is a number between 1 and 3. 1 is rare, 2 is sometimes and 3 very often",
    u";--------------------",
    u"",
    u"",
};

void CustomWordsPath(Char* out) {
  ProgramFolder(out, kPathCapacity);
  StrAppend(out, kPathUnits, u"custom_words.txt");
}

// Writes UTF-16LE units to an open file; false when not everything was written.
bool WriteUnits(FileHandle file, const Char* units, int count) {
  uint8_t bytes[512];
  int done = 0;
  while (done < count) {
    int n = 0;
    for (; n < 256 && done + n < count; ++n) {
      bytes[2 * n] = static_cast<uint8_t>(units[done + n]);
      bytes[2 * n + 1] = static_cast<uint8_t>(units[done + n] >> 8);
    }
    if (!WriteExact(file, bytes, 2 * static_cast<size_t>(n))) return false;
    done += n;
  }
  return true;
}

bool WriteLine(FileHandle file, const Char* text) {
  static const Char kLineEnd[] = {u'\r', u'\n'};
  return WriteUnits(file, text, StrLen(text)) && WriteUnits(file, kLineEnd, 2);
}

void WriteHeaderTo(const Char* path) {
  FileHandle file = Os().OpenFile(path, FileMode::kWrite);
  if (file == nullptr) return;
  const Char bom = kByteOrderMark;
  // A failed write leaves a short file, which the read that follows refuses
  // with its message; there is nothing better to do here.
  if (WriteUnits(file, &bom, 1)) {
    for (const Char* line : kHeaderLines) {
      if (!WriteLine(file, line)) break;
    }
  }
  Os().CloseFile(file);
}

// Reads a file unit by unit through a block buffer.
class UnitReader {
 public:
  explicit UnitReader(FileHandle file) : file_(file) {}
  bool Next(Char* unit) {
    if (pos_ + 2 > size_) {
      // Keep an odd byte left over from the previous block.
      size_t keep = size_ - pos_;
      if (keep == 1) buffer_[0] = buffer_[pos_];
      size_ = keep + Os().ReadFile(file_, buffer_ + keep, sizeof(buffer_) - keep);
      pos_ = 0;
      if (size_ < 2) return false;
    }
    *unit = static_cast<Char>(buffer_[pos_] | (buffer_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }

 private:
  FileHandle file_;
  uint8_t buffer_[4096] = {};
  size_t size_ = 0;
  size_t pos_ = 0;
};

void ShowFormatError(const Char* text) {
  Os().MessageBox(text, TranslatedTextOr(kInvalidFormatCaption, u"Invalid Format"), kMbIconError);
}

// A line's fault, naming the line.
void ShowLineError(int32_t textId, const Char* english, int32_t lineNumber) {
  Char text[1024];
  FormatText(text, 1024, TranslatedTextOr(textId, english), {static_cast<int>(lineNumber)});
  ShowFormatError(text);
}

void ShowNotice(const Char* text) { Os().MessageBox(text, u"Quillo!", kMbIconWarning); }

// One message for every word of one load that found the list full.
void ReportWordsThatDidNotFit(int32_t count) {
  if (count <= 0) return;
  if (count == 1) {
    ShowNotice(TranslatedText(kOneWordDidNotFitText));
    return;
  }
  Char text[1024];
  FormatText(text, 1024, TranslatedText(kWordsDidNotFitText), {static_cast<int>(count)});
  ShowNotice(text);
}

}  // namespace

void FreqDictionary::WriteCustomWordsHeader() {
  Char path[kPathUnits];
  CustomWordsPath(path);
  WriteHeaderTo(path);
}

void FreqDictionary::ReadCustomWords() {
  applyingCustomWords_ = true;
  CountFullRefusals(true);
  ApplyCustomWordsFile();
  const int32_t refused = FullRefusals();
  CountFullRefusals(false);
  applyingCustomWords_ = false;
  Index().Build(Count());
  ReportWordsThatDidNotFit(refused);
}

void FreqDictionary::ApplyCustomWordsFile() {
  Char path[kPathUnits];
  CustomWordsPath(path);
  FileHandle file = Os().OpenFile(path, FileMode::kRead);
  if (file == nullptr) {
    // Only a file that does not exist is created. One that exists but cannot
    // be read now (another program holds it, an offline cloud placeholder)
    // still holds the user's words: it is left alone.
    if (Os().LastOpenError() != FileOpenError::kNotFound) {
      ShowNotice(TranslatedText(kCustomWordsUnreadableText));
      return;
    }
    WriteCustomWordsHeader();
    file = Os().OpenFile(path, FileMode::kRead);
    if (file == nullptr) return;
  }
  UnitReader reader(file);
  Char unit = 0;
  if (!reader.Next(&unit) || unit != kByteOrderMark) {
    ShowFormatError(u"The custom words file is not valid! Must be UNICODE.");
    Os().CloseFile(file);
    return;
  }
  Char line[kLineUnits];
  for (int32_t lineNumber = 1;; ++lineNumber) {
    int len = 0;
    bool atEnd = false;
    const Char* error = nullptr;
    int32_t lineError = 0;
    const Char* lineErrorEnglish = nullptr;
    for (;;) {
      if (!reader.Next(&unit)) {
        atEnd = true;
        break;
      }
      // Notepad writes CR LF; other editors and tools end lines with LF alone.
      if (unit == u'\n') break;
      if (unit == u'\r') {
        Char next = 0;
        if (!reader.Next(&next) || next != u'\n') error = u"The format of the custom words file is not valid!(\\r\\n expected)";
        break;
      }
      line[len++] = unit;
      if (len == kLineUnits - 1) {
        lineError = kLineTooLongText;
        lineErrorEnglish = u"The format of the custom words file is not valid! (Line %s is way too long.)";
        break;
      }
    }
    line[len] = 0;
    if (error == nullptr && lineError == 0 && line[0] != 0 && line[0] != u';') {
      const int comma = StrIndexOf(line, u',');
      if (comma < 0) {
        lineError = kCommaNotFoundText;
        lineErrorEnglish = u"The format of the custom words file is not valid! (No comma (,) found on line %s.)";
      } else {
        line[comma] = 0;
        int32_t level = -1;
        ScanInt(line + comma + 1, &level);
        if (level == -1) {
          lineError = kFrequencyNotFoundText;
          lineErrorEnglish = u"The format of the custom words file is not valid! (No frequency found on line %s.)";
        } else {
          AddWord(line, level);
        }
      }
    }
    if (lineError != 0) {
      ShowLineError(lineError, lineErrorEnglish, lineNumber);
      break;
    }
    if (error != nullptr) {
      ShowFormatError(error);
      break;
    }
    if (len == 0 && atEnd) break;
  }
  Os().CloseFile(file);
}

int32_t FreqDictionary::AddWord(Char* word, int32_t level) {
  const int len = StrLen(word);
  if (len < 3 || len >= kWordSlotUnits) return -1;
  if (!KeepsWrittenCase()) FoldInPlace(word);
  RemoveWord(word);
  Char prefix[4] = {word[0], word[1], word[2], 0};
  SetPattern(prefix);
  Char found[3][kWordSlotUnits];
  Char* buffers[3] = {found[0], found[1], found[2]};
  // The neighbours share the word's own first three units, diacritics and all.
  const bool withoutDiacritics = withoutDiacritics_;
  withoutDiacritics_ = false;
  const int n = GetMatches(buffers, 3);
  withoutDiacritics_ = withoutDiacritics;
  int64_t best[3] = {0, 0, 0};
  for (int i = 0; i < n; ++i) best[i] = GetFrequency(found[i]);
  int64_t frequency = 0;
  switch (level) {
    case 1:
      frequency = best[2] / 2 + 1;
      break;
    case 2:
      frequency = (best[0] + best[1]) / 2 + 1;
      break;
    case 3:
      frequency = best[0] + 20;
      break;
    default:
      break;
  }
  // Frequencies are 32-bit and wrap like every other frequency sum.
  return InsertWord(word, static_cast<int32_t>(static_cast<uint32_t>(frequency)));
}

void AppendCustomWord(const Char* word, int32_t level) {
  Char path[kPathUnits];
  CustomWordsPath(path);
  // Appending to a file that vanished would create one without its byte-order
  // mark, which the next load refuses. A file that exists but cannot be read
  // now is never rewritten: the append below then fails with its message.
  if (!FileMayExist(path)) WriteHeaderTo(path);
  FileHandle file = Os().OpenFile(path, FileMode::kAppend);
  if (file == nullptr) {
    Os().MessageBox(TranslatedTextOr(kCouldNotStoreWordText, u"Could not store the new word!"),
                    TranslatedTextOr(kFatalErrorCaption, u"Fatal Error"), kMbOk);
    return;
  }
  Char text[kWordSlotUnits + 32];
  FormatText(text, kWordSlotUnits + 32, u"%s,%d", {word, static_cast<int>(level)});
  WriteLine(file, text);
  Os().CloseFile(file);
}

}  // namespace ql
