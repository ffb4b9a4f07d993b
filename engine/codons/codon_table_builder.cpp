#include "engine/codons/codon_table_builder.h"

#include <cmath>
#include <cstring>

#include "engine/codons/codon_table.h"
#include "engine/core/residue_codes.h"

namespace tarvelin {
namespace {

constexpr const char* kTooManyCodons =
    "More than 8 codons for %s in line %ld of codon preference file %s\n%s";
constexpr const char* kGivenTwice =
    "Codon %s is given twice in codon preference file %s (lines %ld and %ld)";
constexpr const char* kNotFinite =
    "Line %ld of codon preference file %s holds a preference that is not a finite number\n%s";
constexpr const char* kNegative =
    "Line %ld of codon preference file %s holds a negative preference (%g)\n%s";
constexpr const char* kAboveOne =
    "Line %ld of codon preference file %s holds a fraction above 1 (%g)\n%s";

constexpr int kMaxCodons = 8;
constexpr long kAllCodons = 64;

std::size_t indexOf(const Codon& codon) {
  return static_cast<std::size_t>(16 * codon[0] + 4 * codon[1] + codon[2]);
}

}  // namespace

std::optional<Codon> codonOfLetters(std::string_view letters) {
  if (letters.size() != 3) return std::nullopt;
  Codon codon{};
  for (std::size_t l = 0; l < codon.size(); ++l) {
    const char letter = letters[l] == 'U' ? 'T' : letters[l];
    const char* base = letter != '\0' ? std::strchr(code, letter) : nullptr;
    if (base == nullptr) return std::nullopt;
    codon[l] = static_cast<int>(base - code);
  }
  return codon;
}

int rowOfAminoAcid(char letter) {
  if (letter == '*') return kGapCode;
  if (letter < 'A' || letter > 'Z') return -1;
  // Ambiguity codes (B, Z, J, X) are residues of alignments, not rows of a
  // codon table.
  const int residue = residueCode(letter);
  return residue >= 0 && residue < kGapCode ? residue : -1;
}

CodonTableBuilder::CodonTableBuilder(RunState& st, RunHost& host, PreferenceColumn column)
    : st_(st), host_(host), column_(column) {
  st_.totcod = 0;
  for (int& n : st_.ncodon) n = 0;
}

bool CodonTableBuilder::hasRoom(int residue, const LineReader& in) {
  if (st_.ncodon[residue] < kMaxCodons) return true;
  return fail(format(kTooManyCodons, reslist[residue], in.number(), st_.codfile.c_str(),
                     in.asRead().c_str()),
              in);
}

bool CodonTableBuilder::add(int residue, const Codon& codon, float preference, const LineReader& in,
                            std::string_view written) {
  if (!hasRoom(residue, in)) return false;
  long& given_on = given_on_[indexOf(codon)];
  if (given_on != 0) {
    std::string letters(written);
    if (letters.empty()) {
      for (int base : codon) letters += baseLetter(base);
    }
    return fail(format(kGivenTwice, letters.c_str(), st_.codfile.c_str(), given_on, in.number()),
                in);
  }
  // The preference weighs the codon's bases in the choice of the best base,
  // where a nan would never count and an infinity always win, unnoticed.
  if (!std::isfinite(preference)) {
    return fail(format(kNotFinite, in.number(), st_.codfile.c_str(), in.asRead().c_str()), in);
  }
  // A negative preference, or a fraction above 1, turns the base
  // probabilities into numbers outside 0 to 1 that still print as results.
  if (preference < 0) {
    return fail(format(kNegative, in.number(), st_.codfile.c_str(), static_cast<double>(preference),
                       in.asRead().c_str()),
                in);
  }
  if (column_ == PreferenceColumn::Fraction && preference > 1) {
    return fail(format(kAboveOne, in.number(), st_.codfile.c_str(), static_cast<double>(preference),
                       in.asRead().c_str()),
                in);
  }
  given_on = in.number();
  const int slot = st_.ncodon[residue];
  for (std::size_t l = 0; l < codon.size(); ++l) st_.codlist[residue][slot][l] = codon[l];
  st_.codtab[residue][slot] = preference;
  ++st_.ncodon[residue];
  ++st_.totcod;
  return true;
}

void CodonTableBuilder::setPreference(int residue, int slot, float preference) {
  st_.codtab[residue][slot] = preference;
}

bool CodonTableBuilder::complete() const { return st_.totcod == kAllCodons; }

bool CodonTableBuilder::fail(const std::string& text, const LineReader& in) {
  showError(host_, text, lineDetail(st_.codfile, in.number()));
  return false;
}

}  // namespace tarvelin
