// A backup of the user's words: one UTF-8 text file holding, for each
// dictionary language whose list is in the program folder, the learned
// changes and the blocked words, and the custom words with their levels.
//
// The format, line by line (LF or CR LF ends; "#" lines and empty lines are
// comments):
//   Quillo words backup 1                      the header: name and version
//   learned<TAB>en<TAB>word<TAB>frequency      a learned word's frequency
//   blocked<TAB>en<TAB>word                    a blocked word
//   custom<TAB>word<TAB>level                  a custom word (level 1 to 3)
// The language is the two-letter code of the word-list file (en, ro, de, fr,
// it). Everything here allocates and touches files: it runs on the file
// worker, and the dictionary's part of a restore on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/text.h"
#include "dictionary/blocked_words.h"
#include "dictionary/user_words.h"

namespace ql {

inline constexpr size_t kBackupReadLimit = 8u << 20;

struct WordsBackup {
  struct Learned {
    int32_t language;
    std::u16string word;
    int32_t frequency;
  };
  struct Blocked {
    int32_t language;
    std::u16string word;
  };
  struct Custom {
    std::u16string word;
    int32_t level;
  };
  std::vector<Learned> learned;
  std::vector<Blocked> blocked;
  std::vector<Custom> custom;
};

std::string FormatWordsBackup(const WordsBackup& backup);

struct BackupReadResult {
  enum class Status { kRead, kUnreadable, kTooLarge, kBadLine };
  Status status = Status::kRead;
  int32_t badLine = 0;  // 1-based, for kBadLine
};
// Takes the whole text or nothing: out is left empty unless every line reads.
BackupReadResult ParseWordsBackup(const std::string& text, WordsBackup* out);
// Reads at most kBackupReadLimit bytes; a longer file is kTooLarge.
BackupReadResult ReadWordsBackupFile(const Char* path, WordsBackup* out);

// What the dictionary holds now, for the worker to compare with.
struct DictionarySnapshot {
  int32_t language = 9;
  bool learnMode = false;
  std::vector<ListedWord> words;  // the list in memory
  std::vector<std::u16string> blocked;
};
DictionarySnapshot SnapshotOf(const FreqDictionary& d);

// Collects the backup from the program folder's files, with the snapshot
// standing in for the files of the dictionary's own language.
WordsBackup CollectWordsBackup(const DictionarySnapshot& now);
bool WriteWordsBackupFile(const Char* path, const WordsBackup& backup);

// A restore, done in two halves. The file half reads the backup and, when it
// reads whole, merges it into the files (a learned word takes the higher
// frequency; custom and blocked words are added), leaving in dictionaryPart
// what the dictionary in memory must take; changed counts every entry added
// or changed.
struct RestoreOutcome {
  BackupReadResult read;
  int32_t changed = 0;
  WordsBackup dictionaryPart;
};
RestoreOutcome RestoreWordsFiles(const Char* backupPath, const DictionarySnapshot& now);
// The dictionary half, on the main thread.
void ApplyRestoreToDictionary(FreqDictionary& d, const RestoreOutcome& outcome);

}  // namespace ql
