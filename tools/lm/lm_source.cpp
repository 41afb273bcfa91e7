#include "lm_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "common/text.h"
#include "common/utf.h"
#include "dictionary/base_dictionary.h"
#include "dictionary/context_table.h"
#include "dictionary/language_model.h"

namespace ql::tools {

namespace {

struct Bigram {
  uint32_t w1, w2;  // ids
  double p, bo;     // log10
  bool kept = true;
};
struct Trigram {
  uint32_t w1, w2, w3;
  double p;
  bool kept = true;
};

bool Fail(std::string* error, size_t line, const std::string& what) {
  *error = "line " + std::to_string(line) + ": " + what;
  return false;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// 256 levels, each the mean of an equal share of the sorted values.
struct Codebook {
  float level[256] = {};
  std::vector<float> sorted;
  explicit Codebook(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    if (values.empty()) return;
    const size_t n = values.size();
    for (int k = 0; k < 256; ++k) {
      const size_t lo = n * static_cast<size_t>(k) / 256;
      size_t hi = n * static_cast<size_t>(k + 1) / 256;
      if (hi <= lo) hi = std::min(n, lo + 1);
      double sum = 0;
      for (size_t i = lo; i < hi; ++i) sum += values[i];
      level[k] = static_cast<float>(sum / static_cast<double>(hi - lo));
      if (k > 0 && level[k] < level[k - 1]) level[k] = level[k - 1];
    }
  }
  uint8_t Code(double v) const {
    // The nearest level (levels ascend).
    int lo = 0;
    int hi = 255;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (level[mid] < v) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    if (lo > 0 && std::fabs(level[lo - 1] - v) <= std::fabs(level[lo] - v)) --lo;
    return static_cast<uint8_t>(lo);
  }
};

class Model {
 public:
  bool Parse(std::string_view arpa, std::string* error);
  void Prune(double threshold, ModelReport* report);
  std::vector<uint8_t> Write(ModelReport* report);

 private:
  double Uni(uint32_t w) const { return uniP_[w]; }
  // log10 P(w2 | w1) with backoff.
  double Bi(uint32_t w1, uint32_t w2) const {
    const auto it = bigramAt_.find(Key2(w1, w2));
    if (it != bigramAt_.end() && bigrams_[it->second].kept) return bigrams_[it->second].p;
    return uniBo_[w1] + uniP_[w2];
  }
  static uint64_t Key2(uint64_t a, uint64_t b) { return (a << 32) | b; }
  // Rescales the backoff weight bo (log10) of a context whose explicit
  // followers' probabilities summed to (numBefore, denBefore) before and
  // (numAfter, denAfter) after, as 1 - their sum and 1 - the sum of the
  // lower order's.
  static double Rescaled(double bo, double numBefore, double denBefore, double numAfter, double denAfter) {
    constexpr double kTiny = 1e-9;
    numBefore = std::max(numBefore, kTiny);
    denBefore = std::max(denBefore, kTiny);
    numAfter = std::max(numAfter, kTiny);
    denAfter = std::max(denAfter, kTiny);
    return bo + std::log10(numAfter / denAfter) - std::log10(numBefore / denBefore);
  }

  std::vector<std::u16string> text_;
  std::vector<double> uniP_, uniBo_;
  std::vector<Bigram> bigrams_;
  std::vector<Trigram> trigrams_;
  std::unordered_map<uint64_t, size_t> bigramAt_;
};

bool Model::Parse(std::string_view arpa, std::string* error) {
  std::unordered_map<std::string, uint32_t> ids;
  std::vector<std::string> names;
  int section = 0;
  size_t lineNo = 0;
  size_t at = 0;
  bool ended = false;
  std::vector<std::string_view> fields;
  while (at < arpa.size() && !ended) {
    size_t end = arpa.find('\n', at);
    if (end == std::string_view::npos) end = arpa.size();
    std::string_view line = arpa.substr(at, end - at);
    at = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line[0] == '\\') {
      if (line == "\\data\\") {
        section = 0;
      } else if (line == "\\1-grams:") {
        section = 1;
      } else if (line == "\\2-grams:") {
        section = 2;
      } else if (line == "\\3-grams:") {
        section = 3;
      } else if (line == "\\end\\") {
        ended = true;
      } else {
        return Fail(error, lineNo, "unknown section " + std::string(line));
      }
      continue;
    }
    if (section == 0) continue;  // the counts: the sections tell
    fields.clear();
    size_t f = 0;
    while (f <= line.size()) {
      size_t g = line.find_first_of("\t ", f);
      if (g == std::string_view::npos) g = line.size();
      if (g > f) fields.push_back(line.substr(f, g - f));
      f = g + 1;
    }
    const size_t n = static_cast<size_t>(section);
    if (fields.size() != n + 1 && fields.size() != n + 2) return Fail(error, lineNo, "not an n-gram line");
    char* stop = nullptr;
    const std::string pText(fields[0]);
    const double p = std::strtod(pText.c_str(), &stop);
    if (*stop != 0 || !std::isfinite(p) || p > 0) return Fail(error, lineNo, "bad probability");
    double bo = 0;
    if (fields.size() == n + 2) {
      const std::string boText(fields[n + 1]);
      bo = std::strtod(boText.c_str(), &stop);
      if (*stop != 0 || !std::isfinite(bo)) return Fail(error, lineNo, "bad backoff weight");
    }
    uint32_t w[3] = {0, 0, 0};
    bool skip = false;
    for (size_t i = 0; i < n; ++i) {
      const std::string word(fields[1 + i]);
      if (section == 1) {
        if (ids.count(word) != 0) return Fail(error, lineNo, "a word twice");
        std::u16string u;
        if (!Utf8ToUtf16(word, &u)) return Fail(error, lineNo, "not UTF-8");
        for (Char& c : u) c = FoldChar(c);
        const bool usable = word != "<s>" && word != "</s>" && u.size() < static_cast<size_t>(kWordSlotUnits);
        ids.emplace(word, usable ? static_cast<uint32_t>(text_.size()) : UINT32_MAX);
        if (usable) {
          text_.push_back(u);
          uniP_.push_back(std::max(p, -99.0));
          uniBo_.push_back(bo);
        }
        skip = true;
        break;
      }
      const auto it = ids.find(word);
      if (it == ids.end()) return Fail(error, lineNo, "a word not among the 1-grams");
      if (it->second == UINT32_MAX) skip = true;
      w[i] = it->second;
    }
    if (skip) continue;
    if (section == 2) {
      bigramAt_.emplace(Key2(w[0], w[1]), bigrams_.size());
      bigrams_.push_back({w[0], w[1], p, bo});
    } else {
      trigrams_.push_back({w[0], w[1], w[2], p});
    }
  }
  if (!ended) return Fail(error, lineNo, "no \\end\\");
  if (text_.empty()) return Fail(error, lineNo, "no words");
  if (text_.size() > kModelMaxWords) return Fail(error, lineNo, "too many words");
  // A trigram needs its context among the bigrams.
  for (const Trigram& t : trigrams_) {
    if (bigramAt_.count(Key2(t.w1, t.w2)) == 0) return Fail(error, lineNo, "a trigram without its bigram context");
  }
  return true;
}

void Model::Prune(double threshold, ModelReport* report) {
  if (threshold <= 0) return;
  constexpr double kLn10 = 2.302585092994046;
  // Trigrams, grouped by context.
  std::sort(trigrams_.begin(), trigrams_.end(), [](const Trigram& a, const Trigram& b) {
    return std::tie(a.w1, a.w2, a.w3) < std::tie(b.w1, b.w2, b.w3);
  });
  for (size_t lo = 0; lo < trigrams_.size();) {
    size_t hi = lo;
    while (hi < trigrams_.size() && trigrams_[hi].w1 == trigrams_[lo].w1 && trigrams_[hi].w2 == trigrams_[lo].w2) ++hi;
    Bigram& context = bigrams_[bigramAt_.at(Key2(trigrams_[lo].w1, trigrams_[lo].w2))];
    double sumP = 0;
    double sumQ = 0;
    std::vector<double> q(hi - lo);
    for (size_t i = lo; i < hi; ++i) {
      q[i - lo] = Bi(trigrams_[i].w2, trigrams_[i].w3);
      sumP += std::pow(10.0, trigrams_[i].p);
      sumQ += std::pow(10.0, q[i - lo]);
    }
    const double num = 1 - sumP;
    const double den = 1 - sumQ;
    const double ph = std::pow(10.0, Uni(context.w1) + context.p);  // P(w1 w2)
    double keptP = 0;
    double keptQ = 0;
    for (size_t i = lo; i < hi; ++i) {
      const double p = std::pow(10.0, trigrams_[i].p);
      const double ql = std::pow(10.0, q[i - lo]);
      const double bo2 = Rescaled(context.bo, num, den, num + p, den + ql);
      // The rise in relative entropy (nats) when this trigram alone goes.
      const double mass = std::pow(10.0, context.bo) * std::max(den, 0.0);
      const double delta = -ph * (p * ((bo2 + q[i - lo]) - trigrams_[i].p) * kLn10 + mass * (bo2 - context.bo) * kLn10);
      if (delta < threshold) {
        trigrams_[i].kept = false;
        ++report->prunedTrigrams;
      } else {
        keptP += p;
        keptQ += ql;
      }
    }
    context.bo = Rescaled(context.bo, num, den, 1 - keptP, 1 - keptQ);
    lo = hi;
  }
  // Bigrams that no kept trigram extends, grouped by their first word.
  std::vector<bool> extended(bigrams_.size(), false);
  for (const Trigram& t : trigrams_) {
    if (t.kept) extended[bigramAt_.at(Key2(t.w1, t.w2))] = true;
  }
  std::vector<std::vector<size_t>> byFirst(text_.size());
  for (size_t i = 0; i < bigrams_.size(); ++i) byFirst[bigrams_[i].w1].push_back(i);
  for (uint32_t w1 = 0; w1 < text_.size(); ++w1) {
    const std::vector<size_t>& list = byFirst[w1];
    if (list.empty()) continue;
    double sumP = 0;
    double sumQ = 0;
    for (size_t i : list) {
      sumP += std::pow(10.0, bigrams_[i].p);
      sumQ += std::pow(10.0, Uni(bigrams_[i].w2));
    }
    const double num = 1 - sumP;
    const double den = 1 - sumQ;
    const double ph = std::pow(10.0, Uni(w1));
    double keptP = 0;
    double keptQ = 0;
    for (size_t i : list) {
      const double p = std::pow(10.0, bigrams_[i].p);
      const double ql = std::pow(10.0, Uni(bigrams_[i].w2));
      bool prune = false;
      if (!extended[i]) {
        const double bo2 = Rescaled(uniBo_[w1], num, den, num + p, den + ql);
        const double mass = std::pow(10.0, uniBo_[w1]) * std::max(den, 0.0);
        const double delta =
            -ph * (p * ((bo2 + Uni(bigrams_[i].w2)) - bigrams_[i].p) * kLn10 + mass * (bo2 - uniBo_[w1]) * kLn10);
        prune = delta < threshold;
      }
      if (prune) {
        bigrams_[i].kept = false;
        ++report->prunedBigrams;
      } else {
        keptP += p;
        keptQ += ql;
      }
    }
    uniBo_[w1] = Rescaled(uniBo_[w1], num, den, 1 - keptP, 1 - keptQ);
  }
}

std::vector<uint8_t> Model::Write(ModelReport* report) {
  // Ids by hash order.
  const size_t words = text_.size();
  std::vector<std::pair<uint32_t, uint32_t>> byHash;  // hash, old id
  for (uint32_t i = 0; i < words; ++i) byHash.emplace_back(WordHash(text_[i].c_str()), i);
  std::sort(byHash.begin(), byHash.end());
  // Two words of one hash: the later one (the less likely, ARPA order aside)
  // cannot be told apart by a lookup; it is dropped with its n-grams.
  std::vector<uint32_t> newId(words, UINT32_MAX);
  std::vector<uint32_t> oldId;
  for (size_t i = 0; i < byHash.size(); ++i) {
    if (i > 0 && byHash[i].first == byHash[i - 1].first) continue;
    newId[byHash[i].second] = static_cast<uint32_t>(oldId.size());
    oldId.push_back(byHash[i].second);
  }
  const uint32_t w = static_cast<uint32_t>(oldId.size());

  struct B2 {
    uint32_t a, b;
    double p, bo;
  };
  struct T3 {
    uint32_t a, b, c;
    double p;
  };
  std::vector<B2> bi;
  for (const Bigram& g : bigrams_) {
    if (g.kept && newId[g.w1] != UINT32_MAX && newId[g.w2] != UINT32_MAX) bi.push_back({newId[g.w1], newId[g.w2], g.p, g.bo});
  }
  std::sort(bi.begin(), bi.end(), [](const B2& x, const B2& y) { return std::tie(x.a, x.b) < std::tie(y.a, y.b); });
  std::unordered_map<uint64_t, uint32_t> biIndex;
  for (uint32_t i = 0; i < bi.size(); ++i) biIndex.emplace(Key2(bi[i].a, bi[i].b), i);
  std::vector<std::pair<uint32_t, T3>> tri;  // bigram index, trigram
  for (const Trigram& t : trigrams_) {
    if (!t.kept || newId[t.w1] == UINT32_MAX || newId[t.w2] == UINT32_MAX || newId[t.w3] == UINT32_MAX) continue;
    const auto it = biIndex.find(Key2(newId[t.w1], newId[t.w2]));
    if (it == biIndex.end()) continue;
    tri.push_back({it->second, {newId[t.w1], newId[t.w2], newId[t.w3], t.p}});
  }
  std::sort(tri.begin(), tri.end(), [](const auto& x, const auto& y) { return std::tie(x.first, x.second.c) < std::tie(y.first, y.second.c); });

  std::vector<double> uniP(w), uniBo(w);
  for (uint32_t i = 0; i < w; ++i) {
    uniP[i] = uniP_[oldId[i]];
    uniBo[i] = uniBo_[oldId[i]];
  }
  std::vector<double> v;
  const Codebook cUniP(uniP), cUniBo(uniBo);
  v.clear();
  for (const B2& g : bi) v.push_back(g.p);
  const Codebook cBiP(v);
  v.clear();
  for (const B2& g : bi) v.push_back(g.bo);
  const Codebook cBiBo(v);
  v.clear();
  for (const auto& t : tri) v.push_back(t.second.p);
  const Codebook cTriP(v);

  // Prediction lists: the likeliest followers of each word among its
  // bigrams and the likeliest words overall (through the backoff).
  std::vector<uint32_t> topUni(w);
  for (uint32_t i = 0; i < w; ++i) topUni[i] = i;
  std::partial_sort(topUni.begin(), topUni.begin() + std::min<size_t>(w, 16), topUni.end(),
                    [&](uint32_t x, uint32_t y) { return uniP[x] > uniP[y]; });
  topUni.resize(std::min<size_t>(w, 16));
  std::vector<uint32_t> biStart(w + 1, 0);
  for (const B2& g : bi) ++biStart[g.a + 1];
  for (uint32_t i = 0; i < w; ++i) biStart[i + 1] += biStart[i];
  std::vector<uint16_t> wordLists(size_t{w} * kModelPredictions, kNoWord);
  for (uint32_t a = 0; a < w; ++a) {
    std::vector<std::pair<double, uint32_t>> c;
    for (uint32_t i = biStart[a]; i < biStart[a + 1]; ++i) c.emplace_back(bi[i].p, bi[i].b);
    for (uint32_t u : topUni) {
      bool found = false;
      for (uint32_t i = biStart[a]; i < biStart[a + 1] && !found; ++i) found = bi[i].b == u;
      if (!found) c.emplace_back(uniBo[a] + uniP[u], u);
    }
    std::sort(c.begin(), c.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    for (size_t k = 0; k < c.size() && k < static_cast<size_t>(kModelPredictions); ++k) {
      wordLists[size_t{a} * kModelPredictions + k] = static_cast<uint16_t>(c[k].second);
    }
  }
  std::vector<uint32_t> triStart(bi.size() + 1, 0);
  for (const auto& t : tri) ++triStart[t.first + 1];
  for (size_t i = 0; i < bi.size(); ++i) triStart[i + 1] += triStart[i];
  std::vector<uint32_t> listed;
  std::vector<uint16_t> contextLists;
  for (uint32_t b = 0; b < bi.size(); ++b) {
    if (triStart[b + 1] - triStart[b] <= static_cast<uint32_t>(kModelPredictions)) continue;
    std::vector<std::pair<double, uint32_t>> c;
    for (uint32_t i = triStart[b]; i < triStart[b + 1]; ++i) c.emplace_back(tri[i].second.p, tri[i].second.c);
    std::partial_sort(c.begin(), c.begin() + kModelPredictions, c.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    listed.push_back(b);
    for (int k = 0; k < kModelPredictions; ++k) contextLists.push_back(static_cast<uint16_t>(c[static_cast<size_t>(k)].second));
  }

  uint32_t units = 0;
  for (uint32_t i = 0; i < w; ++i) units += static_cast<uint32_t>(text_[oldId[i]].size() + 1);
  std::vector<uint8_t> out(kModelMagic, kModelMagic + 4);
  PutU32(out, kModelVersion);
  PutU32(out, w);
  PutU32(out, units);
  PutU32(out, static_cast<uint32_t>(bi.size()));
  PutU32(out, static_cast<uint32_t>(tri.size()));
  PutU32(out, static_cast<uint32_t>(listed.size()));
  for (const Codebook* c : {&cUniP, &cUniBo, &cBiP, &cBiBo, &cTriP}) {
    for (float f : c->level) {
      uint32_t bits;
      std::memcpy(&bits, &f, 4);
      PutU32(out, bits);
    }
  }
  for (uint32_t i = 0; i < w; ++i) PutU32(out, WordHash(text_[oldId[i]].c_str()));
  for (uint32_t i = 0; i < w; ++i) {
    for (Char c : text_[oldId[i]]) PutU16(out, c);
    PutU16(out, 0);
  }
  for (uint32_t s : biStart) PutU32(out, s);
  for (uint32_t s : triStart) PutU32(out, s);
  for (uint32_t b : listed) PutU32(out, b);
  for (const B2& g : bi) PutU16(out, static_cast<uint16_t>(g.b));
  for (const auto& t : tri) PutU16(out, static_cast<uint16_t>(t.second.c));
  for (uint16_t id : wordLists) PutU16(out, id);
  for (uint16_t id : contextLists) PutU16(out, id);
  for (double p : uniP) out.push_back(cUniP.Code(p));
  for (double b : uniBo) out.push_back(cUniBo.Code(b));
  for (const B2& g : bi) out.push_back(cBiP.Code(g.p));
  for (const B2& g : bi) out.push_back(cBiBo.Code(g.bo));
  for (const auto& t : tri) out.push_back(cTriP.Code(t.second.p));
  report->words = w;
  report->bigrams = bi.size();
  report->trigrams = tri.size();
  return out;
}

}  // namespace

std::vector<uint8_t> CompileModel(std::string_view arpa, double threshold, ModelReport* report, std::string* error) {
  *report = ModelReport{};
  error->clear();
  Model model;
  if (!model.Parse(arpa, error)) return {};
  model.Prune(threshold, report);
  return model.Write(report);
}

}  // namespace ql::tools
