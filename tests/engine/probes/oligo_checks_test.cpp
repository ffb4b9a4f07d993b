#include "engine/probes/oligo_checks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tarvelin {
namespace {

std::vector<int> codes(const std::string& letters) {
  std::vector<int> bases;
  for (char c : letters) {
    const std::size_t code = std::string("ACGT").find(c);
    bases.push_back(code == std::string::npos ? -1 : static_cast<int>(code));
  }
  return bases;
}

OligoChecks check(const std::string& oligo, const OligoCheckLimits& limits) {
  const std::vector<int> b = codes(oligo);
  return checkOligo(b.data(), static_cast<long>(b.size()), MeltConditions{}, limits);
}

// No structure limit is reached here, so only runs and clamps can flag.
constexpr OligoCheckLimits kStructuresNeverFlag = {1000, 4};

TEST(OligoChecks, CountsRunsAndClamps) {
  const struct {
    const char* oligo;
    long max_run;
    long gc_3p_forward;
    long gc_3p_reverse;
    const char* flags;
  } cases[] = {
      {"ACGTACGTACGTACGTACGT", 1, 2, 2, ""},
      {"AAAAAGCTAGCTAGCTAGCA", 5, 2, 0, "run,gc_clamp_rc"},       // rc ends in TTTTT
      {"ATATATATATATATAGGGGC", 4, 5, 0, "gc_clamp,gc_clamp_rc"},  // a run of 4 is allowed
      {"GCAANNNNNNAAAATTTCGT", 4, 2, 2, ""},  // N is no base: it neither runs nor clamps
      {"CCAAGTGGCCAAGTCAGCCG", 2, 4, 3, "gc_clamp"},
      {"GC", 1, 2, 2, ""},  // shorter than five: all of it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.oligo);
    const OligoChecks checks = check(c.oligo, kStructuresNeverFlag);
    EXPECT_EQ(checks.max_run, c.max_run);
    EXPECT_EQ(checks.gc_3p_forward, c.gc_3p_forward);
    EXPECT_EQ(checks.gc_3p_reverse, c.gc_3p_reverse);
    EXPECT_EQ(flagText(checks), c.flags);
    EXPECT_EQ(hasFlags(checks), *c.flags != '\0');
  }
}

TEST(OligoChecks, AnOligoWithNHasNoStructures) {
  const OligoChecks checks = check("AAAGCACATGGCANAAAAGT", kStructuresNeverFlag);
  for (const std::optional<double>& tm :
       {checks.hairpin_tm, checks.self_dimer_tm, checks.end_dimer_tm, checks.hairpin_tm_rc,
        checks.self_dimer_tm_rc, checks.end_dimer_tm_rc}) {
    EXPECT_FALSE(tm.has_value());
  }
}

// Each structure flag is raised only above its limit: at a limit equal to
// the temperature it stays down, a hundredth below it goes up; the run flag
// likewise at its length.
TEST(OligoChecks, FlagsAtTheirThresholds) {
  const std::string oligo = "AAAGCACATGGCAAAAAAGTGGCCGGCCA";
  const OligoChecks measured = check(oligo, kStructuresNeverFlag);
  const struct {
    const char* flag;
    std::optional<double> tm;
  } structures[] = {
      {"hairpin", measured.hairpin_tm},       {"hairpin_rc", measured.hairpin_tm_rc},
      {"self_dimer", measured.self_dimer_tm}, {"self_dimer_rc", measured.self_dimer_tm_rc},
      {"end_dimer", measured.end_dimer_tm},   {"end_dimer_rc", measured.end_dimer_tm_rc},
  };
  auto raised = [](const OligoChecks& c, const std::string& flag) {
    return std::find(c.flags.begin(), c.flags.end(), flag) != c.flags.end();
  };
  for (const auto& s : structures) {
    SCOPED_TRACE(s.flag);
    ASSERT_TRUE(s.tm.has_value());
    EXPECT_FALSE(raised(check(oligo, {*s.tm, 99}), s.flag));
    EXPECT_TRUE(raised(check(oligo, {*s.tm - 0.01, 99}), s.flag));
  }
  EXPECT_FALSE(raised(check(oligo, {1000, 6}), "run"));  // six A in a row
  EXPECT_TRUE(raised(check(oligo, {1000, 5}), "run"));
  // The bundled example's best window: its hairpin melts above the default
  // 47 degrees C at the default conditions, and it holds a run of six.
  const OligoChecks best = check("AAAGCACATGGCAAAAAAGT", OligoCheckLimits{});
  EXPECT_GT(*best.hairpin_tm, 47);
  EXPECT_EQ(best.max_run, 6);
  EXPECT_TRUE(raised(best, "hairpin"));
  EXPECT_TRUE(raised(best, "run"));
}

}  // namespace
}  // namespace tarvelin
