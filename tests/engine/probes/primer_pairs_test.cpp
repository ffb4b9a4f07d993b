#include "engine/probes/primer_pairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/residue_codes.h"
#include "tests/engine/probes/family_fixture.h"
#include "tests/support/xorshift.h"

namespace tarvelin {
namespace {

// One codon per residue, so that a protein spells out its best bases.
const std::pair<char, const char*> kCodons[] = {
    {'M', "ATG"}, {'W', "TGG"}, {'K', "AAA"}, {'C', "TGT"}, {'F', "TTC"},
    {'H', "CAC"}, {'D', "GAT"}, {'E', "GAG"}, {'Q', "CAA"}, {'N', "AAC"},
    {'Y', "TAT"}, {'G', "GGC"}, {'P', "CCG"}, {'R', "CGA"}, {'S', "AGC"},
    {'T', "ACG"}, {'V', "GTA"}, {'L', "CTG"}, {'I', "ATC"}, {'A', "GCA"}};
const std::string kProtein = "MWKCFHDEQNYGPRSTVLIAHKDW";

std::string dnaOf(const std::string& protein) {
  std::string dna;
  for (const char r : protein) {
    for (const auto& [residue, codon] : kCodons) {
      if (residue == r) dna += codon;
    }
  }
  return dna;
}

std::string reverseComplement(const std::string& dna) {
  std::string out;
  for (auto it = dna.rbegin(); it != dna.rend(); ++it) {
    out += std::string("TGCA")[std::string("ACGT").find(*it)];
  }
  return out;
}

// A family of the rows given, its best bases those of kProtein, no gap
// positions unless a test makes them.
class PrimerFamily : public testing::Family {
 public:
  explicit PrimerFamily(const std::vector<std::string>& rows) {
    alignment(rows);
    for (const auto& [residue, codon] : kCodons) this->codon(residue, codon);
    bestBases(0, dnaOf(kProtein.substr(0, static_cast<std::size_t>(st.num))));
    EXPECT_TRUE(st.gaps.allocate(3 * st.num, st.allocation_hook));
    for (long p = 0; p < 3 * st.num; ++p) st.gaps[p] = 0;
    options.clamp_tm = 30;
    options.core_degeneracy = 1;
    options.product_min = 1;
    options.max_pairs = 1000;
  }

  PrimerSet primers() const { return findPrimers(st, options); }

  static const Primer* at(const std::vector<Primer>& primers, long core_start) {
    for (const Primer& p : primers) {
      if (p.core_start == core_start) return &p;
    }
    return nullptr;
  }

  const PrimerPair* pair(const PrimerPairs& pairs, long forward, long reverse) const {
    for (const PrimerPair& p : pairs.pairs) {
      if (p.forward.core_start == forward && p.reverse.core_start == reverse) return &p;
    }
    return nullptr;
  }

  PrimerPairOptions options;
};

TEST(PrimerPairs, CoresSitOnTheirCodonPositionsAndPrimersRead5To3) {
  PrimerFamily family({kProtein, kProtein, kProtein});
  const std::string dna = dnaOf(kProtein);
  const PrimerSet set = family.primers();
  ASSERT_FALSE(set.forward.empty());
  ASSERT_FALSE(set.reverse.empty());
  for (Primer f : set.forward) {
    SCOPED_TRACE(f.core_start);
    completePrimer(family.st, family.options, f);
    EXPECT_EQ(f.last, 3 * f.core_start + 10);  // codon position 2 of the fourth column
    EXPECT_EQ(f.column, f.core_start + 1);
    EXPECT_EQ(f.primer,
              dna.substr(static_cast<std::size_t>(f.first), static_cast<std::size_t>(f.length)));
    EXPECT_EQ(f.motif, kProtein.substr(static_cast<std::size_t>(f.core_start), 4));
    EXPECT_EQ(f.core_matched, 3);
    EXPECT_EQ(f.core_degeneracy, 1);
  }
  for (const Primer& r : set.reverse) {
    SCOPED_TRACE(r.core_start);
    EXPECT_EQ(r.first, 3 * r.core_start + 1);  // its 3' end pairs with codon position 2
    EXPECT_EQ(r.primer, reverseComplement(dna.substr(static_cast<std::size_t>(r.first),
                                                     static_cast<std::size_t>(r.length))));
    EXPECT_GT(r.last, 3 * r.core_start + 11);
  }
}

TEST(PrimerPairs, ClampIsTheShortestThatReachesTheTm) {
  for (const double tm : {20.0, 35.0, 50.0}) {
    PrimerFamily family({kProtein, kProtein});
    family.options.clamp_tm = tm;
    const PrimerSet set = family.primers();
    ASSERT_FALSE(set.forward.empty()) << tm;
    for (const std::vector<Primer>* primers : {&set.forward, &set.reverse}) {
      for (const Primer& p : *primers) {
        // The clamp's bases, from the core outwards.
        std::vector<int> clamp;
        const long inner = p.reverse ? 3 * p.core_start + 12 : 3 * p.core_start - 1;
        const long outer = p.reverse ? p.last : p.first;
        for (long q = inner;; q += p.reverse ? 1 : -1) {
          clamp.insert(p.reverse ? clamp.end() : clamp.begin(), family.st.best_base[q]);
          const double t = meltingTemperature(clamp.data(), static_cast<long>(clamp.size()),
                                              family.options.conditions);
          if (q == outer) {
            EXPECT_GE(t, tm);
            EXPECT_DOUBLE_EQ(t, p.clamp_tm);
            break;
          }
          EXPECT_LT(t, tm) << "the clamp at " << p.core_start << " grew past the Tm";
        }
        EXPECT_EQ(p.length, 11 + static_cast<long>(clamp.size()));
      }
    }
  }
}

TEST(PrimerPairs, PlacesWithoutAPrimer) {
  struct Case {
    const char* what;
    std::function<void(PrimerFamily&)> change;
    bool reverse;
    long core_start;
    bool expected;
  };
  const Case cases[] = {
      {"a forward core with room for its clamp", [](PrimerFamily&) {}, false, 8, true},
      {"a forward core at the stretch's start", [](PrimerFamily&) {}, false, 0, false},
      {"a reverse core at the stretch's end", [](PrimerFamily&) {}, true, 20, false},
      {"an N in the forward clamp", [](PrimerFamily& f) { f.st.best_base[23] = -1; }, false, 8,
       false},
      {"an N in the reverse clamp", [](PrimerFamily& f) { f.st.best_base[37] = -1; }, true, 8,
       false},
      {"an N in the core", [](PrimerFamily& f) { f.st.best_base[26] = -1; }, false, 8, true},
      {"a primer longer than allowed", [](PrimerFamily& f) { f.options.max_primer_length = 13; },
       false, 8, false},
      {"a gap position in the core", [](PrimerFamily& f) { f.st.gaps[30] = 1; }, false, 8, false},
      {"a gap position in the clamp", [](PrimerFamily& f) { f.st.gaps[23] = 1; }, false, 8, false},
      {"a gap position with gaps kept",
       [](PrimerFamily& f) {
         f.st.gaps[30] = 1;
         f.st.OmitGaps = 0;
       },
       false, 8, true},
  };
  for (const Case& c : cases) {
    PrimerFamily family({kProtein, kProtein});
    c.change(family);
    const PrimerSet set = family.primers();
    const Primer* p = PrimerFamily::at(c.reverse ? set.reverse : set.forward, c.core_start);
    EXPECT_EQ(p != nullptr, c.expected) << c.what;
  }
}

// Five sequences: the second with two gap columns between the cores, the
// third with a gap in the forward primer's first column, the fifth not
// matched by the reverse core (degeneracy 1).
class ProductFamily {
 public:
  ProductFamily() {
    std::vector<std::string> rows(5, kProtein);
    rows[1][10] = rows[1][11] = '-';
    rows[4][13] = 'Y';
    {
      PrimerFamily probe(rows);
      probe.options.clamp_tm = kClampTm;
      first_column = PrimerFamily::at(probe.primers().forward, 6)->first / 3;
    }
    rows[2][static_cast<std::size_t>(first_column)] = '-';
    family = std::make_unique<PrimerFamily>(rows);
    family->st.OmitGaps = 0;
    family->options.clamp_tm = kClampTm;
    set = family->primers();
    forward = PrimerFamily::at(set.forward, 6);
    reverse = PrimerFamily::at(set.reverse, 12);
  }
  static constexpr double kClampTm = 35;
  long first_column = 0;
  std::unique_ptr<PrimerFamily> family;
  PrimerSet set;
  const Primer* forward = nullptr;
  const Primer* reverse = nullptr;
};

TEST(PrimerPairs, ProductSizesCountEachGenesResidues) {
  ProductFamily f;
  ASSERT_NE(f.forward, nullptr);
  ASSERT_NE(f.reverse, nullptr);
  ASSERT_EQ(f.forward->first / 3, f.first_column);
  ASSERT_NE(f.forward->first % 3, 0) << "the family does not show the first column's bases";
  const long gapless = f.reverse->last - f.forward->first + 1;
  const RunState& st = f.family->st;
  EXPECT_EQ(productSize(st, 0, *f.forward, *f.reverse), gapless);
  EXPECT_EQ(productSize(st, 1, *f.forward, *f.reverse), gapless - 6);
  // Without a residue in the first column, none of its bases is taken off.
  EXPECT_EQ(productSize(st, 2, *f.forward, *f.reverse), gapless - (3 - f.forward->first % 3));

  const PrimerPairs pairs = pairPrimers(st, f.set, f.family->options);
  const PrimerPair* pair = f.family->pair(pairs, 6, 12);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->joint_matched, 4);
  EXPECT_DOUBLE_EQ(pair->joint_coverage, 0.8);
  EXPECT_EQ(pair->product_min, gapless - 6);
  EXPECT_EQ(pair->product_max, gapless);
  EXPECT_EQ(pair->forward.core_matched, 5);
  EXPECT_EQ(pair->reverse.core_matched, 4);
}

TEST(PrimerPairs, PairRulesAtTheirThresholds) {
  ProductFamily f;
  ASSERT_NE(f.forward, nullptr);
  ASSERT_NE(f.reverse, nullptr);
  const long gapless = f.reverse->last - f.forward->first + 1;
  const double tm_difference = std::fabs(f.forward->clamp_tm - f.reverse->clamp_tm);
  ASSERT_GT(tm_difference, 0);
  struct Case {
    const char* what;
    std::function<void(PrimerPairOptions&)> change;
    bool expected;
  };
  const Case cases[] = {
      {"coverage at the joint share", [](PrimerPairOptions& o) { o.min_pair_coverage = 0.8; },
       true},
      {"coverage above it", [](PrimerPairOptions& o) { o.min_pair_coverage = 0.81; }, false},
      {"the least product at the minimum",
       [&](PrimerPairOptions& o) { o.product_min = gapless - 6; }, true},
      {"the least product below it", [&](PrimerPairOptions& o) { o.product_min = gapless - 5; },
       false},
      {"the largest product at the maximum", [&](PrimerPairOptions& o) { o.product_max = gapless; },
       true},
      {"the largest product above it", [&](PrimerPairOptions& o) { o.product_max = gapless - 1; },
       false},
      {"clamp Tms at the largest difference",
       [&](PrimerPairOptions& o) { o.max_tm_difference = tm_difference; }, true},
      {"clamp Tms beyond it",
       [&](PrimerPairOptions& o) { o.max_tm_difference = std::nextafter(tm_difference, 0.0); },
       false},
  };
  for (const Case& c : cases) {
    PrimerPairOptions options = f.family->options;
    options.max_tm_difference = 100;
    c.change(options);
    const PrimerPairs pairs = pairPrimers(f.family->st, f.set, options);
    EXPECT_EQ(f.family->pair(pairs, 6, 12) != nullptr, c.expected) << c.what;
  }
}

TEST(PrimerPairs, NothingQualifiesNamesTheBestJointCoverage) {
  // The fourth sequence is another protein that no core matches.
  const std::string other(kProtein.rbegin(), kProtein.rend());
  struct Case {
    long product_max;
    long best_other_joint;
  };
  for (const Case c : {Case{1000, 3}, Case{1, 0}}) {
    PrimerFamily family({kProtein, kProtein, kProtein, other});
    family.options.max_tm_difference = 100;
    family.options.min_pair_coverage = 1;
    family.options.product_max = c.product_max;
    const PrimerPairs pairs = pairPrimers(family.st, family.primers(), family.options);
    EXPECT_TRUE(pairs.pairs.empty());
    EXPECT_EQ(pairs.needed, 4);
    EXPECT_EQ(pairs.best_other_joint, c.best_other_joint) << c.product_max;
  }
}

TEST(PrimerPairs, RankedByCoverageThenDegeneracyThenProductRangeThenColumns) {
  std::vector<std::string> rows(6, kProtein);
  rows[1][5] = 'E';
  rows[2][9] = 'N';
  rows[3][14] = '-';
  rows[3][15] = '-';
  rows[4][18] = 'K';
  rows[5][12] = 'C';
  PrimerFamily family(rows);
  family.options.core_degeneracy = 8;
  family.options.max_tm_difference = 100;
  family.options.min_pair_coverage = 0.3;
  family.st.OmitGaps = 0;
  const PrimerPairs pairs = pairPrimers(family.st, family.primers(), family.options);
  ASSERT_GT(pairs.pairs.size(), 10u);
  bool degeneracy_decided = false;
  long sites = 0;
  for (std::size_t k = 0; k < pairs.pairs.size(); ++k) {
    const PrimerPair& b = pairs.pairs[k];
    EXPECT_EQ(b.rank, static_cast<long>(k) + 1);
    long site = 0;
    for (std::size_t j = 0; j < k && site == 0; ++j) {
      const PrimerPair& a = pairs.pairs[j];
      if (std::labs(a.forward.column - b.forward.column) <= 3 &&
          std::labs(a.reverse.column - b.reverse.column) <= 3) {
        site = a.site;
      }
    }
    EXPECT_EQ(b.site, site != 0 ? site : ++sites) << "pair " << b.rank;
    if (k == 0) continue;
    const PrimerPair& a = pairs.pairs[k - 1];
    const auto key = [](const PrimerPair& p) {
      return std::make_tuple(-p.joint_matched,
                             p.forward.core_degeneracy + p.reverse.core_degeneracy,
                             p.product_max - p.product_min, p.forward.column, p.reverse.column);
    };
    EXPECT_LT(key(a), key(b)) << "pairs " << a.rank << " and " << b.rank;
    degeneracy_decided =
        degeneracy_decided || (a.joint_matched == b.joint_matched &&
                               a.forward.core_degeneracy + a.reverse.core_degeneracy !=
                                   b.forward.core_degeneracy + b.reverse.core_degeneracy);
  }
  EXPECT_TRUE(degeneracy_decided) << "the family never lets the degeneracy decide";
  EXPECT_GT(sites, 1);

  family.options.max_pairs = 3;
  const PrimerPairs best = pairPrimers(family.st, family.primers(), family.options);
  ASSERT_EQ(best.pairs.size(), 3u);
  EXPECT_EQ(best.pairs[2].forward.column, pairs.pairs[2].forward.column);
  EXPECT_EQ(best.pairs[2].reverse.column, pairs.pairs[2].reverse.column);
}

// A family of 4,200 sequences x 140 columns varying one consensus at about
// one residue in four, gaps among the variations: more sequences than one
// segment of the pair count (4,096) and more forward primers than one chunk
// of the pairing (32), so that every shortcut of the search is taken.
class VariedFamily : public testing::Family {
 public:
  VariedFamily() {
    testing::Xorshift next(0x2545f4914f6cdd1dULL);
    const std::string residues = "MWKCFHDEQNYGPRSTVLIA";
    std::string consensus;
    for (long c = 0; c < kColumns; ++c) consensus += residues[next() % residues.size()];
    std::vector<std::string> rows(kSequences, consensus);
    for (std::string& row : rows) {
      for (char& r : row) {
        if (next() % 4 == 0) r = (residues + "-")[next() % (residues.size() + 1)];
      }
    }
    alignment(rows);
    for (const auto& [residue, codon] : kCodons) this->codon(residue, codon);
    bestBases(0, dnaOf(consensus));
    EXPECT_TRUE(st.gaps.allocate(3 * st.num, st.allocation_hook));
    for (long p = 0; p < 3 * st.num; ++p) st.gaps[p] = 0;
    st.threads = 4;
  }

  // Residues of sequence s in columns first..last, counted one by one.
  long residues(long s, long first, long last) const {
    long n = 0;
    for (long c = first; c <= last; ++c) n += st.prot[s * st.num + c] != kGapCode ? 1 : 0;
    return n;
  }

  static constexpr long kSequences = 4200;
  static constexpr long kColumns = 140;
};

// Every pair tried, each product counted from the alignment: the pairs
// that meet every rule, by their two core columns, and the largest joint
// count of a pair that meets the product and Tm rules.
struct EveryPair {
  std::vector<std::tuple<long, long, long, long, long>> qualifying;
  long most_joint = 0;
};

EveryPair tryEveryPair(const VariedFamily& family, const PrimerSet& set,
                       const PrimerPairOptions& options, long needed) {
  EveryPair every;
  for (std::size_t fi = 0; fi < set.forward.size(); ++fi) {
    const Primer& f = set.forward[fi];
    for (std::size_t ri = 0; ri < set.reverse.size(); ++ri) {
      const Primer& r = set.reverse[ri];
      if (r.core_start < f.core_start + kCoreColumns) continue;
      if (std::fabs(f.clamp_tm - r.clamp_tm) > options.max_tm_difference) continue;
      long joint = 0, lo = 0, hi = 0;
      bool within = true;
      for (long s = 0; s < family.st.nseq && within; ++s) {
        const auto in = [s, &set](const PrimerSet::Words& m, std::size_t k) {
          return (m[k * static_cast<std::size_t>(set.words) + static_cast<std::size_t>(s / 64)] >>
                      (s % 64) &
                  1) != 0;
        };
        if (!in(set.forward_matched, fi) || !in(set.reverse_matched, ri)) continue;
        const long first = f.first / 3, last = r.last / 3;
        const auto has = [&](long c) { return family.st.prot[s * family.st.num + c] != kGapCode; };
        const long size = 3 * family.residues(s, first, last) - (has(first) ? f.first % 3 : 0) -
                          (has(last) ? 2 - r.last % 3 : 0);
        within = size >= options.product_min && size <= options.product_max;
        lo = joint == 0 ? size : std::min(lo, size);
        hi = joint == 0 ? size : std::max(hi, size);
        ++joint;
      }
      if (!within || joint == 0) continue;
      every.most_joint = std::max(every.most_joint, joint);
      if (joint >= needed) every.qualifying.emplace_back(f.core_start, r.core_start, joint, lo, hi);
    }
  }
  std::sort(every.qualifying.begin(), every.qualifying.end());
  return every;
}

TEST(PrimerPairs, TheSearchFindsThePairsThatTryingEveryPairFinds) {
  VariedFamily family;
  PrimerPairOptions base;
  base.clamp_tm = 30;
  base.core_degeneracy = 16;
  struct Case {
    double min_pair_coverage;
    long product_min, product_max;
    double max_tm_difference;
  };
  const Case cases[] = {
      {0.25, 30, 240, 100},   // many pairs, the products within a short range
      {0.25, 100, 160, 2.5},  // fewer, the Tms and the products deciding
      {0.5, 30, 400, 100},    // no pair: the largest joint count
  };
  for (const Case& c : cases) {
    PrimerPairOptions options = base;
    options.min_pair_coverage = c.min_pair_coverage;
    options.product_min = c.product_min;
    options.product_max = c.product_max;
    options.max_tm_difference = c.max_tm_difference;
    options.max_pairs = 1000000;
    const PrimerSet set = findPrimers(family.st, options);
    ASSERT_GT(set.forward.size(), 64u);
    const PrimerPairs all = pairPrimers(family.st, set, options);
    const EveryPair every = tryEveryPair(family, set, options, all.needed);
    std::vector<std::tuple<long, long, long, long, long>> found;
    for (const PrimerPair& p : all.pairs) {
      found.emplace_back(p.forward.core_start, p.reverse.core_start, p.joint_matched, p.product_min,
                         p.product_max);
    }
    // The search that makes the products' counts beside the primers finds
    // the same pairs in the same order.
    const PrimerPairs sooner = findPairs(family.st, options);
    std::vector<std::tuple<long, long, long, long, long>> in_order;
    for (const PrimerPair& p : sooner.pairs) {
      in_order.emplace_back(p.forward.core_start, p.reverse.core_start, p.joint_matched,
                            p.product_min, p.site);
    }
    ASSERT_EQ(in_order.size(), found.size());
    for (std::size_t k = 0; k < found.size(); ++k) {
      EXPECT_EQ(in_order[k],
                std::make_tuple(std::get<0>(found[k]), std::get<1>(found[k]), std::get<2>(found[k]),
                                std::get<3>(found[k]), all.pairs[k].site))
          << k;
    }
    EXPECT_EQ(sooner.best_other_joint, all.best_other_joint);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, every.qualifying) << "coverage " << c.min_pair_coverage;
    if (every.qualifying.empty()) {
      EXPECT_GT(every.most_joint, 0);
      EXPECT_EQ(all.best_other_joint, every.most_joint);
      continue;
    }
    EXPECT_GT(every.qualifying.size(), 100u) << "coverage " << c.min_pair_coverage;
    // The best few are the first few of them all.
    for (const long few : {1L, 7L, 40L}) {
      options.max_pairs = few;
      const PrimerPairs best = pairPrimers(family.st, set, options);
      ASSERT_EQ(best.pairs.size(), static_cast<std::size_t>(few));
      for (std::size_t k = 0; k < best.pairs.size(); ++k) {
        EXPECT_EQ(best.pairs[k].forward.column, all.pairs[k].forward.column) << few << ": " << k;
        EXPECT_EQ(best.pairs[k].reverse.column, all.pairs[k].reverse.column) << few << ": " << k;
        EXPECT_EQ(best.pairs[k].site, all.pairs[k].site) << few << ": " << k;
      }
    }
  }
}

}  // namespace
}  // namespace tarvelin
