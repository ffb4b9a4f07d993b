#include "engine/probes/pair_sites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

#include "tests/support/xorshift.h"

namespace tarvelin {
namespace {

// The sites as the rule reads, each pair against every better one in turn;
// `ambiguous` counts the pairs within reach of better pairs of two sites,
// where taking the first (not the nearest or the last) decides.
struct Defined {
  std::vector<long> sites;
  long ambiguous = 0;
};

Defined sitesByTheRule(const std::vector<PairCores>& ranked) {
  Defined out;
  long opened = 0;
  for (std::size_t k = 0; k < ranked.size(); ++k) {
    long site = 0;
    bool other_site = false;
    for (std::size_t j = 0; j < k; ++j) {
      if (std::labs(ranked[j].forward - ranked[k].forward) > 3 ||
          std::labs(ranked[j].reverse - ranked[k].reverse) > 3) {
        continue;
      }
      if (site == 0) site = out.sites[j];
      other_site = other_site || out.sites[j] != site;
    }
    out.ambiguous += other_site ? 1 : 0;
    out.sites.push_back(site != 0 ? site : ++opened);
  }
  return out;
}

TEST(PairSites, EachPairJoinsTheFirstBetterPairWithinThreeColumnsAtBothCores) {
  struct Case {
    const char* what;
    std::vector<PairCores> ranked;
    std::vector<long> sites;
  };
  const Case cases[] = {
      {"the best pair opens site 1", {{10, 50}}, {1}},
      {"three columns off at both cores", {{10, 50}, {13, 47}}, {1, 1}},
      {"four columns off at the forward core", {{10, 50}, {14, 50}}, {1, 2}},
      {"four columns off at the reverse core", {{10, 50}, {10, 54}}, {1, 2}},
      {"near at the forward core only", {{10, 50}, {11, 60}}, {1, 2}},
      {"the same two columns as a better pair", {{10, 50}, {30, 50}, {10, 50}}, {1, 2, 1}},
      // (13, 50) lies 3 columns from (10, 50) and 1 from (14, 50).
      {"the first better pair, not the nearest", {{10, 50}, {14, 50}, {13, 50}}, {1, 2, 1}},
      {"the first by rank, not by column", {{14, 50}, {10, 50}, {13, 50}}, {1, 2, 1}},
      // (16, 56) reaches (13, 53) only, which joined site 1.
      {"the site of the pair it joins", {{10, 50}, {13, 53}, {16, 56}}, {1, 1, 1}},
      {"cores at the stretch's first columns", {{0, 4}, {2, 1}, {0, 0}}, {1, 1, 1}},
      {"no pairs", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pairSites(c.ranked), c.sites) << c.what;
    EXPECT_EQ(sitesByTheRule(c.ranked).sites, c.sites) << c.what << " (the rule)";
  }
}

TEST(PairSites, GeneratedListsOfNearPairsAndTiesFollowTheRule) {
  testing::Xorshift next(0x9e3779b97f4a7c15ULL);
  // Cores crowded into a few columns (most pairs join, many share a cell)
  // to spread out (most open a site of their own).
  struct Spread {
    long forward_columns;
    long reverse_columns;
  };
  for (const Spread spread : {Spread{12, 12}, Spread{40, 30}, Spread{300, 200}}) {
    std::vector<PairCores> ranked;
    std::map<std::pair<long, long>, int> cells;
    for (int k = 0; k < 3000; ++k) {
      const auto f = static_cast<long>(next() % static_cast<std::uint64_t>(spread.forward_columns));
      const long r =
          f + 4 + static_cast<long>(next() % static_cast<std::uint64_t>(spread.reverse_columns));
      ranked.push_back({f, r});
      ++cells[{f, r}];
    }
    const Defined defined = sitesByTheRule(ranked);
    const std::vector<long> sites = pairSites(ranked);
    EXPECT_EQ(sites, defined.sites) << spread.forward_columns << " forward columns";
    // The list must show what the rule is about: pairs that join, pairs
    // that open, pairs that share a cell, and pairs near two sites.
    const long opened = *std::max_element(defined.sites.begin(), defined.sites.end());
    EXPECT_GT(opened, 1);
    EXPECT_LT(opened, 3000);
    EXPECT_LT(cells.size(), ranked.size());
    if (spread.forward_columns < 300) {
      EXPECT_GT(defined.ambiguous, 0);
    }
  }
}

// 200,000 pairs, as --max-pairs may ask for: looking back over every better
// pair would take minutes here. Every place of a grid 8 columns apart (too
// far to share a site) and a near copy 2 and 1 columns off, in a shuffled
// order: each place and its copy share the site that the first of the two
// opens, and the sites open in the order the places first appear.
TEST(PairSites, TwoHundredThousandPairs) {
  constexpr long kPlaces = 100000;
  constexpr long kRows = 250;
  std::vector<long> order(2 * kPlaces);
  std::iota(order.begin(), order.end(), 0L);
  testing::Xorshift next(0x2545f4914f6cdd1dULL);
  for (std::size_t k = order.size() - 1; k > 0; --k) {
    std::swap(order[k], order[next() % (k + 1)]);
  }
  std::vector<PairCores> ranked;
  std::vector<long> expected;
  std::vector<long> site_of_place(kPlaces, 0);
  long opened = 0;
  for (const long item : order) {
    const long place = item % kPlaces;
    const bool copy = item >= kPlaces;
    const long f = 8 * (place / kRows) + (copy ? 2 : 0);
    const long r = 5000 + 8 * (place % kRows) + (copy ? 1 : 0);
    ranked.push_back({f, r});
    if (site_of_place[place] == 0) site_of_place[place] = ++opened;
    expected.push_back(site_of_place[place]);
  }
  EXPECT_EQ(pairSites(ranked), expected);
}

}  // namespace
}  // namespace tarvelin
