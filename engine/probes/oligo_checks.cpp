#include "engine/probes/oligo_checks.h"

#include <algorithm>

#include "engine/probes/secondary_structure.h"

namespace tarvelin {
namespace {

long longestRun(const int* bases, long length) {
  long longest = 0;
  long run = 0;
  for (long i = 0; i < length; ++i) {
    run = bases[i] >= 0 && i > 0 && bases[i] == bases[i - 1] ? run + 1 : (bases[i] >= 0 ? 1 : 0);
    longest = std::max(longest, run);
  }
  return longest;
}

// G and C among the last bases of the 5'->3' oligo at `bases`.
long clampOf(const int* bases, long length) {
  long gc = 0;
  for (long i = std::max(0L, length - kClampBases); i < length; ++i) {
    gc += bases[i] == 1 || bases[i] == 2;
  }
  return gc;
}

bool badClamp(long gc) { return gc == 0 || gc > 3; }

struct Structures {
  std::optional<double> hairpin;
  std::optional<double> self_dimer;
  std::optional<double> end_dimer;
};

std::optional<double> tmOf(const std::optional<StructureEnergy>& structure) {
  return structure ? std::optional<double>(structure->tm) : std::nullopt;
}

Structures structuresOf(const int* b, long n, const MeltConditions& conditions) {
  const Duplexes dimers = bestDuplexes(b, n, b, n, conditions);
  return {tmOf(bestHairpin(b, n, conditions)), tmOf(dimers.any), tmOf(dimers.first_three)};
}

}  // namespace

OligoChecks checkOligo(const int* bases, long length, const MeltConditions& conditions,
                       const OligoCheckLimits& limits) {
  // The reverse complement, in a buffer the thread keeps: the table checks
  // every window's oligo.
  thread_local std::vector<int> reverse;
  reverse.assign(bases, bases + length);
  std::reverse(reverse.begin(), reverse.end());
  bool every_base = true;
  for (int& b : reverse) {
    every_base = every_base && b >= 0;
    // Complementary base codes add up to 3.
    if (b >= 0) b = 3 - b;
  }

  OligoChecks checks;
  checks.max_run = longestRun(bases, length);
  checks.gc_3p_forward = clampOf(bases, length);
  checks.gc_3p_reverse = clampOf(reverse.data(), length);
  if (every_base) {
    const Structures f = structuresOf(bases, length, conditions);
    const Structures r = structuresOf(reverse.data(), length, conditions);
    checks.hairpin_tm = f.hairpin;
    checks.self_dimer_tm = f.self_dimer;
    checks.end_dimer_tm = f.end_dimer;
    checks.hairpin_tm_rc = r.hairpin;
    checks.self_dimer_tm_rc = r.self_dimer;
    checks.end_dimer_tm_rc = r.end_dimer;
  }

  auto above = [&limits](const std::optional<double>& tm) {
    return tm && *tm > limits.max_structure_tm;
  };
  const struct {
    bool raised;
    const char* name;
  } flags[] = {
      {above(checks.hairpin_tm), "hairpin"},
      {above(checks.hairpin_tm_rc), "hairpin_rc"},
      {above(checks.self_dimer_tm), "self_dimer"},
      {above(checks.self_dimer_tm_rc), "self_dimer_rc"},
      {above(checks.end_dimer_tm), "end_dimer"},
      {above(checks.end_dimer_tm_rc), "end_dimer_rc"},
      {checks.max_run > limits.max_run, "run"},
      {badClamp(checks.gc_3p_forward), "gc_clamp"},
      {badClamp(checks.gc_3p_reverse), "gc_clamp_rc"},
  };
  long raised = 0;
  for (const auto& flag : flags) raised += flag.raised;
  checks.flags.reserve(static_cast<std::size_t>(raised));
  for (const auto& flag : flags) {
    if (flag.raised) checks.flags.emplace_back(flag.name);
  }
  return checks;
}

std::string flagText(const OligoChecks& checks) {
  std::string text;
  for (const std::string& flag : checks.flags) {
    if (!text.empty()) text += ',';
    text += flag;
  }
  return text;
}

bool hasFlags(const OligoChecks& checks) { return !checks.flags.empty(); }

}  // namespace tarvelin
