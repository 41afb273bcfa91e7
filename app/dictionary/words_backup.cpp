/*
 * Turns the user's words into one text file and merges such a file back. For a backup, SnapshotOf
 * copies the live dictionary, CollectWordsBackup joins that copy with the files of the other
 * languages, and WriteWordsBackupFile stores the formatted text. A restore runs RestoreWordsFiles
 * first, which parses the whole backup before it writes anything, updates the files and collects
 * what the loaded dictionary still lacks; ApplyRestoreToDictionary then puts that rest into
 * memory. Learned words are taken from memory only while learn mode is on, blocked words of the
 * current language whether it is on or not.
 */
#include "dictionary/words_backup.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/file_io.h"
#include "common/platform.h"
#include "common/utf.h"

namespace ql {

namespace {

constexpr int kPathUnits = kPathCapacity + 32;
constexpr char kHeader[] = "Quillo words backup 1";
// A backup lists the languages in this order. Zero must stay out of the list, because
// LanguageOfCode returns it for an unknown code.
constexpr int32_t kLanguages[] = {9, 24, 7, 12, 16};

std::u16string InFolder(const std::u16string& name) {
  Char folder[kPathUnits];
  ProgramFolder(folder, kPathCapacity);
  return std::u16string(folder) + name;
}

// The lines of the program folder's custom_words.txt; none when it is
// missing or cannot be read.
std::vector<CustomWordLine> CustomWordLines() {
  std::vector<uint8_t> bytes;
  FileHandle file = Os().OpenFile(InFolder(u"custom_words.txt").c_str(), FileMode::kRead);
  if (file != nullptr) {
    uint8_t block[65536];
    for (size_t got; (got = Os().ReadFile(file, block, sizeof block)) > 0;) bytes.insert(bytes.end(), block, block + got);
    Os().CloseFile(file);
  }
  std::vector<CustomWordLine> lines;
  ParseCustomWords(bytes, &lines);
  return lines;
}

std::u16string Code(int32_t language) { return LanguageCode(language); }

int32_t LanguageOfCode(const std::string& code) {
  for (int32_t l : kLanguages) {
    if (ToUtf8(LanguageCode(l)) == code) return l;
  }
  return 0;
}

// A word that can stand in a list: 1 to 49 units, no control character.
bool SoundBackupWord(const std::u16string& w) {
  // The size test leaves room for the terminator, so the StrCopy calls into kWordSlotUnits buffers
  // further down copy the word whole.
  if (w.empty() || w.size() >= static_cast<size_t>(kWordSlotUnits)) return false;
  for (Char c : w) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool ParseNumber(const std::string& s, int32_t* out) {
  // Eleven characters are enough for -2147483648 and keep v far inside 64 bits; the range test
  // below then refuses values such as 2147483648, which has only ten characters.
  if (s.empty() || s.size() > 11) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  if (s[0] == '-') v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t tab = line.find('\t', from);
    // Empty fields are kept and even an empty line gives one field, so f[0] exists for the parser
    // and a trailing tab changes the field count.
    out.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos) break;
    from = tab + 1;
  }
  return out;
}

bool ReadBounded(const Char* path, size_t limit, std::string* out, bool* tooLarge) {
  *tooLarge = false;
  out->clear();
  FileHandle file = Os().OpenFile(path, FileMode::kRead);
  if (file == nullptr) return false;
  char block[65536];
  for (;;) {
    const size_t got = Os().ReadFile(file, block, sizeof block);
    if (got == 0) break;
    if (out->size() + got > limit) {
      *tooLarge = true;
      out->clear();
      break;
    }
    out->append(block, got);
  }
  Os().CloseFile(file);
  return !*tooLarge;
}

// The learned changes of one language: its learned list against its base.
// Custom words are left out: their frequency comes from their level.
void AddLearned(int32_t language, const std::vector<ListedWord>& learned, const std::vector<ListedWord>& base,
                const std::set<std::u16string>& custom, WordsBackup* out) {
  std::map<std::u16string, int32_t> baseFreq;
  for (const ListedWord& w : base) baseFreq[w.text] = w.frequency;
  for (const ListedWord& w : learned) {
    if (custom.count(w.text) != 0) continue;
    const auto it = baseFreq.find(w.text);
    // Only differences are recorded, and with the full frequency, not the change: with 120 in the
    // base, a learned 120 is skipped and a learned 125 is stored as 125. A word missing from the
    // base is recorded too.
    if (it != baseFreq.end() && it->second == w.frequency) continue;
    out->learned.push_back({language, w.text, w.frequency});
  }
}

}  // namespace

std::string FormatWordsBackup(const WordsBackup& backup) {
  std::string text = std::string(kHeader) + "\n# learned<TAB>language<TAB>word<TAB>frequency\n"
                     "# blocked<TAB>language<TAB>word\n# custom<TAB>word<TAB>level\n";
  for (const auto& l : backup.learned) {
    text += "learned\t" + ToUtf8(Code(l.language)) + "\t" + ToUtf8(l.word) + "\t" + std::to_string(l.frequency) + "\n";
  }
  for (const auto& b : backup.blocked) text += "blocked\t" + ToUtf8(Code(b.language)) + "\t" + ToUtf8(b.word) + "\n";
  for (const auto& c : backup.custom) text += "custom\t" + ToUtf8(c.word) + "\t" + std::to_string(c.level) + "\n";
  return text;
}

BackupReadResult ParseWordsBackup(const std::string& text, WordsBackup* out) {
  *out = WordsBackup{};
  WordsBackup read;
  BackupReadResult result;
  size_t at = 0;
  int32_t line = 0;
  auto bad = [&result, &line] {
    result.status = BackupReadResult::Status::kBadLine;
    result.badLine = line;
    return result;
  };
  // A UTF-8 byte order mark, which some Windows editors put first, would otherwise make the header
  // comparison fail.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) at = 3;
  bool header = false;
  while (at < text.size()) {
    // Comment and empty lines are counted as well, so badLine is the number a text editor shows.
    ++line;
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(at, end - at);
    at = end + 1;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (!header) {
      if (l != kHeader) return bad();
      header = true;
      continue;
    }
    if (l.empty() || l[0] == '#') continue;
    const std::vector<std::string> f = Fields(l);
    std::u16string word;
    int32_t number = 0;
    if (f[0] == "learned" && f.size() == 4) {
      const int32_t language = LanguageOfCode(f[1]);
      if (language == 0 || !Utf8ToUtf16(f[2], &word) || !SoundBackupWord(word) || !ParseNumber(f[3], &number)) {
        return bad();
      }
      read.learned.push_back({language, word, number});
    } else if (f[0] == "blocked" && f.size() == 3) {
      const int32_t language = LanguageOfCode(f[1]);
      if (language == 0 || !Utf8ToUtf16(f[2], &word) || !SoundBackupWord(word) || word[0] == u';') return bad();
      read.blocked.push_back({language, word});
    } else if (f[0] == "custom" && f.size() == 3) {
      if (!Utf8ToUtf16(f[1], &word) || !SoundBackupWord(word) || word.find(u',') != std::u16string::npos ||
          word[0] == u';' || !ParseNumber(f[2], &number) || number < 1 || number > 3) {
        return bad();
      }
      read.custom.push_back({word, number});
    } else {
      return bad();
    }
  }
  // Reached without a header only when the text is empty or just a byte order mark, since any
  // first line either matches or has already returned; line is still 0 then, so it is set to 1.
  if (!header) {
    line = 1;
    return bad();
  }
  *out = std::move(read);
  return result;
}

BackupReadResult ReadWordsBackupFile(const Char* path, WordsBackup* out) {
  *out = WordsBackup{};
  std::string text;
  bool tooLarge = false;
  BackupReadResult result;
  if (!ReadBounded(path, kBackupReadLimit, &text, &tooLarge)) {
    result.status = tooLarge ? BackupReadResult::Status::kTooLarge : BackupReadResult::Status::kUnreadable;
    return result;
  }
  return ParseWordsBackup(text, out);
}

DictionarySnapshot SnapshotOf(const FreqDictionary& d) {
  DictionarySnapshot s;
  s.language = d.GetLanguage();
  s.learnMode = d.LearnMode();
  s.words = DictionaryWords(d);
  for (int32_t i = 0; i < d.Blocked().Count(); ++i) s.blocked.emplace_back(d.Blocked().WordAt(i));
  return s;
}

WordsBackup CollectWordsBackup(const DictionarySnapshot& now) {
  WordsBackup backup;
  const std::vector<CustomWordLine> lines = CustomWordLines();
  std::set<std::u16string> custom;
  for (const CustomWordLine& l : lines) {
    // The first line of a repeated custom word gives its level; the set also tells AddLearned
    // which words to leave out.
    if (custom.insert(l.word).second) backup.custom.push_back({l.word, l.level});
  }
  for (int32_t language : kLanguages) {
    std::vector<ListedWord> base;
    if (!ReadListedWords(InFolder(Code(language) + u".bin").c_str(), &base)) continue;  // not present
    std::vector<ListedWord> learned;
    // Without learn mode the list in memory is not used even for the current language: its learned
    // copy is read from disk, as for the others.
    if (language == now.language && now.learnMode) {
      learned = now.words;
    } else {
      ReadListedWords(InFolder(Code(language) + u"_cst.bin").c_str(), &learned);
    }
    AddLearned(language, learned, base, custom, &backup);
    if (language == now.language) {
      for (const std::u16string& w : now.blocked) backup.blocked.push_back({language, w});
    } else {
      BlockedWords set;
      ReadBlockedFile(InFolder(BlockedFileName(language)).c_str(), &set);
      for (int32_t i = 0; i < set.Count(); ++i) backup.blocked.push_back({language, set.WordAt(i)});
    }
  }
  return backup;
}

bool WriteWordsBackupFile(const Char* path, const WordsBackup& backup) {
  const std::string text = FormatWordsBackup(backup);
  AtomicFileWriter writer(path);
  if (!writer.IsOpen()) return false;
  writer.Write(text.data(), text.size());
  return writer.Commit();
}

RestoreOutcome RestoreWordsFiles(const Char* backupPath, const DictionarySnapshot& now) {
  RestoreOutcome outcome;
  WordsBackup backup;
  outcome.read = ReadWordsBackupFile(backupPath, &backup);
  if (outcome.read.status != BackupReadResult::Status::kRead) return outcome;
  for (int32_t language : kLanguages) {
    const bool inMemory = language == now.language && now.learnMode;
    // Learned words: the higher frequency wins.
    std::vector<ListedWord> list;
    const std::u16string learnedPath = InFolder(Code(language) + u"_cst.bin");
    // A learned copy that is there but cannot be read now (held by another
    // program, damaged) is the user's and stays as it is: its learned words
    // are not restored.
    bool learnedKept = false;
    if (inMemory) {
      list = now.words;
    } else if (!ReadListedWords(learnedPath.c_str(), &list)) {
      learnedKept = FileMayExist(learnedPath.c_str());
      // With no learned copy on disk the merge starts from the base list, so the copy written
      // below holds the base words as well as the restored ones.
      if (!learnedKept) ReadListedWords(InFolder(Code(language) + u".bin").c_str(), &list);
    }
    std::map<std::u16string, size_t> at;
    // These positions hold only until the sort below, so the lookups have to come before it.
    for (size_t i = 0; i < list.size(); ++i) at[list[i].text] = i;
    bool listChanged = false;
    for (const auto& l : backup.learned) {
      if (l.language != language || learnedKept) continue;
      const auto it = at.find(l.word);
      // With 40 in the list, a backup value of 55 goes in, while 40 or 30 is passed over.
      if (it != at.end() && list[it->second].frequency >= l.frequency) continue;
      ++outcome.changed;
      // For a list held in memory the change travels in dictionaryPart instead; listChanged stays
      // false, so no learned file is written here for that language.
      if (inMemory) {
        outcome.dictionaryPart.learned.push_back(l);
        continue;
      }
      listChanged = true;
      if (it != at.end()) {
        list[it->second].frequency = l.frequency;
      } else {
        at[l.word] = list.size();
        list.push_back({l.word, l.frequency});
      }
    }
    if (listChanged) {
      std::sort(list.begin(), list.end(), [](const ListedWord& a, const ListedWord& b) { return a.text < b.text; });
      WriteListedWords(learnedPath.c_str(), list);
    }
    // Blocked words are added.
    BlockedWords set;
    const std::u16string blockedPath = InFolder(BlockedFileName(language));
    // The same for a blocked list that is there but not read whole.
    bool blockedKept = false;
    if (language != now.language) {
      const BlockedFileResult read = ReadBlockedFile(blockedPath.c_str(), &set);
      // Rewriting the file from a partly read set would drop the lines that were not taken in, so
      // one faulty line is enough to leave it alone.
      blockedKept = read.state == BlockedFileResult::State::kUnreadable ||
                    read.state == BlockedFileResult::State::kNotUnicode || read.faultyLines > 0 || read.truncated;
    }
    std::set<std::u16string> blocked(now.blocked.begin(), now.blocked.end());
    bool setChanged = false;
    for (const auto& b : backup.blocked) {
      if (b.language != language || blockedKept) continue;
      if (language == now.language) {
        // This also drops a word the backup lists twice. The current language's blocked file is
        // not written here; ApplyRestoreToDictionary saves it once Block has taken the words.
        if (!blocked.insert(b.word).second) continue;
        outcome.dictionaryPart.blocked.push_back(b);
        ++outcome.changed;
      } else if (set.Add(b.word.c_str())) {
        setChanged = true;
        ++outcome.changed;
      }
    }
    if (setChanged) WriteBlockedFile(blockedPath.c_str(), set.Words());
  }
  // Custom words are added to the file, and to the list in memory.
  const std::vector<CustomWordLine> lines = CustomWordLines();
  std::set<std::u16string> have;
  for (const CustomWordLine& l : lines) have.insert(l.word);
  for (const auto& c : backup.custom) {
    Char folded[kWordSlotUnits];
    StrCopy(folded, kWordSlotUnits, c.word.c_str());
    // Only the lookup key is folded, so Word and word in a backup count as one, while the word
    // goes on as the backup spells it. A word already present keeps its level; the backup's level
    // is not compared.
    FoldInPlace(folded);
    if (!have.insert(folded).second) continue;
    AppendCustomWord(c.word.c_str(), c.level);
    outcome.dictionaryPart.custom.push_back(c);
    ++outcome.changed;
  }
  return outcome;
}

void ApplyRestoreToDictionary(FreqDictionary& d, const RestoreOutcome& outcome) {
  d.BeginAddingMany();
  for (const auto& l : outcome.dictionaryPart.learned) {
    Char word[kWordSlotUnits];
    StrCopy(word, kWordSlotUnits, l.word.c_str());
    const bool present = d.Search(word) >= 0;
    const int32_t now = present ? d.GetFrequency(word) : 0;
    // InsertWord is given the difference to the present frequency: a backup value of 55 over 40
    // passes 15, and a word not found counts from 0 and passes 55.
    d.InsertWord(word, l.frequency - now);
  }
  bool blocked = false;
  bool toldFull = false;
  for (const auto& b : outcome.dictionaryPart.blocked) {
    if (d.Block(b.word.c_str())) {
      // A refusal is reported only if the list is full and the word is not in it already, and
      // toldFull keeps it to one message however many words are left over.
      blocked = true;
    } else if (!toldFull && d.Blocked().Full() && !d.IsBlocked(b.word.c_str())) {
      FreqDictionary::TellNotBlocked(b.word.c_str(), BlockedAdd::kFull);
      toldFull = true;
    }
  }
  if (blocked) d.SaveBlockedWords();
  for (const auto& c : outcome.dictionaryPart.custom) {
    Char word[kWordSlotUnits];
    StrCopy(word, kWordSlotUnits, c.word.c_str());
    // RestoreWordsFiles has already appended these words to custom_words.txt; this brings the list
    // in memory into line.
    d.AddWord(word, c.level);
  }
  d.EndAddingMany();
}

}  // namespace ql
