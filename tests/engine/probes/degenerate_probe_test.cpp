#include "engine/probes/degenerate_probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tarvelin {
namespace {

// A window given position by position: the probabilities of A, C, G and T,
// the best base being the most probable (none when all are 0).
struct Window {
  std::vector<int> best;
  std::vector<float> probs;

  Window() = default;
  Window(std::initializer_list<std::vector<float>> positions) {
    for (const std::vector<float>& p : positions) add(p);
  }

  void add(const std::vector<float>& p) {
    int b = -1;
    for (int k = 0; k < 4; ++k) {
      if (p[k] > 0 && (b < 0 || p[k] > p[b])) b = k;
    }
    best.push_back(b);
    probs.insert(probs.end(), p.begin(), p.end());
  }

  void addWithoutBestBase(int count) {
    for (int k = 0; k < count; ++k) add({0, 0, 0, 0});
  }

  DegenerateProbe probe(std::uint64_t budget, double min_probability = 0.05) const {
    return degenerateProbe(best.data(), probs.data(), static_cast<long>(best.size()), budget,
                           min_probability);
  }
};

TEST(DegenerateProbe, WritesEverySetAsItsIupacLetter) {
  // Position k lets in the bases of set k + 1: 0.4 for the best base, 0.2
  // for each other member, 0.01 (below P) for the rest.
  Window window;
  for (int set = 1; set <= 15; ++set) {
    std::vector<float> p(4, 0.01f);
    bool first = true;
    for (int b = 0; b < 4; ++b) {
      if ((set & (1 << b)) == 0) continue;
      p[b] = first ? 0.4f : 0.2f;
      first = false;
    }
    window.add(p);
  }
  const DegenerateProbe probe = window.probe(kMaxDegeneracyBudget);
  EXPECT_EQ(probe.letters, "ACMGRSVTWYHKDBN");
  // Four sets of one base, six of two, four of three, one of four.
  EXPECT_EQ(probe.degeneracy, 64.0 * 81 * 4);
  for (int set = 1; set <= 15; ++set) EXPECT_EQ(probe.sets[set - 1], set);
}

TEST(DegenerateProbe, TakesAProbabilityEqualToTheMinimum) {
  const Window window = {{0.5f, 0.25f, 0.2499f, 0}};
  EXPECT_EQ(window.probe(128, 0.25).letters, "M");
  EXPECT_EQ(window.probe(128, 0.2).letters, "V");
}

TEST(DegenerateProbe, KeepsWithinTheBudget) {
  const Window window = {{0.9f, 0.1f, 0, 0}, {0, 0.8f, 0.2f, 0}, {0, 0, 0.3f, 0.7f}};
  const struct {
    std::uint64_t budget;
    const char* letters;
    double degeneracy;
  } cases[] = {
      {1, "ACT", 1},
      {7, "ASK", 4},  // the third candidate would make 8
      {8, "MSK", 8},  // reached exactly
  };
  for (const auto& c : cases) {
    const DegenerateProbe probe = window.probe(c.budget);
    EXPECT_EQ(probe.letters, c.letters) << c.budget;
    EXPECT_EQ(probe.degeneracy, c.degeneracy) << c.budget;
  }
}

// A candidate that does not fit is skipped for good, and a later, less
// probable one that grows a smaller set may still fit.
TEST(DegenerateProbe, SkipsACandidateThatDoesNotFitAndGoesOn) {
  const Window window = {{0.4f, 0.35f, 0.25f, 0}, {0, 0, 0.3f, 0.7f}};
  // In turn: C first (degeneracy 2), G second (4: skipped), G first (3).
  const DegenerateProbe probe = window.probe(3);
  EXPECT_EQ(probe.letters, "VT");
  EXPECT_EQ(probe.degeneracy, 3);
}

TEST(DegenerateProbe, BreaksTiesByPositionThenBase) {
  EXPECT_EQ(Window({{0.3f, 0.3f, 0, 0.4f}}).probe(2).letters, "W");
  EXPECT_EQ(Window({{0.7f, 0, 0.3f, 0}, {0.7f, 0, 0.3f, 0}}).probe(2).letters, "RA");
  // The position decides before the base: T at the first over C at the second.
  EXPECT_EQ(Window({{0.7f, 0, 0, 0.3f}, {0.7f, 0.3f, 0, 0}}).probe(2).letters, "WA");
}

TEST(DegenerateProbe, APositionWithoutABestBaseIsNAndCountsFour) {
  const Window window = {{0.9f, 0.1f, 0, 0}, {0, 0, 0, 0}, {0, 0, 0.3f, 0.7f}};
  EXPECT_EQ(window.probe(4).letters, "ANT");
  EXPECT_EQ(window.probe(4).degeneracy, 4);
  EXPECT_EQ(window.probe(8).letters, "ANK");
  // Beyond the budget from the start: nothing more is let in.
  EXPECT_EQ(window.probe(2).letters, "ANT");
  EXPECT_EQ(window.probe(2).degeneracy, 4);
}

TEST(DegenerateProbe, ADegeneracyBeyondADoubleIsInfinite) {
  Window beyond;
  beyond.addWithoutBestBase(600);
  EXPECT_TRUE(std::isinf(beyond.probe(kMaxDegeneracyBudget).degeneracy));
  Window within;
  within.addWithoutBestBase(26);
  EXPECT_EQ(within.probe(kMaxDegeneracyBudget).degeneracy, std::ldexp(1.0, 52));
}

// The largest budget is compared exactly: 2^53 = 2^52 x 2 fits, 2^52 x 3
// does not.
TEST(DegenerateProbe, ComparesTheLargestBudgetExactly) {
  Window window;
  window.addWithoutBestBase(26);
  window.add({0.5f, 0.3f, 0.2f, 0});
  const DegenerateProbe probe = window.probe(kMaxDegeneracyBudget);
  EXPECT_EQ(probe.letters.back(), 'M');
  EXPECT_EQ(probe.degeneracy, std::ldexp(1.0, 53));
}

}  // namespace
}  // namespace tarvelin
