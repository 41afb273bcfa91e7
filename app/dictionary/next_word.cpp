#include "dictionary/next_word.h"

#include <cmath>

namespace ql {

namespace {

// Too little evidence: a previous word seen fewer times than this before
// others in the corpus, or a best guess with less than this share of them.
constexpr int32_t kMinFollowing = 4;
constexpr float kMinShare = 0.05f;
// A recently used word weighs as much again as its share when it was the
// latest, half that kRecentHalfLife words ago.
constexpr float kRecentBoost = 1.0f;
constexpr float kRecentHalfLife = 24.0f;
constexpr float kPairBoost = 0.3f;

}  // namespace

int PredictNextWordsFrom(FreqDictionary& dictionary, const ContextTable* pairs, const WordContext& context,
                         Char* const* slots, int maxCount) {
  if (maxCount <= 0 || context.previous == 0 || pairs == nullptr || !pairs->IsLoaded()) return 0;
  const ContextTable::Range range = pairs->Following(context.previous);
  int32_t total = 0;
  for (int32_t i = range.begin; i < range.end; ++i) total += pairs->CountAt(i);
  if (total < kMinFollowing) return 0;

  // The most frequent followers with a text, best first.
  int32_t best[kNextWordCandidates];
  float score[kNextWordCandidates];
  int n = 0;
  const WordTexts& words = pairs->Words();
  for (int32_t i = range.begin; i < range.end; ++i) {
    float s = static_cast<float>(pairs->CountAt(i)) / static_cast<float>(total);
    if (s < kMinShare) continue;  // at most 1 / kMinShare pass
    const int32_t id = words.Find(pairs->NextHashAt(i));
    if (id < 0) continue;
    const int32_t age = context.recent.Age(pairs->NextHashAt(i));
    if (age >= 0) s *= 1.0f + kRecentBoost * kRecentHalfLife / (kRecentHalfLife + static_cast<float>(age));
    if (n == kNextWordCandidates && s <= score[n - 1]) continue;
    int pos = n < kNextWordCandidates ? n++ : n - 1;
    while (pos > 0 && score[pos - 1] < s) {
      score[pos] = score[pos - 1];
      best[pos] = best[pos - 1];
      --pos;
    }
    score[pos] = s;
    best[pos] = id;
  }
  int out = 0;
  for (int i = 0; i < n && out < maxCount; ++i) {
    const int32_t at = dictionary.Search(words.Text(best[i]));
    if (at < 0 || dictionary.IsBlockedAt(at)) continue;  // not a word of the list, or never suggested
    StrCopy(slots[out++], kNextWordSlotUnits, dictionary.WordAt(at));
  }
  return out;
}

int PredictNextWordsByModel(FreqDictionary& dictionary, const LanguageModel& model, const WordContext& context,
                            Char* const* slots, int maxCount) {
  if (maxCount <= 0 || context.previous == 0 || !model.IsLoaded()) return 0;
  const LanguageModel::Context c = model.ContextOf(context.previous2, context.previous);
  int32_t ids[2 * kModelPredictions];
  const int n = model.Candidates(c, ids);
  float score[2 * kModelPredictions];
  int order[2 * kModelPredictions];
  float best = 0;
  for (int i = 0; i < n; ++i) {
    float p = std::exp2(3.3219281f * model.LogProb(c, ids[i]));
    if (p > best) best = p;
    const uint32_t hash = model.Words().Hash(ids[i]);
    const int32_t age = context.recent.Age(hash);
    if (age >= 0) p *= 1.0f + kRecentBoost * kRecentHalfLife / (kRecentHalfLife + static_cast<float>(age));
    // The very pair used lately: as likely again as the best guess.
    const int32_t pairAge = context.recentPairs.Age(RecentPairHash(context.previous, hash));
    if (pairAge >= 0) p += kPairBoost * kRecentHalfLife / (kRecentHalfLife + static_cast<float>(pairAge));
    score[i] = p;
    int pos = i;
    while (pos > 0 && score[order[pos - 1]] < p) {
      order[pos] = order[pos - 1];
      --pos;
    }
    order[pos] = i;
  }
  if (n == 0 || (best < kMinPrediction && score[order[0]] < kMinPrediction)) return 0;
  int out = 0;
  for (int i = 0; i < n && out < maxCount; ++i) {
    const int32_t at = dictionary.Search(model.Words().Text(ids[order[i]]));
    if (at < 0 || dictionary.IsBlockedAt(at)) continue;  // not a word of the list, or never suggested
    StrCopy(slots[out++], kNextWordSlotUnits, dictionary.WordAt(at));
  }
  return out;
}

int PredictNextWords(FreqDictionary& dictionary, const WordContext& context, Char* const* slots, int maxCount) {
  const LanguageModel* model = ModelFor(dictionary.GetLanguage());
  if (model != nullptr) return PredictNextWordsByModel(dictionary, *model, context, slots, maxCount);
  return PredictNextWordsFrom(dictionary, WordPairsFor(dictionary.GetLanguage()), context, slots, maxCount);
}

}  // namespace ql
