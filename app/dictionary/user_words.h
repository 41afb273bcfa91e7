// The user's own words of one dictionary language, as the words window shows
// and edits them: learned changes (the learned list against the base list),
// custom words (custom_words.txt) and blocked words. Everything here
// allocates and the file functions read or write: the window runs them on
// the main thread (what touches the dictionary) and on the file worker (what
// touches files), never inside a hook.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/text.h"
#include "dictionary/freq_dictionary.h"

namespace ql {

struct ListedWord {
  std::u16string text;
  int32_t frequency = 0;
};

// A word-list file's entries in file order; false when it cannot be read or
// is not a sound word-list file (out is then empty).
bool ReadListedWords(const Char* path, std::vector<ListedWord>* out);
// Writes entries (sorted as the list keeps them) through the atomic save path.
bool WriteListedWords(const Char* path, const std::vector<ListedWord>& words);
// The entries of the list the dictionary holds now.
std::vector<ListedWord> DictionaryWords(const BaseDictionary& d);

// One "word,level" line of custom_words.txt and where it lies in the file's
// bytes (its line end included).
struct CustomWordLine {
  std::u16string word;  // as the dictionary stores it (folded unless the list keeps the written case)
  int32_t level = 0;
  size_t begin = 0;
  size_t end = 0;
};
// The word lines of a custom words file; false without the byte-order mark.
// fold: the words as a list that folds them keeps them.
bool ParseCustomWords(const std::vector<uint8_t>& bytes, std::vector<CustomWordLine>* out, bool fold = true);
// The file's bytes without the lines of word; every other byte is kept.
std::vector<uint8_t> WithoutCustomWord(const std::vector<uint8_t>& bytes, const std::vector<CustomWordLine>& lines,
                                       const std::u16string& word);

enum class UserWordSource { kLearned, kCustom, kBlocked };

struct UserWord {
  std::u16string text;
  UserWordSource source = UserWordSource::kLearned;
  int32_t change = 0;     // learned: frequency minus the base list's
  bool newWord = false;   // learned: not in the base list at all
  int32_t level = 0;      // custom: its level
  std::u16string searchKey;  // the text as the search compares it
};

// The rows of the window, sorted by word: learned changes that are not
// custom words, custom words, blocked words.
std::vector<UserWord> CollectUserWords(const std::vector<ListedWord>& learned, const std::vector<ListedWord>& base,
                                       const std::vector<CustomWordLine>& custom, const BlockedWords& blocked);
// Whether the word holds the search text, capitals and diacritics aside.
bool MatchesSearch(const std::u16string& word, const Char* search);
// The form of a text MatchesSearch compares: no capitals, no diacritics.
std::u16string SearchKey(const std::u16string& text);

// "en", "ro", "de", "fr", "it" by the dictionary's language id.
const Char* LanguageCode(int32_t language);

// What the window works on, read from the files of the program folder.
struct UserWordFiles {
  int32_t language = 0;
  bool learnMode = false;
  std::vector<ListedWord> base;
  std::vector<ListedWord> learnedCopy;  // the learned copy file; read while learning is off
  bool learnedCopyRead = false;
  std::vector<uint8_t> customBytes;
  bool customRead = false;  // false: missing or unreadable, and then left alone
  std::u16string learnedCopyAside;  // the free name the learned copy would be kept under
};
// Reads them for the dictionary's language (on the file worker).
void ReadUserWordFiles(UserWordFiles* files);

// The window's working state over the dictionary and the files.
class UserWordsSession {
 public:
  UserWordsSession(FreqDictionary& dictionary, std::shared_ptr<UserWordFiles> files);
  const std::vector<UserWord>& Rows() const { return rows_; }
  // Indexes of the rows that match the search text, in row order.
  const std::vector<int32_t>& Shown() const { return shown_; }
  void Search(const Char* text);

  // Each changes the dictionary at once and hands the files' writing to
  // PostFileJob; false when the row does not allow it.
  bool RemoveLearnedChange(int32_t row);
  bool DeleteCustomWord(int32_t row);
  bool Block(const std::u16string& word);
  bool Unblock(const std::u16string& word);
  // The learned list back to the base list; the learned copy file is kept
  // as "<name>.bak" (numbered beside earlier ones).
  void ForgetEverythingLearned();
  // The name the learned copy will be kept under (full path).
  const std::u16string& LearnedCopyAsideName() const { return files_->learnedCopyAside; }

 private:
  void Rebuild();
  std::u16string FilePath(const std::u16string& name) const;
  std::u16string LearnedCopyName() const;
  int32_t BaseFrequency(const std::u16string& word, bool* found) const;
  void RestoreBase(const std::u16string& word);
  void SaveLearnedCopyFile();

  FreqDictionary& dictionary_;
  std::shared_ptr<UserWordFiles> files_;
  std::vector<UserWord> rows_;
  std::vector<int32_t> shown_;
  std::u16string search_;
};

}  // namespace ql
