// The genetic codes a run can use: every translation table that NCBI
// publishes, by its number. A code says which amino acid each codon stands
// for, both for reading a codon table that gives codons without their amino
// acids and for translating the best sequence in the report.
#pragma once

#include <array>
#include <string>

namespace tarvelin {

struct GeneticCode {
  int number = 0;  // NCBI's number of the table
  // The amino acid of codon b1 b2 b3 (base codes) is letters[16*b1 + 4*b2 + b3],
  // X for a stop codon, as in the_code (codon_table.h); NUL-terminated.
  std::array<char, 65> letters{};
};

// The table NCBI numbers `number`, or nullptr when there is none of that
// number.
const GeneticCode* findGeneticCode(long number);

// The numbers of the tables as ranges, for messages: "1 to 6, 9 to 16, ...".
std::string geneticCodeNumbers();

}  // namespace tarvelin
