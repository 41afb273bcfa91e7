/*
 * Gathers what sets a user's dictionary apart from the base list (learned frequencies, custom
 * words, blocked words) into one sorted table, and undoes single entries or everything learned.
 * ReadUserWordFiles fills a UserWordFiles first; a UserWordsSession then builds its rows from that
 * and the dictionary, and rebuilds them after a change. With learnMode on, learned words come from
 * the dictionary in memory; with it off, from learnedCopy, which is edited and written back. Row
 * numbers index rows_, so they hold only until the next rebuild. Changes to the learned and custom
 * word files go through PostFileJob, each job owning its data.
 */
#include "dictionary/user_words.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "common/base_letters.h"
#include "common/file_io.h"
#include "common/file_worker.h"
#include "common/platform.h"

namespace ql {

namespace {

constexpr int kPathUnits = kPathCapacity + 32;
constexpr size_t kCustomWordsReadLimit = 16u << 20;

std::u16string InProgramFolder(const std::u16string& name) {
  Char folder[kPathUnits];
  ProgramFolder(folder, kPathCapacity);
  return std::u16string(folder) + name;
}

// Language 7 gives "de_cst.bin" for the learned list and "de.bin" for the base list.
std::u16string LearnedName(int32_t language) { return std::u16string(LanguageCode(language)) + u"_cst.bin"; }
std::u16string BaseName(int32_t language) { return std::u16string(LanguageCode(language)) + u".bin"; }

// All or nothing: a file that cannot be opened or is larger than limit leaves out empty and
// answers false. An empty file is a success with no bytes.
bool ReadWholeFile(const Char* path, size_t limit, std::vector<uint8_t>* out) {
  out->clear();
  FileHandle file = Os().OpenFile(path, FileMode::kRead);
  if (file == nullptr) return false;
  uint8_t block[65536];
  for (;;) {
    const size_t got = Os().ReadFile(file, block, sizeof block);
    if (got == 0) break;
    // Tested before the block is appended, so out never grows past limit; a file of exactly limit
    // bytes still passes.
    if (out->size() + got > limit) {
      Os().CloseFile(file);
      out->clear();
      return false;
    }
    out->insert(out->end(), block, block + got);
  }
  Os().CloseFile(file);
  return true;
}

bool WriteWholeFile(const Char* path, const std::vector<uint8_t>& bytes) {
  AtomicFileWriter writer(path);
  if (!writer.IsOpen()) return false;
  writer.Write(bytes.data(), bytes.size());
  return writer.Commit();
}

// The form both sides of a search are brought to: diacritics off first, then case, so that a text
// typed plainly finds the accented word.
std::u16string Folded(const std::u16string& text) {
  Char buffer[kWordSlotUnits * 2];
  ToBaseLetters(buffer, kWordSlotUnits * 2, text.c_str());
  FoldInPlace(buffer);
  return buffer;
}

}  // namespace

// A number without a case of its own gets "en", and with it the English file names.
const Char* LanguageCode(int32_t language) {
  switch (language) {
    case 24:
      return u"ro";
    case 7:
      return u"de";
    case 12:
      return u"fr";
    case 16:
      return u"it";
    default:
      return u"en";
  }
}

// Reads what WriteListedWords writes: version, count, then entries of one size, each a frequency
// and a zero-padded text slot. One bad entry discards the whole list, so a caller never sees part
// of one.
bool ReadListedWords(const Char* path, std::vector<ListedWord>* out) {
  out->clear();
  FileHandle file = Os().OpenFile(path, FileMode::kRead);
  if (file == nullptr) return false;
  uint32_t version = 0;
  uint32_t count = 0;
  // The count is checked before any entry is read, so a damaged header cannot make the loop run
  // past the dictionary's capacity.
  bool sound = ReadU32(file, &version) && ReadU32(file, &count) && version == kWordListVersion &&
               count <= static_cast<uint32_t>(DictionaryCapacity);
  uint8_t entry[kWordListEntryBytes];
  for (uint32_t i = 0; sound && i < count; ++i) {
    if (!ReadExact(file, entry, sizeof entry)) {
      sound = false;
      break;
    }
    ListedWord w;
    // Low byte first: 2C 01 00 00 is 300. The top byte is widened to unsigned before its shift,
    // since 0x80 or more moved up 24 bits would not fit an int.
    w.frequency = static_cast<int32_t>(entry[0] | entry[1] << 8 | entry[2] << 16 | static_cast<uint32_t>(entry[3]) << 24);
    // The length is where the first zero unit stands. The bound is tested first, which keeps the
    // reads inside the slot; a slot with no zero in it makes the file unsound.
    int len = 0;
    while (len < kWordSlotUnits && (entry[4 + 2 * len] | entry[5 + 2 * len]) != 0) ++len;
    if (len == kWordSlotUnits) {
      sound = false;
      break;
    }
    for (int k = 0; k < len; ++k) w.text += static_cast<Char>(entry[4 + 2 * k] | entry[5 + 2 * k] << 8);
    out->push_back(std::move(w));
  }
  Os().CloseFile(file);
  if (!sound) out->clear();
  return sound;
}

// Each text must be shorter than kWordSlotUnits units: one that fills its slot leaves no zero
// behind it, and ReadListedWords would then reject the whole file.
bool WriteListedWords(const Char* path, const std::vector<ListedWord>& words) {
  AtomicFileWriter writer(path);
  if (!writer.IsOpen()) return false;
  writer.WriteU32(kWordListVersion);
  writer.WriteU32(static_cast<uint32_t>(words.size()));
  for (const ListedWord& w : words) {
    writer.WriteU32(static_cast<uint32_t>(w.frequency));
    for (int k = 0; k < kWordSlotUnits; ++k) {
      writer.WriteU16(k < static_cast<int>(w.text.size()) ? w.text[static_cast<size_t>(k)] : 0);
    }
  }
  return writer.Commit();
}

std::vector<ListedWord> DictionaryWords(const BaseDictionary& d) {
  std::vector<ListedWord> out;
  out.reserve(static_cast<size_t>(d.Count()));
  for (int32_t i = 0; i < d.Count(); ++i) out.push_back({d.WordAt(i), d.FrequencyAt(i)});
  return out;
}

// Expects UTF-16 text, low byte first, opening with the mark FF FE; without the mark the answer is
// false. Comments, lines without a comma, overlong words and unreadable levels are passed over
// without an entry, which is also why WithoutCustomWord leaves them in the file.
bool ParseCustomWords(const std::vector<uint8_t>& bytes, std::vector<CustomWordLine>* out, bool fold) {
  out->clear();
  if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE) return false;
  size_t at = 2;
  while (at + 1 < bytes.size()) {
    // begin and end are byte offsets into the file, end lying past the line break. In a file that
    // starts with "ab,3" and a newline, the line begins at 2, after the mark, and its five units
    // end it at 12.
    const size_t begin = at;
    std::u16string line;
    bool ended = false;
    while (at + 1 < bytes.size()) {
      const Char unit = static_cast<Char>(bytes[at] | bytes[at + 1] << 8);
      at += 2;
      if (unit == u'\n') {
        ended = true;
        break;
      }
      line += unit;
    }
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    (void)ended;
    if (line.empty() || line[0] == u';') continue;
    const size_t comma = line.find(u',');
    if (comma == std::u16string::npos) continue;
    CustomWordLine w;
    Char word[kWordSlotUnits];
    // A word needs a unit to spare for its terminator; a longer one is skipped, not cut to a
    // different word.
    if (comma >= static_cast<size_t>(kWordSlotUnits)) continue;
    StrCopy(word, kWordSlotUnits, line.substr(0, comma).c_str());
    if (fold) FoldInPlace(word);
    w.word = word;
    if (!ScanInt(line.substr(comma + 1).c_str(), &w.level)) continue;
    w.begin = begin;
    w.end = at;
    out->push_back(std::move(w));
  }
  return true;
}

// Copies the stretches between the matching lines, so the mark, comments and other words stay byte
// for byte. The lines must come from parsing these same bytes and stand in file order. Every line
// holding the word goes, repeated ones included: if only the line at 2 to 12 matches, the result
// is bytes 0 and 1, then everything from 12 on.
std::vector<uint8_t> WithoutCustomWord(const std::vector<uint8_t>& bytes, const std::vector<CustomWordLine>& lines,
                                       const std::u16string& word) {
  std::vector<uint8_t> out;
  out.reserve(bytes.size());
  size_t from = 0;
  for (const CustomWordLine& l : lines) {
    if (l.word != word) continue;
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(l.begin));
    from = l.end;
  }
  out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end());
  return out;
}

std::vector<UserWord> CollectUserWords(const std::vector<ListedWord>& learned, const std::vector<ListedWord>& base,
                                       const std::vector<CustomWordLine>& custom, const BlockedWords& blocked) {
  // Pointers are sorted instead of the words, which leaves base untouched and copies no text.
  std::vector<const ListedWord*> sortedBase;
  sortedBase.reserve(base.size());
  for (const ListedWord& w : base) sortedBase.push_back(&w);
  auto byText = [](const ListedWord* a, const ListedWord* b) { return a->text < b->text; };
  std::sort(sortedBase.begin(), sortedBase.end(), byText);
  std::set<std::u16string> customTexts;
  for (const CustomWordLine& c : custom) customTexts.insert(c.word);

  std::vector<UserWord> rows;
  for (const ListedWord& w : learned) {
    // A custom word gets its custom row only, even when its frequency also differs from the base.
    if (customTexts.count(w.text) != 0) continue;
    const ListedWord probe{w.text, 0};
    const auto it = std::lower_bound(sortedBase.begin(), sortedBase.end(), &probe, byText);
    const bool inBase = it != sortedBase.end() && (*it)->text == w.text;
    // Same word, same frequency: nothing was learned, so there is no row.
    if (inBase && (*it)->frequency == w.frequency) continue;
    UserWord row;
    row.text = w.text;
    row.source = UserWordSource::kLearned;
    row.newWord = !inBase;
    // For a base word the change is the difference, which may be negative: 135 learned against 120
    // in the base gives 15. A new word counts its whole frequency.
    row.change = inBase ? w.frequency - (*it)->frequency : w.frequency;
    rows.push_back(std::move(row));
  }
  std::set<std::u16string> seenCustom;
  for (const CustomWordLine& c : custom) {
    // When the file lists a word twice, the first line gives the row its level.
    if (!seenCustom.insert(c.word).second) continue;
    UserWord row;
    row.text = c.word;
    row.source = UserWordSource::kCustom;
    row.level = c.level;
    rows.push_back(std::move(row));
  }
  for (int32_t i = 0; i < blocked.Count(); ++i) {
    UserWord row;
    row.text = blocked.WordAt(i);
    row.source = UserWordSource::kBlocked;
    rows.push_back(std::move(row));
  }
  // A word may have both a learned or custom row and a blocked one; the source decides their
  // order.
  std::stable_sort(rows.begin(), rows.end(), [](const UserWord& a, const UserWord& b) {
    return a.text != b.text ? a.text < b.text : a.source < b.source;
  });
  return rows;
}

std::u16string SearchKey(const std::u16string& text) { return Folded(text); }

// No search text matches every word. Both texts are folded on each call, unlike
// UserWordsSession::Search, which uses the keys kept in the rows.
bool MatchesSearch(const std::u16string& word, const Char* search) {
  if (search == nullptr || search[0] == 0) return true;
  return Folded(word).find(Folded(search)) != std::u16string::npos;
}

// The language and learnMode must be set beforehand. A base list that cannot be read is left
// empty, and the learned words then count as new.
void ReadUserWordFiles(UserWordFiles* files) {
  ReadListedWords(InProgramFolder(BaseName(files->language)).c_str(), &files->base);
  const std::u16string learned = InProgramFolder(LearnedName(files->language));
  // In learn mode the dictionary in memory is the source, so the file's copy is not needed.
  if (!files->learnMode) files->learnedCopyRead = ReadListedWords(learned.c_str(), &files->learnedCopy);
  files->customRead = ReadWholeFile(InProgramFolder(u"custom_words.txt").c_str(), kCustomWordsReadLimit, &files->customBytes);
  Char aside[kPathUnits + 16];
  files->learnedCopyAside = FreeNameBeside(learned.c_str(), u".bak", aside, kPathUnits + 16) ? aside : u"";
}

UserWordsSession::UserWordsSession(FreqDictionary& dictionary, std::shared_ptr<UserWordFiles> files)
    : dictionary_(dictionary), files_(std::move(files)) {
  Rebuild();
}

// Must follow every change to the files' data, the dictionary or the blocked words. It ends by
// repeating the current search, because shown_ holds indices into the rows just replaced.
void UserWordsSession::Rebuild() {
  std::vector<CustomWordLine> custom;
  ParseCustomWords(files_->customBytes, &custom, !dictionary_.KeepsWrittenCase());
  rows_ = CollectUserWords(files_->learnMode ? DictionaryWords(dictionary_) : files_->learnedCopy, files_->base, custom,
                           dictionary_.Blocked());
  // Folded once here, so that each key typed into the search box only
  // compares (a list of 100,000 rows stays instant).
  for (UserWord& row : rows_) row.searchKey = Folded(row.text);
  Search(search_.c_str());
}

void UserWordsSession::Search(const Char* text) {
  search_ = text;
  shown_.clear();
  const std::u16string key = Folded(text);
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (key.empty() || rows_[i].searchKey.find(key) != std::u16string::npos) shown_.push_back(static_cast<int32_t>(i));
  }
}

int32_t UserWordsSession::BaseFrequency(const std::u16string& word, bool* found) const {
  for (const ListedWord& w : files_->base) {
    if (w.text == word) {
      *found = true;
      return w.frequency;
    }
  }
  *found = false;
  return 0;
}

// Puts the dictionary's entry back to the base list's state: a word the base does not have is
// removed, any other gets its base frequency.
void UserWordsSession::RestoreBase(const std::u16string& word) {
  bool inBase = false;
  const int32_t base = BaseFrequency(word, &inBase);
  if (!inBase) {
    dictionary_.RemoveWord(word.c_str());
    return;
  }
  Char buffer[kWordSlotUnits];
  StrCopy(buffer, kWordSlotUnits, word.c_str());
  const int32_t now = dictionary_.GetFrequency(buffer);
  // InsertWord is given the difference: base 120 and now 135 pass -15. The Search test brings back
  // a base word that is gone from the dictionary even when the two numbers agree.
  if (dictionary_.Search(buffer) < 0 || now != base) dictionary_.InsertWord(buffer, base - now);
}

void UserWordsSession::SaveLearnedCopyFile() {
  // The job holds its own copy of the words, so later edits to learnedCopy do not reach a write
  // still waiting.
  PostFileJob([path = InProgramFolder(LearnedName(files_->language)), words = files_->learnedCopy] {
    WriteListedWords(path.c_str(), words);
  });
}

// Takes an index into rows_, not into shown_, and refuses a row of another source.
bool UserWordsSession::RemoveLearnedChange(int32_t row) {
  if (row < 0 || row >= static_cast<int32_t>(rows_.size()) || rows_[static_cast<size_t>(row)].source != UserWordSource::kLearned) {
    return false;
  }
  const std::u16string word = rows_[static_cast<size_t>(row)].text;
  if (files_->learnMode) {
    RestoreBase(word);
  } else {
    bool inBase = false;
    const int32_t base = BaseFrequency(word, &inBase);
    auto& copy = files_->learnedCopy;
    for (size_t i = 0; i < copy.size(); ++i) {
      if (copy[i].text != word) continue;
      // A base word stays in the copy at its base frequency, which CollectUserWords no longer
      // reports; a new word leaves the copy altogether.
      if (inBase) {
        copy[i].frequency = base;
      } else {
        copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(i));
      }
      break;
    }
    SaveLearnedCopyFile();
  }
  Rebuild();
  return true;
}

bool UserWordsSession::DeleteCustomWord(int32_t row) {
  // A failed read leaves customBytes empty, and the job below would write that over the file;
  // hence the test of customRead.
  if (row < 0 || row >= static_cast<int32_t>(rows_.size()) || rows_[static_cast<size_t>(row)].source != UserWordSource::kCustom ||
      !files_->customRead) {
    return false;
  }
  const std::u16string word = rows_[static_cast<size_t>(row)].text;
  std::vector<CustomWordLine> lines;
  // Folded by the same rule as in Rebuild; otherwise the row's text might match no line.
  ParseCustomWords(files_->customBytes, &lines, !dictionary_.KeepsWrittenCase());
  files_->customBytes = WithoutCustomWord(files_->customBytes, lines, word);
  PostFileJob([path = InProgramFolder(u"custom_words.txt"), bytes = files_->customBytes] {
    WriteWholeFile(path.c_str(), bytes);
  });
  RestoreBase(word);
  Rebuild();
  return true;
}

bool UserWordsSession::Block(const std::u16string& word) {
  if (!dictionary_.Block(word.c_str())) return false;
  dictionary_.SaveBlockedWords();
  Rebuild();
  return true;
}

bool UserWordsSession::Unblock(const std::u16string& word) {
  if (!dictionary_.Unblock(word.c_str())) return false;
  dictionary_.SaveBlockedWords();
  Rebuild();
  return true;
}

// Custom and blocked words are left as they are. With learnMode off only the copy is emptied, and
// the dictionary is not touched.
void UserWordsSession::ForgetEverythingLearned() {
  if (files_->learnMode) {
    for (const UserWord& row : rows_) {
      if (row.source == UserWordSource::kLearned) RestoreBase(row.text);
    }
  } else {
    files_->learnedCopy.clear();
  }
  // The learned file is set aside under a free .bak name, looked for when the job runs; if none is
  // found, the file stays where it is.
  PostFileJob([path = InProgramFolder(LearnedName(files_->language))] {
    if (!FileMayExist(path.c_str())) return;
    Char aside[kPathUnits + 16];
    if (FreeNameBeside(path.c_str(), u".bak", aside, kPathUnits + 16)) Os().ReplaceFile(path.c_str(), aside);
  });
  Rebuild();
}

}  // namespace ql
