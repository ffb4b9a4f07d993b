#include "engine/codons/genetic_codes.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/codons/codon_table.h"
#include "engine/core/residue_codes.h"

namespace tarvelin {
namespace {

// The codons whose amino acid differs from the standard code's, as
// "CODON:letter".
std::vector<std::string> differencesFromTheStandardCode(long number) {
  const GeneticCode* table = findGeneticCode(number);
  EXPECT_NE(table, nullptr) << number;
  std::vector<std::string> differences;
  if (table == nullptr) return differences;
  for (int i = 0; i < 64; ++i) {
    if (table->letters[static_cast<std::size_t>(i)] != the_code[i]) {
      differences.push_back(std::string{code[i / 16], code[(i / 4) % 4], code[i % 4], ':',
                                        table->letters[static_cast<std::size_t>(i)]});
    }
  }
  return differences;
}

TEST(GeneticCodes, AreNcbisTablesByTheirNumbers) {
  EXPECT_EQ(geneticCodeNumbers(), "1 to 6, 9 to 16, 21 to 33");
  for (long missing : {-1L, 0L, 7L, 8L, 17L, 20L, 34L, 100L}) {
    EXPECT_EQ(findGeneticCode(missing), nullptr) << missing;
  }
  for (long number : {1L, 6L, 9L, 16L, 21L, 33L}) {
    ASSERT_NE(findGeneticCode(number), nullptr) << number;
    EXPECT_EQ(findGeneticCode(number)->number, number);
    EXPECT_EQ(findGeneticCode(number)->letters[64], '\0');
  }
  // The published tables, whose bases run T C A G, in the program's order.
  const std::map<long, std::vector<std::string>> differences = {
      {1, {}},
      {11, {}},
      {2, {"AGA:X", "AGG:X", "ATA:M", "TGA:W"}},
      {3, {"ATA:M", "CTA:T", "CTC:T", "CTG:T", "CTT:T", "TGA:W"}},
      {6, {"TAA:Q", "TAG:Q"}},
      {22, {"TAG:L", "TCA:X"}},
      {33, {"AGA:S", "AGG:K", "TAA:Y", "TGA:W"}},
  };
  for (const auto& [number, expected] : differences) {
    EXPECT_EQ(differencesFromTheStandardCode(number), expected) << number;
  }
}

TEST(GeneticCodes, TranslateTheBestSequence) {
  const int bases[] = {3, 2, 0, 0, 2, 0, 0, 3, 0};  // TGA AGA ATA
  char protein[3] = {};
  translate(bases, 9, protein, 0);
  EXPECT_EQ(std::string(protein, 3), "XRI");
  translate(bases, 9, protein, 0, findGeneticCode(2)->letters.data());
  EXPECT_EQ(std::string(protein, 3), "WXM");
}

}  // namespace
}  // namespace tarvelin
