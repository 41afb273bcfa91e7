// The program's dictionary: the word list of one language (learned copy or
// base list), the user's custom words on top, suggestion matching, and the
// learned copy written back when learning is on.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "dictionary/base_dictionary.h"
#include "dictionary/dictionary_languages.h"

namespace ql {

inline constexpr int kFileNameUnits = 256;

// Whether the list of a language keeps its words in their written case
// (German nouns, names): German, French and Italian. The English and
// Romanian lists are all small letters and fold what enters them.
bool ListKeepsWrittenCase(int32_t language);

class FreqDictionary : public BaseDictionary {
 public:
  // Loads the list for the pair at once (see SetLanguage).
  FreqDictionary(int32_t language, int32_t learnMode);
  // Saves the learned copy when learning is on (unless told to skip it).
  ~FreqDictionary();
  // The learned copy was just saved and nothing will change before the
  // destruction: it need not be written twice.
  void SkipSaveOnDestruction() { saveOnDestruction_ = false; }

  // Matching; at most 49 units of the pattern are kept. In a folding list
  // the pattern is compared exactly as given (words are stored folded, so a
  // capital matches nothing). In a list that keeps the written case the
  // pattern matches words in any case ("zei" and "Zei" find "Zeit"; see
  // match_orders.h).
  void SetPattern(const Char* text);
  const Char* MatchingPattern() const { return pattern_; }
  // Fills buffers[0..n) (50 units each) with the n best words beginning with
  // the pattern, most frequent first; equal frequencies keep the order in
  // which a binary probe meets them (the first hit, then the matches before
  // it nearest first, then those after it nearest first). Buffers from n on
  // are untouched. An empty pattern ends the program (code 6). Allocates
  // nothing and takes logarithmic time for short patterns.
  //
  // Without diacritics on, a word begins with the pattern when its folded
  // key begins with the pattern's, so "stiin" finds "știință", "sa" finds
  // "să" and "strasse" finds "Straße"; the words handed out are the list's
  // own, and the probe runs over the folded order instead. Off (the default)
  // matching is as described above.
  int GetMatches(Char* const* buffers, int maxCount);
  void SetMatchWithoutDiacritics(bool on) { withoutDiacritics_ = on; }
  bool MatchWithoutDiacritics() const { return withoutDiacritics_; }
  // The frequency of the i-th word the last GetMatches filled in (with the
  // matching mode it ran with).
  int32_t MatchFrequency(int i) const {
    return withoutDiacritics_ ? BaseOrderFrequencyAt(matchList_[i]) : FrequencyAt(matchList_[i]);
  }

  // Switches to another dictionary language (kDictionaryLanguages; any other
  // value means English) or learn mode: saves the learned copy first when
  // learning was on, then loads the new list and the custom words. Does
  // nothing when the pair is unchanged.
  void SetLanguage(int32_t language, int32_t learnMode);
  int32_t GetLanguage() const { return language_; }
  bool LearnMode() const { return learnMode_ != 0; }
  const Char* FileName() const { return fileName_; }

  // Loads the list for the current pair (the learned copy when learning is on
  // and it exists, the base list otherwise), then applies "custom_words.txt".
  // A damaged learned copy (a wrong version included) is kept aside as
  // "<name>.damaged" (or "<name>.2.damaged" and so on beside earlier ones),
  // the user is told once, and the base list is used. A learned copy that
  // exists but cannot be read now (held by another program, access denied)
  // is left alone: the user is told, the base list is used, and this list
  // is not saved over it.
  void ReloadWordLists();
  // How the base list read at the last load. Only the English and Romanian
  // lists end the program when they cannot be read; any other leaves the
  // list empty, with kCannotOpen, kWrongVersion or kDamaged here.
  WordListStatus BaseListStatus() const { return baseListStatus_; }
  // To the current file name; failure ends with 101. Does nothing while the
  // learned copy that was there could not be read, or the base list could
  // not be read.
  void SaveWordList();

  // The custom words file.
  void ReadCustomWords();
  void WriteCustomWordsHeader();
  // Blocking ("never suggest this word"), per language: the set is read
  // from BlockedFileName(language) when the language is set. Block and
  // Unblock change the set and the matching at once and return whether
  // anything changed; the caller saves (SaveBlockedWords). Block may make
  // room in the set first; inside the keyboard hook BlockInRoom blocks
  // without allocating, and KeepBlockedRoom (outside the hook) makes the
  // room again. The save (a snapshot and a file job) belongs outside the
  // hook too.
  bool Block(const Char* word) { return NoteBlockedChange(SetBlocked(word, true)); }
  BlockedAdd BlockInRoom(const Char* word) {
    const BlockedAdd added = BaseDictionary::BlockInRoom(word);
    NoteBlockedChange(added == BlockedAdd::kAdded);
    return added;
  }
  bool Unblock(const Char* word) { return NoteBlockedChange(SetBlocked(word, false)); }
  // Tells the user, in a message box, that the word was not blocked: the
  // set is full (kFull), or too many words were blocked at once from the
  // keyboard hook (kNoRoom). Not for the keyboard hook.
  static void TellNotBlocked(const Char* word, BlockedAdd why);
  // Reads the current language's blocked-words file. A missing file blocks
  // nothing. A file without the byte-order mark blocks nothing and faulty
  // lines are left out: both are told once, and the file is copied to a
  // numbered ".bak" beside it before it is first saved over. A file that
  // exists but cannot be read is left alone: the user is told and the set
  // is not saved in this session.
  void ReadBlockedWords();
  // Hands a snapshot of the set to PostFileJob for an atomic save, when it
  // changed since it was read or last saved. Also done before another
  // language's set is read and at destruction.
  void SaveBlockedWords();
  // Adds or replaces a word (folded in place in the caller's buffer unless
  // the list keeps the written case) with a frequency derived from its level
  // and the best words sharing its first three units (matched as typing
  // matches them). Returns the entry's index; -1 for a word shorter than 3 or
  // of 50 units or more, or a full list.
  int32_t AddWord(Char* word, int32_t level);
  // Many words added at once (a restore from a backup): the words that find
  // the list full between the two calls are told once, at the end, with the
  // message of a single word, instead of one message each.
  void BeginAddingMany() { CountFullRefusals(true); }
  void EndAddingMany();

 private:
  void ApplyCustomWordsFile();
  void SetDamagedCopyAside(const Char* path);
  struct ExactOrder;
  struct CaseKeyOrder;
  struct BaseFormOrder;
  template <class Order>
  void CollectMatches(const Order& order);
  template <class Order>
  int SortMatches(const Order& order, int n);
  template <class Order>
  int SelectInCollectionOrder(const Order& order, int n);
  template <class Order>
  int Match(const Order& order, Char* const* buffers, int maxCount);

  Char fileName_[kFileNameUnits] = {};
  int32_t language_ = 0;
  int32_t learnMode_ = 0;
  int32_t matchCount_ = 0;
  std::unique_ptr<int32_t[]> matchList_;
  Char pattern_[kWordSlotUnits] = {};
  // The block of matches found by the last collection and its first hit.
  int32_t blockLo_ = 0;
  int32_t blockHi_ = -1;
  int32_t hit_ = -1;
  bool applyingCustomWords_ = false;
  bool saveOnDestruction_ = true;
  bool withoutDiacritics_ = false;
  bool learnedCopyUnreadable_ = false;
  bool NoteBlockedChange(bool changed) {
    if (changed) blockedChanged_ = true;
    return changed;
  }
  bool blockedFileUnreadable_ = false;
  bool blockedChanged_ = false;
  // Shared with the save jobs: set while the file that was read must be kept
  // aside before it is first replaced; the job that kept it clears it.
  std::shared_ptr<std::atomic<bool>> blockedKeepAside_ = std::make_shared<std::atomic<bool>>(false);
  WordListStatus baseListStatus_ = WordListStatus::kLoaded;
};

// Appends "word,level" and CR LF to "custom_words.txt"; when the file has
// vanished it is created with its header first, so the next load accepts it.
void AppendCustomWord(const Char* word, int32_t level);

}  // namespace ql
