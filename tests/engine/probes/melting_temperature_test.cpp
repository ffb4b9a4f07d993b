#include "engine/probes/melting_temperature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tarvelin {
namespace {

double tm(const std::string& letters, const MeltConditions& conditions = {}) {
  std::vector<int> bases;
  for (char c : letters) bases.push_back(static_cast<int>(std::string("ACGT").find(c)));
  return meltingTemperature(bases.data(), static_cast<long>(bases.size()), conditions);
}

// A value given to 0.01 degrees lies within half of that of the exact one.
constexpr double kHalfHundredth = 0.005 + 1e-9;

const MeltConditions kNoMagnesium = {50, 0, 0, 50};

TEST(MeltingTemperature, GivesTheWorkedValues) {
  const struct {
    const char* oligo;
    MeltConditions conditions;
    double expected;
  } cases[] = {
      {"ATGGCTAGCTAGGCTAGCTA", {}, 57.09},
      {"GCGCGCGCGCGCGCGCGCGC", {}, 83.41},  // its own reverse complement
      {"CAGGGGTTCTTC", {}, 37.72},
      {"AAGTGAAAGCGCATGGCAAA", {}, 59.61},
      {"ATGGCTAGCTAGGCTAGCTA", kNoMagnesium, 51.15},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(tm(c.oligo, c.conditions), c.expected, kHalfHundredth) << c.oligo;
}

// The expected values were computed once, independently of this code, by a
// short Python script that implements the same published model from its
// description (the unified stack table, the two initiations, the symmetry
// term, the salt correction and the sodium equivalent), printed to 0.01.
TEST(MeltingTemperature, MatchesIndependentValuesUnderTwoConditions) {
  const MeltConditions kBuffer = {150, 3, 0.8, 250};
  const struct {
    const char* oligo;
    double at_defaults;
    double in_buffer;
  } cases[] = {
      {"ACGTACGT", 18.87, 26.47},  // self-complementary
      {"GGATCCAA", 10.42, 18.10},
      {"TTTAAATTTAAAT", 21.18, 27.52},
      {"CCGGAATTCCGG", 44.46, 51.15},      // self-complementary
      {"ATATATATATATATAT", 23.22, 29.31},  // self-complementary
      {"GCTAGCATGCATCGA", 49.96, 56.14},
      {"AGCTTGCAATCGGATCCGA", 59.48, 65.42},
      {"TTGACAGCTAGCTCAGTCCTAGG", 61.19, 66.85},
      {"GATTACAGATTACAGATTACAGAT", 51.95, 57.41},
      {"CCCCGGGGAAAATTTTCCCCGGGGAA", 70.74, 76.45},
      {"ATGCGTACGTTAGCCATGGCATCGATGCA", 70.42, 75.72},
      {"GGCGCCGCGGCCGCGCCGGCGCGGCCGC", 90.26, 95.52},
      {"TACGATCGATGCTAGCTAGCTAGGATCGATCGAT", 68.72, 73.84},
      {"AAAAAAAATTTTTTTTAAAAAAAATTTTTTTTAAAA", 53.88, 58.78},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(tm(c.oligo), c.at_defaults, kHalfHundredth) << c.oligo;
    EXPECT_NEAR(tm(c.oligo, kBuffer), c.in_buffer, kHalfHundredth) << c.oligo;
  }
}

// dNTP binds magnesium: with more dNTP than Mg2+ no magnesium is left free.
TEST(MeltingTemperature, MagnesiumBelowDntpCountsAsNone) {
  const MeltConditions bound = {50, 0.5, 0.8, 50};
  EXPECT_EQ(sodiumEquivalent(bound), 50);
  EXPECT_EQ(sodiumEquivalent({50, 1.5, 0.6, 50}), 50 + 120 * std::sqrt(0.9));
  EXPECT_EQ(tm("ATGGCTAGCTAGGCTAGCTA", bound), tm("ATGGCTAGCTAGGCTAGCTA", kNoMagnesium));
}

}  // namespace
}  // namespace tarvelin
