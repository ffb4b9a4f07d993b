#include "engine/calculation/window_ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/calculation/oligo_scoring.h"

namespace tarvelin {
namespace {

enum class Trend { None, Rising, Falling };

struct Case {
  const char* name;
  std::uint32_t seed;
  long windows;
  long distinct;    // scores drawn from this many values; 0: from a continuous range
  long nan_one_in;  // one score in this many is NaN; 0: none
  Trend trend;
  bool shuffled;  // the windows come in no particular order
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Scores as the report step would see them; about one window in eight is left
// out of the ranking, as windows with a gap are.
struct Windows {
  std::vector<float> scores;
  std::vector<long> ranked;
};

Windows draw(const Case& c) {
  std::mt19937 rng(c.seed);
  Windows w;
  for (long i = 0; i < c.windows; ++i) {
    const std::uint32_t r = rng();
    float score = c.distinct > 0 ? static_cast<float>(r % static_cast<std::uint32_t>(c.distinct))
                                 : static_cast<float>(r) / 4294967296.0f;
    if (c.trend == Trend::Rising) score += static_cast<float>(i / 7);
    if (c.trend == Trend::Falling) score -= static_cast<float>(i / 7);
    if (c.nan_one_in > 0 && rng() % static_cast<std::uint32_t>(c.nan_one_in) == 0) {
      score = std::numeric_limits<float>::quiet_NaN();
    }
    w.scores.push_back(score);
    if (rng() % 8 != 0) w.ranked.push_back(i);
  }
  if (c.shuffled) std::shuffle(w.ranked.begin(), w.ranked.end(), rng);
  return w;
}

std::vector<long> insertedOneByOne(const Windows& w) {
  std::vector<long> list(w.ranked.size() + 1);
  long nindex = 0;
  for (std::size_t k = 0; k < w.ranked.size(); ++k) {
    putindex(list.data(), w.scores.data(), nindex, w.ranked[k], k == 0 ? 1 : 0);
  }
  list.resize(static_cast<std::size_t>(nindex));
  return list;
}

std::vector<long> ranked(const Windows& w, long keyed_windows) {
  std::vector<long> list = w.ranked;
  rankWindows(list.data(), static_cast<long>(list.size()), w.scores.data(), keyed_windows);
  return list;
}

class RankedList : public ::testing::TestWithParam<Case> {};

// Where a tie goes depends on whether a higher score came first and on the
// list's head: many ties, lists that grow at the head or at the tail, NaN
// scores and windows out of order each bring out a wrong place. Each list is
// ranked with sort keys and with the comparison that large window numbers
// take.
TEST_P(RankedList, HasTheOrderOfInsertingOneByOne) {
  const Windows w = draw(GetParam());
  const std::vector<long> expected = insertedOneByOne(w);
  EXPECT_EQ(ranked(w, kKeyedWindows), expected);
  EXPECT_EQ(ranked(w, 0), expected) << "compared";
}

INSTANTIATE_TEST_SUITE_P(
    Scores, RankedList,
    ::testing::Values(Case{"three_values", 1, 100000, 3, 0, Trend::None, false},
                      Case{"forty_values", 3, 100000, 40, 0, Trend::None, false},
                      Case{"continuous", 4, 100000, 0, 0, Trend::None, false},
                      Case{"one_value", 5, 20000, 1, 0, Trend::None, false},
                      Case{"rising", 6, 20000, 2, 0, Trend::Rising, false},
                      Case{"falling", 7, 20000, 2, 0, Trend::Falling, false},
                      Case{"some_nan", 8, 20000, 3, 50, Trend::None, false},
                      Case{"out_of_order", 9, 20000, 3, 0, Trend::None, true},
                      Case{"three_windows", 10, 3, 1, 0, Trend::None, false},
                      Case{"one_window", 11, 1, 1, 0, Trend::None, false}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(RankWindows, TakesMinusZeroForTheSameScoreAsZero) {
  const Windows w{{0.0f, -0.0f, 1.0f, -0.0f, 0.0f, -1.0f}, {0, 1, 2, 3, 4, 5}};
  EXPECT_EQ(ranked(w, kKeyedWindows), insertedOneByOne(w));
}

}  // namespace
}  // namespace tarvelin
