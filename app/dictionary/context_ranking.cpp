#include "dictionary/context_ranking.h"

#include <cmath>

#include "common/base_letters.h"

namespace ql {

namespace {

// Weights of the mixture that estimates how likely each candidate is. The
// frequency part always has weight 1; the pair part grows with the evidence
// (kPairEvidence pairs seen give it half of kPairWeight); the recency part
// counts when any candidate is recent.
constexpr float kPairWeight = 4.0f;
constexpr float kPairEvidence = 3.0f;
constexpr float kRecentWeight = 1.0f;
// A word used kRecentHalfLife words ago weighs half as much as the latest.
constexpr float kRecentHalfLife = 24.0f;
// Frequencies are 10 x ln(count): exp(f / 10) gives back the counts' ratio.
constexpr float kFrequencyScale = 10.0f;
// Accepting saves the missing letters and nothing more: the blank that
// Space types with the word is the one the user types anyway.
constexpr float kSavedBias = 0.0f;
// The language model's part: its probabilities of the candidates, summed,
// against the other parts'; a candidate the model does not know gets the
// probability of a rare word. Recent pairs (the previous word, then this
// one) weigh kRecentPairWeight.
constexpr float kModelWeight = 1.5f;
constexpr float kModelFrequencyWeight = 0.25f;
constexpr float kModelRecentWeight = 1.0f;
constexpr float kRecentPairWeight = 1.0f;
constexpr float kUnknownLogProb = -9.0f;

// exp(-d / kFrequencyScale) for a frequency d below the best candidate's;
// frequencies are whole numbers, so a table replaces the exponential.
constexpr int kFrequencySteps = 256;
struct FrequencyWeights {
  float weight[kFrequencySteps];
  FrequencyWeights() {
    for (int d = 0; d < kFrequencySteps; ++d) weight[d] = std::exp(-static_cast<float>(d) / kFrequencyScale);
  }
};
const FrequencyWeights g_frequencyWeights;

// Beside GetMatches' best, the words the language model expects next that
// match the typed letters (its prediction lists: up to this many).
constexpr int kModelCandidates = 2 * kModelPredictions;
constexpr int kAllCandidates = kContextCandidates + kModelCandidates;
Char g_candidateText[kAllCandidates][kWordSlotUnits];
Char* const g_candidates[kContextCandidates] = {
    g_candidateText[0], g_candidateText[1], g_candidateText[2], g_candidateText[3],
    g_candidateText[4], g_candidateText[5], g_candidateText[6], g_candidateText[7],
    g_candidateText[8], g_candidateText[9], g_candidateText[10], g_candidateText[11]};
static_assert(kContextCandidates == 12);

// Whether word begins with the typed letters as matching sees them: in any
// case, and without diacritics when withoutDiacritics.
bool BeginsWith(const Char* word, const Char* typed, bool withoutDiacritics) {
  for (; *typed != 0; ++word, ++typed) {
    if (*word == 0) return false;
    Char a = FoldChar(*word);
    Char b = FoldChar(*typed);
    if (withoutDiacritics) {
      a = FoldChar(BaseLetterOf(a));
      b = FoldChar(BaseLetterOf(b));
    }
    if (a != b) return false;
  }
  return true;
}

}  // namespace

int RecentWords::Find(uint32_t hash) const {
  for (uint32_t i = hash & (kTableSlots - 1);; i = (i + 1) & (kTableSlots - 1)) {
    if (table_[i].hash == hash) return static_cast<int>(i);
    if (table_[i].hash == 0) return -1;
  }
}

void RecentWords::Erase(int slot) {
  // Backward-shift deletion keeps every probe chain unbroken.
  uint32_t hole = static_cast<uint32_t>(slot);
  for (uint32_t j = (hole + 1) & (kTableSlots - 1); table_[j].hash != 0; j = (j + 1) & (kTableSlots - 1)) {
    const uint32_t home = table_[j].hash & (kTableSlots - 1);
    // Moves back only an entry whose home is not in (hole, j].
    const bool between = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
    if (!between) {
      table_[hole] = table_[j];
      hole = j;
    }
  }
  table_[hole] = Slot{};
}

void RecentWords::Add(uint32_t hash) {
  if (hash == 0) return;
  ++sequence_;
  if (sequence_ == 0) {  // after four billion words: start afresh
    Clear();
    sequence_ = 1;
  }
  const uint32_t pos = sequence_ % kRecentWordCount;
  const uint32_t leaving = ring_[pos];
  if (leaving != 0) {
    const int s = Find(leaving);
    // Only when that was its last use; a later one keeps it.
    if (s >= 0 && table_[s].sequence == sequence_ - kRecentWordCount) Erase(s);
  }
  ring_[pos] = hash;
  const int s = Find(hash);
  if (s >= 0) {
    before_[pos] = table_[s].sequence;
    table_[s].sequence = sequence_;
    return;
  }
  before_[pos] = 0;
  uint32_t i = hash & (kTableSlots - 1);
  while (table_[i].hash != 0) i = (i + 1) & (kTableSlots - 1);
  table_[i] = Slot{hash, sequence_};
}

void RecentWords::TakeBack(uint32_t hash) {
  const uint32_t pos = sequence_ % kRecentWordCount;
  if (hash == 0 || sequence_ == 0 || ring_[pos] != hash) return;
  ring_[pos] = 0;
  const int s = Find(hash);
  if (s < 0 || table_[s].sequence != sequence_) return;
  const uint32_t earlier = before_[pos];
  if (earlier != 0 && sequence_ - earlier < kRecentWordCount) {
    table_[s].sequence = earlier;
  } else {
    Erase(s);
  }
}

int32_t RecentWords::Age(uint32_t hash) const {
  if (hash == 0) return -1;
  const int s = Find(hash);
  return s < 0 ? -1 : static_cast<int32_t>(sequence_ - table_[s].sequence);
}

void NoteRecentWord(WordContext& context, uint32_t previous, uint32_t word) {
  context.recent.Add(word);
  if (previous != 0 && word != 0) context.recentPairs.Add(RecentPairHash(previous, word));
}

void RecentWords::Clear() {
  for (Slot& s : table_) s = Slot{};
  for (uint32_t& r : ring_) r = 0;
  for (uint32_t& b : before_) b = 0;
  sequence_ = 0;
}

int RankByContext(FreqDictionary& dictionary, const ContextTable* pairs, const WordContext& context,
                  Char* const* slots, int maxCount, const LanguageModel* model) {
  int n = dictionary.GetMatches(g_candidates, kContextCandidates);
  if (n <= 0) return 0;
  const Char* pattern = dictionary.MatchingPattern();
  const int32_t prefix = StrLen(pattern);
  const bool withModel = model != nullptr && model->IsLoaded();
  const bool withPairs = !withModel && pairs != nullptr && pairs->IsLoaded() && context.previous != 0;
  const ContextTable::Range following = withPairs ? pairs->Following(context.previous) : ContextTable::Range{};
  const LanguageModel::Context modelContext =
      withModel ? model->ContextOf(context.previous2, context.previous) : LanguageModel::Context{};
  // The model's likeliest next words that match and are words of the list
  // (not blocked) join GetMatches' candidates, with their list frequencies.
  int32_t extraFrequency[kModelCandidates];
  int matched = n;
  if (withModel && modelContext.previous >= 0 && n == kContextCandidates) {
    int32_t ids[kModelCandidates];
    const int m = model->Candidates(modelContext, ids);
    const bool withoutDiacritics = dictionary.MatchWithoutDiacritics();
    for (int j = 0; j < m; ++j) {
      const Char* text = model->Words().Text(ids[j]);
      if (!BeginsWith(text, pattern, withoutDiacritics)) continue;
      const int32_t at = dictionary.Search(text);
      if (at < 0 || dictionary.IsBlockedAt(at)) continue;
      const Char* word = dictionary.WordAt(at);
      bool known = false;
      for (int i = 0; i < n && !known; ++i) known = StrEqual(g_candidateText[i], word);
      if (known) continue;
      extraFrequency[n - matched] = dictionary.FrequencyAt(at);
      StrCopy(g_candidateText[n++], kWordSlotUnits, word);
    }
  }

  float frequency[kAllCandidates];
  float evidence[kAllCandidates];  // pair counts, or the model's probabilities
  float recency[kAllCandidates];
  float recentPair[kAllCandidates];
  int index[kAllCandidates];  // the candidates kept, by their position
  float frequencySum = 0;
  float evidenceSum = 0;
  float recencySum = 0;
  float recentPairSum = 0;
  const int32_t best = dictionary.MatchFrequency(0);
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    if (StrEqual(g_candidateText[i], pattern)) continue;  // saves nothing
    const uint32_t hash = WordHash(g_candidateText[i]);
    // Relative to the best, so that the weight stays within range whatever
    // learning has done to the frequencies; 64 bits, as they may be extreme.
    const int64_t below =
        static_cast<int64_t>(best) - (i < matched ? dictionary.MatchFrequency(i) : extraFrequency[i - matched]);
    const int k = kept++;
    index[k] = i;
    frequency[k] = below <= 0 ? 1.0f : (below < kFrequencySteps ? g_frequencyWeights.weight[below] : 0.0f);
    if (withModel) {
      const int32_t id = model->Words().Find(hash);
      evidence[k] = std::exp2(3.3219281f * (id >= 0 ? model->LogProb(modelContext, id) : kUnknownLogProb));
    } else {
      evidence[k] = static_cast<float>(withPairs ? pairs->CountIn(following, hash) : 0);
    }
    const int32_t age = context.recent.Age(hash);
    recency[k] = age < 0 ? 0.0f : kRecentHalfLife / (kRecentHalfLife + static_cast<float>(age));
    const int32_t pairAge = context.previous != 0 ? context.recentPairs.Age(RecentPairHash(context.previous, hash)) : -1;
    recentPair[k] = pairAge < 0 ? 0.0f : kRecentHalfLife / (kRecentHalfLife + static_cast<float>(pairAge));
    frequencySum += frequency[k];
    evidenceSum += evidence[k];
    recencySum += recency[k];
    recentPairSum += recentPair[k];
  }
  n = kept;
  float evidenceWeight = 0;
  float frequencyWeight = 1.0f;
  float recentWeight = recencySum > 0 ? kRecentWeight : 0.0f;
  if (withModel) {
    evidenceWeight = evidenceSum > 0 ? kModelWeight : 0.0f;
    frequencyWeight = kModelFrequencyWeight;
    if (recencySum > 0) recentWeight = kModelRecentWeight;
  } else if (evidenceSum > 0) {
    evidenceWeight = kPairWeight * evidenceSum / (evidenceSum + kPairEvidence);
  }
  const float pairWeight = recentPairSum > 0 ? kRecentPairWeight : 0.0f;

  float score[kAllCandidates];
  int order[kAllCandidates];
  for (int k = 0; k < n; ++k) {
    float likely = frequencySum > 0 ? frequencyWeight * frequency[k] / frequencySum : 0.0f;
    if (evidenceWeight > 0) likely += evidenceWeight * evidence[k] / evidenceSum;
    if (recentWeight > 0) likely += recentWeight * recency[k] / recencySum;
    if (pairWeight > 0) likely += pairWeight * recentPair[k] / recentPairSum;
    const Char* word = g_candidateText[index[k]];
    const int32_t missing = StrLen(word) - prefix;
    // A typed letter the word has in another case or with a diacritic: one
    // key more that accepting saves.
    int32_t mended = 0;
    for (int32_t j = 0; j < prefix && word[j] != 0 && mended == 0; ++j) mended = word[j] != pattern[j] ? 1 : 0;
    score[k] = likely * (static_cast<float>((missing > 0 ? missing : 0) + mended) + kSavedBias);
    // Insertion by score; equal scores stay in GetMatches' order.
    int pos = k;
    while (pos > 0 && score[order[pos - 1]] < score[k]) {
      order[pos] = order[pos - 1];
      --pos;
    }
    order[pos] = k;
  }
  const int out = n < maxCount ? n : (maxCount < 0 ? 0 : maxCount);
  for (int i = 0; i < out; ++i) StrCopy(slots[i], kWordSlotUnits, g_candidateText[index[order[i]]]);
  return out;
}

}  // namespace ql
