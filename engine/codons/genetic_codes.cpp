#include "engine/codons/genetic_codes.h"

#include <cstddef>

#include "engine/codons/codon_table.h"
#include "engine/core/residue_codes.h"

namespace tarvelin {
namespace {

// The tables as NCBI publishes them: the amino acids of the 64 codons with
// the bases in the order T C A G (TTT, TTC, TTA, TTG, TCT, ...), * for stop.
// Where a codon is a stop or a sense codon by its context (tables 27, 28
// and 31) it stands for its amino acid, as in NCBI's own amino-acid line.
struct PublishedCode {
  int number;
  const char* amino_acids;
};

constexpr PublishedCode kPublished[] = {
    {1, "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {2, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSS**VVVVAAAADDEEGGGG"},
    {3, "FFLLSSSSYY**CCWWTTTTPPPPHHQQRRRRIIMMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {4, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {5, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSSSSVVVVAAAADDEEGGGG"},
    {6, "FFLLSSSSYYQQCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {9, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNNKSSSSVVVVAAAADDEEGGGG"},
    {10, "FFLLSSSSYY**CCCWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {11, "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {12, "FFLLSSSSYY**CC*WLLLSPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {13, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSSGGVVVVAAAADDEEGGGG"},
    {14, "FFLLSSSSYYY*CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNNKSSSSVVVVAAAADDEEGGGG"},
    {15, "FFLLSSSSYY*QCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {16, "FFLLSSSSYY*LCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {21, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNNKSSSSVVVVAAAADDEEGGGG"},
    {22, "FFLLSS*SYY*LCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {23, "FF*LSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {24, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSSKVVVVAAAADDEEGGGG"},
    {25, "FFLLSSSSYY**CCGWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {26, "FFLLSSSSYY**CC*WLLLAPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {27, "FFLLSSSSYYQQCCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {28, "FFLLSSSSYYQQCCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {29, "FFLLSSSSYYYYCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {30, "FFLLSSSSYYEECC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {31, "FFLLSSSSYYEECCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {32, "FFLLSSSSYY*WCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {33, "FFLLSSSSYYY*CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSSKVVVVAAAADDEEGGGG"},
};
constexpr std::size_t kCount = std::size(kPublished);

// Base code (A C G T) to its place in the published order (T C A G).
constexpr int kPublishedPlace[4] = {2, 1, 3, 0};

constexpr std::array<GeneticCode, kCount> kCodes = [] {
  std::array<GeneticCode, kCount> codes{};
  for (std::size_t t = 0; t < kCount; ++t) {
    codes[t].number = kPublished[t].number;
    for (int i = 0; i < 64; ++i) {
      const int published =
          16 * kPublishedPlace[i / 16] + 4 * kPublishedPlace[(i / 4) % 4] + kPublishedPlace[i % 4];
      const char letter = kPublished[t].amino_acids[published];
      codes[t].letters[static_cast<std::size_t>(i)] = letter == '*' ? 'X' : letter;
    }
  }
  return codes;
}();

constexpr bool sameAsTheStandardCode(const GeneticCode& table) {
  for (int i = 0; i < 65; ++i) {
    if (table.letters[static_cast<std::size_t>(i)] != the_code[i]) return false;
  }
  return true;
}
static_assert(kCodes[0].number == 1 && sameAsTheStandardCode(kCodes[0]),
              "table 1 is the standard code the report has always used");

// A codon table keeps at most 8 codons for one residue; no code gives more.
constexpr bool fitsACodonTable(const GeneticCode& table) {
  for (const char* letter = "ACDEFGHIKLMNPQRSTVWYX"; *letter != '\0'; ++letter) {
    int codons = 0;
    for (int i = 0; i < 64; ++i) codons += table.letters[static_cast<std::size_t>(i)] == *letter;
    if (codons > 8) return false;
  }
  return true;
}
static_assert([] {
  for (const GeneticCode& table : kCodes) {
    if (!fitsACodonTable(table)) return false;
  }
  return true;
}());

}  // namespace

const GeneticCode* findGeneticCode(long number) {
  for (const GeneticCode& table : kCodes) {
    if (table.number == number) return &table;
  }
  return nullptr;
}

std::string geneticCodeNumbers() {
  std::string numbers;
  for (std::size_t t = 0; t < kCount;) {
    std::size_t last = t;
    while (last + 1 < kCount && kCodes[last + 1].number == kCodes[last].number + 1) ++last;
    if (!numbers.empty()) numbers += ", ";
    numbers += std::to_string(kCodes[t].number);
    if (last > t) numbers += " to " + std::to_string(kCodes[last].number);
    t = last + 1;
  }
  return numbers;
}

}  // namespace tarvelin
