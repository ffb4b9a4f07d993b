#include "engine/probes/probe_tm_range.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace tarvelin {
namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

std::vector<int> basesOf(BaseSet set) {
  std::vector<int> bases;
  for (int b = 0; b < 4; ++b) {
    if ((set & (1u << b)) != 0) bases.push_back(b);
  }
  return bases;
}

// Every oligo in turn, the last position changing fastest. The sums of the
// stacks from the 5' end are kept position by position, so each oligo
// makes only the stacks after the position that changed; each sum is made
// by the same additions in the same order as meltingTemperature makes it.
TmRange enumerated(const BaseSet* sets, long length, const MeltConditions& conditions) {
  const std::size_t n = static_cast<std::size_t>(length);
  std::vector<std::vector<int>> choices(n);
  for (std::size_t p = 0; p < n; ++p) choices[p] = basesOf(sets[p]);
  std::vector<std::size_t> digit(n, 0);
  std::vector<int> oligo(n);
  for (std::size_t p = 0; p < n; ++p) oligo[p] = choices[p][0];
  // dH[p], dS[p]: the sums over the stacks of positions 0..p.
  std::vector<double> dH(n, 0);
  std::vector<double> dS(n, 0);
  const MeltModel model(length, conditions);
  TmRange range{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  long changed = 0;
  while (true) {
    model.stackSums(oligo.data(), std::max(changed, 1L), dH.data(), dS.data());
    const double tm = model.tm(oligo.data(), dH[n - 1], dS[n - 1]);
    range.min = std::min(range.min, tm);
    range.max = std::max(range.max, tm);
    long p = length - 1;
    while (p >= 0) {
      const std::size_t at = static_cast<std::size_t>(p);
      if (++digit[at] < choices[at].size()) break;
      digit[at] = 0;
      oligo[at] = choices[at][0];
      --p;
    }
    if (p < 0) return range;
    const std::size_t at = static_cast<std::size_t>(p);
    oligo[at] = choices[at][digit[at]];
    changed = p;
  }
}

// The oligos of a probe whose positions i and length-1-i are taken together
// from the ends inwards, so that a state knows whether every pair so far is
// complementary: the self-complementary oligos end in a state of their own.
class FoldedProbe {
 public:
  FoldedProbe(const BaseSet* sets, long length) : sets_(sets), length_(length) {}

  // The oligo of the class (self-complementary or not) with the least (or
  // the most) dH - t dS; false when the class has no oligo.
  bool extreme(double t, bool most, bool self_complementary, std::vector<int>& oligo) const {
    const long pairs = length_ / 2;
    const bool odd = length_ % 2 != 0;
    auto value = [t](StackValues v) { return v.dH - t * v.dS; };
    auto better = [most](double a, double b) { return std::isnan(b) || (most ? a > b : a < b); };
    // State a * 8 + b * 2 + complementary, for bases a at i and b at length-1-i.
    std::vector<double> now(32, kNone);
    std::vector<std::vector<int>> from(static_cast<std::size_t>(pairs), std::vector<int>(32, -1));
    for (const int a : basesOf(sets_[0])) {
      for (const int b : basesOf(sets_[length_ - 1])) {
        now[static_cast<std::size_t>(a * 8 + b * 2 + (b == 3 - a ? 1 : 0))] =
            value(initiationValues(a)) + value(initiationValues(b));
      }
    }
    for (long i = 1; i < pairs; ++i) {
      std::vector<double> next(32, kNone);
      for (int s = 0; s < 32; ++s) {
        if (std::isnan(now[static_cast<std::size_t>(s)])) continue;
        const int a = s / 8;
        const int b = s / 2 % 4;
        for (const int a2 : basesOf(sets_[i])) {
          for (const int b2 : basesOf(sets_[length_ - 1 - i])) {
            const int s2 = a2 * 8 + b2 * 2 + ((s % 2 == 1 && b2 == 3 - a2) ? 1 : 0);
            const double v = now[static_cast<std::size_t>(s)] + value(stackValues(a, a2)) +
                             value(stackValues(b2, b));
            if (better(v, next[static_cast<std::size_t>(s2)])) {
              next[static_cast<std::size_t>(s2)] = v;
              from[static_cast<std::size_t>(i)][static_cast<std::size_t>(s2)] = s;
            }
          }
        }
      }
      now = std::move(next);
    }
    double best = kNone;
    int best_state = -1;
    int best_middle = -1;
    for (int s = 0; s < 32; ++s) {
      if (std::isnan(now[static_cast<std::size_t>(s)])) continue;
      const bool complementary = !odd && s % 2 == 1;
      if (complementary != self_complementary) continue;
      const int a = s / 8;
      const int b = s / 2 % 4;
      if (odd) {
        for (const int m : basesOf(sets_[pairs])) {
          const double v = now[static_cast<std::size_t>(s)] + value(stackValues(a, m)) +
                           value(stackValues(m, b));
          if (better(v, best)) {
            best = v;
            best_state = s;
            best_middle = m;
          }
        }
      } else {
        const double v = now[static_cast<std::size_t>(s)] + value(stackValues(a, b));
        if (better(v, best)) {
          best = v;
          best_state = s;
        }
      }
    }
    if (best_state < 0) return false;
    oligo.assign(static_cast<std::size_t>(length_), 0);
    if (odd) oligo[static_cast<std::size_t>(pairs)] = best_middle;
    for (long i = pairs - 1, s = best_state; i >= 0; --i) {
      oligo[static_cast<std::size_t>(i)] = static_cast<int>(s / 8);
      oligo[static_cast<std::size_t>(length_ - 1 - i)] = static_cast<int>(s / 2 % 4);
      if (i > 0) s = from[static_cast<std::size_t>(i)][static_cast<std::size_t>(s)];
    }
    return true;
  }

 private:
  const BaseSet* sets_;
  long length_;
};

// dH / (dS + offset) of one oligo, which the Tm grows with.
double ratioOf(const std::vector<int>& oligo, double offset) {
  StackValues sum = initiationValues(oligo.front());
  const StackValues last = initiationValues(oligo.back());
  sum.dH += last.dH;
  sum.dS += last.dS;
  for (std::size_t i = 0; i + 1 < oligo.size(); ++i) {
    const StackValues v = stackValues(oligo[i], oligo[i + 1]);
    sum.dH += v.dH;
    sum.dS += v.dS;
  }
  return sum.dH / (sum.dS + offset);
}

// Dinkelbach's iteration: with every denominator negative, an oligo of ratio
// beyond t exists exactly when the least (for the highest ratio) or the most
// (for the lowest) dH - t dS - t offset is below (above) 0; each step moves t
// to a better oligo's ratio, so it ends at the extreme after finitely many.
bool extremeOligo(const FoldedProbe& probe, double offset, bool highest, bool self_complementary,
                  std::vector<int>& oligo) {
  if (!probe.extreme(0, highest, self_complementary, oligo)) return false;
  double t = ratioOf(oligo, offset);
  std::vector<int> next;
  for (int step = 0; step < 200; ++step) {
    probe.extreme(t, !highest, self_complementary, next);
    const double r = ratioOf(next, offset);
    if (highest ? !(r > t) : !(r < t)) break;
    t = r;
    oligo = next;
  }
  return true;
}

}  // namespace

TmRange probeTmRange(const BaseSet* sets, long length, const MeltConditions& conditions,
                     double enumeration_bound) {
  double degeneracy = 1;
  for (long p = 0; p < length; ++p) degeneracy *= std::popcount(sets[p]);
  if (degeneracy <= enumeration_bound || length < 2) return enumerated(sets, length, conditions);

  const FoldedProbe probe(sets, length);
  TmRange range{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  std::vector<int> oligo;
  for (const bool self_complementary : {false, true}) {
    const double offset = entropyOffset(length, conditions, self_complementary);
    for (const bool highest : {false, true}) {
      if (!extremeOligo(probe, offset, highest, self_complementary, oligo)) continue;
      const double tm = meltingTemperature(oligo.data(), length, conditions);
      range.min = std::min(range.min, tm);
      range.max = std::max(range.max, tm);
    }
  }
  return range;
}

}  // namespace tarvelin
