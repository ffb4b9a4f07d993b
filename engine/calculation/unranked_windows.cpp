#include "engine/calculation/unranked_windows.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/calculation/gap_rule.h"
#include "engine/core/residue_codes.h"
#include "engine/core/run_host.h"
#include "engine/weights/weights.h"

namespace tarvelin {
namespace {

constexpr std::size_t kListedStretches = 3;
constexpr std::size_t kNamedSequences = 3;

std::vector<UnrankedStretch> stretchesOf(const RunState& st) {
  std::vector<UnrankedStretch> found;
  if (st.OmitGaps != 1 || !st.w_gap.allocated() || st.w_gap.size() < st.nwindow ||
      !st.gaps.allocated() || !st.prot.allocated()) {
    return found;
  }
  for (long j = 0; j < st.nwindow; ++j) {
    if (st.w_gap[j] != 1) continue;
    if (!found.empty() && found.back().last == j - 1) {
      found.back().last = j;
    } else {
      found.push_back({j, j, {}, true, std::nullopt});
    }
  }
  return found;
}

// A gap position of the stretch and what is left of its gaps as causes are
// taken away.
struct GapColumn {
  long column = 0;  // in the alignment, from 0
  long gapped = 0;
  double weight = 0;  // the gapped sequences' count or weight
  bool open = true;   // still a gap position
};

// What the run's gap rule counts of each sequence: 1, or its weight when the
// base probabilities were weighted.
class RuleWeights {
 public:
  explicit RuleWeights(const RunState& st)
      : st_(st),
        total_(st.probabilities_weighted ? totalWeight(st) : static_cast<double>(st.nseq)),
        tolerance_(appliedGapFraction(st)) {}

  double of(long i) const {
    return st_.probabilities_weighted ? static_cast<double>(st_.wts[i]) : 1;
  }
  double share(double weight) const { return gapShare(weight, total_); }
  bool isGap(const GapColumn& c) const {
    return isGapColumn(c.gapped, share(c.weight), tolerance_);
  }
  // Whether taking sequence i's gap away can make a column of gaps less so:
  // always when the count decides, else when it adds to the share.
  bool counts(long i) const { return tolerance_ <= 0 || share(of(i)) > 0; }

 private:
  const RunState& st_;
  double total_;
  double tolerance_;
};

std::vector<GapColumn> gapColumnsOf(const RunState& st, const UnrankedStretch& s,
                                    const RuleWeights& weights) {
  std::vector<GapColumn> columns;
  const long last_position = s.last + st.lwindow - 1;
  for (long p = s.first - s.first % 3; p <= last_position; p += 3) {
    if (st.gaps[p] != 1) continue;
    GapColumn c;
    c.column = st.istart + p / 3;
    // Added up in alignment order, as the probability model adds its share.
    for (long i = 0; i < st.nseq; ++i) {
      if (st.prot[i * st.num + c.column] != kGapCode) continue;
      ++c.gapped;
      c.weight += weights.of(i);
    }
    columns.push_back(c);
  }
  return columns;
}

// The tolerance that ranks every window: the smallest k / 100 at which no
// share is above it. k / 100.0 is the double that "0.kk" reads as.
std::optional<int> rankingHundredths(const std::vector<GapColumn>& columns,
                                     const RuleWeights& weights) {
  double worst = 0;
  for (const GapColumn& c : columns) worst = std::max(worst, weights.share(c.weight));
  if (!(worst <= 1)) return std::nullopt;
  int k = std::max(1, static_cast<int>(std::ceil(worst * 100)));
  while (k <= 100 && k / 100.0 < worst) ++k;
  while (k > 1 && (k - 1) / 100.0 >= worst) --k;
  if (k > 100) return std::nullopt;
  return k;
}

bool hasGap(const RunState& st, long i, long column) {
  return st.prot[i * st.num + column] == kGapCode;
}

// Greedy: the sequence with gaps in the most open columns goes first, until
// no column of the stretch is a gap position. Without a tolerance a column
// opens up only when none of its gaps is left, so every gapped sequence is
// taken and the set is the smallest there is.
void findCauses(const RunState& st, UnrankedStretch& s) {
  const RuleWeights weights(st);
  std::vector<GapColumn> columns = gapColumnsOf(st, s, weights);
  s.hundredths = rankingHundredths(columns, weights);

  std::vector<long> score(static_cast<std::size_t>(st.nseq), 0);
  long gapped_sequences = 0;
  for (long i = 0; i < st.nseq; ++i) {
    bool gapped = false;
    for (const GapColumn& c : columns) {
      if (!hasGap(st, i, c.column)) continue;
      gapped = true;
      if (weights.counts(i)) ++score[static_cast<std::size_t>(i)];
    }
    if (gapped) ++gapped_sequences;
  }
  long open = static_cast<long>(columns.size());
  while (open > 0) {
    const auto best = std::max_element(score.begin(), score.end());
    if (*best <= 0) break;
    const long i = best - score.begin();
    s.causes.push_back(i);
    *best = -1;
    for (GapColumn& c : columns) {
      if (!hasGap(st, i, c.column)) continue;
      --c.gapped;
      c.weight -= weights.of(i);
      if (!c.open || weights.isGap(c)) continue;
      c.open = false;
      --open;
      for (long j = 0; j < st.nseq; ++j) {
        long& other = score[static_cast<std::size_t>(j)];
        if (other > 0 && hasGap(st, j, c.column) && weights.counts(j)) --other;
      }
    }
  }
  if (open > 0) {
    // Left over only by rounding in the shares taken away: name every
    // sequence with a gap there rather than too few.
    s.causes.clear();
    for (long i = 0; i < st.nseq; ++i) {
      if (std::any_of(columns.begin(), columns.end(),
                      [&](const GapColumn& c) { return hasGap(st, i, c.column); })) {
        s.causes.push_back(i);
      }
    }
  }
  s.every_gapped = static_cast<long>(s.causes.size()) == gapped_sequences;
}

std::string namesOf(const RunState& st, const std::vector<long>& causes) {
  const std::size_t named = std::min(causes.size(), kNamedSequences);
  std::string text;
  for (std::size_t k = 0; k < named; ++k) {
    if (k > 0) text += k + 1 == named && causes.size() <= kNamedSequences ? " and " : ", ";
    text += st.names[causes[k]];
  }
  if (causes.size() > kNamedSequences) {
    text += format(" and %zu more", causes.size() - kNamedSequences);
  }
  return text;
}

std::string fractionText(int hundredths) {
  if (hundredths == 100) return "1";
  if (hundredths % 10 == 0) return format("0.%d", hundredths / 10);
  return format("0.%02d", hundredths);
}

std::string stretchLine(const RunState& st, const UnrankedStretch& s, const std::string& option) {
  const long first_column = st.istart + 1 + s.first / 3;
  const long last_column = st.istart + 1 + s.last / 3;
  const bool one = s.first == s.last;
  std::string line =
      one ? format("Window %ld", s.first) : format("Windows %ld to %ld", s.first, s.last);
  line += first_column == last_column
              ? format(" (starting in column %ld)", first_column)
              : format(" (starting in columns %ld to %ld)", first_column, last_column);
  line += one ? " is not ranked: " : " are not ranked: ";
  const std::string names = namesOf(st, s.causes);
  const bool several = s.causes.size() > 1;
  if (s.every_gapped) {
    line += several ? "sequences " + names + " have gaps there"
                    : "only sequence " + names + " has gaps there";
  } else {
    line += (several ? "the gaps of sequences " : "the gaps of sequence ") + names + " keep " +
            (one ? "it" : "them") + " out";
  }
  if (s.hundredths) {
    line +=
        "; " + option + " " + fractionText(*s.hundredths) + " would rank " + (one ? "it" : "them");
  }
  return line + "\n";
}

}  // namespace

UnrankedWindows unrankedWindows(const RunState& st) {
  UnrankedWindows found;
  try {
    std::vector<UnrankedStretch> stretches = stretchesOf(st);
    std::stable_sort(stretches.begin(), stretches.end(),
                     [](const UnrankedStretch& a, const UnrankedStretch& b) {
                       return a.last - a.first > b.last - b.first;
                     });
    if (stretches.size() > kListedStretches) {
      found.shorter = static_cast<long>(stretches.size() - kListedStretches);
      stretches.resize(kListedStretches);
    }
    for (UnrankedStretch& s : stretches) findCauses(st, s);
    found.longest = std::move(stretches);
  } catch (const std::bad_alloc&) {
    // The note is an aid, not a result: without memory for it the run's
    // outputs stand as they are.
    return {};
  }
  return found;
}

std::string unrankedWindowsNote(const RunState& st, const UnrankedWindows& found,
                                const std::string& option) {
  std::string note;
  for (const UnrankedStretch& s : found.longest) note += stretchLine(st, s, option);
  if (found.shorter == 1) note += "1 more stretch of unranked windows is not listed\n";
  if (found.shorter > 1) {
    note += format("%ld more stretches of unranked windows are not listed\n", found.shorter);
  }
  return note;
}

}  // namespace tarvelin
