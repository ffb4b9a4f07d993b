#include "engine/codons/codon_usage_text.h"

#include <cmath>

#include "engine/codons/codon_table.h"
#include "engine/codons/codon_table_builder.h"
#include "engine/core/residue_codes.h"
#include "engine/io/line_reader.h"
#include "engine/io/number_fields.h"

namespace tarvelin {
namespace {

constexpr const char* kNotGroups =
    "Line %ld of codon preference file %s is not a line of codon groups (codon, numbers, count "
    "in parentheses)\n%s";
constexpr const char* kMixedForms =
    "Line %ld of codon preference file %s mixes codons with and without amino acids\n%s";
constexpr const char* kBadCount =
    "Line %ld of codon preference file %s holds a codon count that is negative or not a finite "
    "number\n%s";

constexpr std::size_t kNoGroup = std::string_view::npos;

struct CodonGroup {
  std::string_view written;
  Codon codon{};
  int row = -1;  // the amino acid's row; -1 in the first form, which has none
  float fraction = 0;
  double count = 0;
};

std::size_t skipBlanks(std::string_view line, std::size_t at) {
  while (at < line.size() && isBlank(line[at])) ++at;
  return at;
}

// Where the field that begins at `at` ends: at white space, at `stop`, or at
// the end of the line.
std::size_t fieldEnd(std::string_view line, std::size_t at, char stop) {
  while (at < line.size() && !isBlank(line[at]) && line[at] != stop) ++at;
  return at;
}

// Reads the codon group that begins at line[at] into `group`. Returns where
// it ends, or kNoGroup when no group begins there.
std::size_t matchGroup(std::string_view line, std::size_t at, CodonGroup& group) {
  const std::optional<Codon> codon = codonOfLetters(line.substr(at, 3));
  if (!codon) return kNoGroup;
  group.written = line.substr(at, 3);
  group.codon = *codon;
  std::size_t p = skipBlanks(line, at + 3);
  if (p == at + 3) return kNoGroup;

  // A number never is a single letter followed by white space, so the amino
  // acid of the second form cannot be taken for the first form's frequency.
  group.row = -1;
  if (p + 1 < line.size() && isBlank(line[p + 1]) && rowOfAminoAcid(line[p]) >= 0) {
    group.row = rowOfAminoAcid(line[p]);
    p = skipBlanks(line, p + 1);
    const std::size_t end = fieldEnd(line, p, ' ');
    const std::optional<float> fraction = floatField(line.substr(p, end - p));
    if (!fraction) return kNoGroup;
    group.fraction = *fraction;
    p = skipBlanks(line, end);
    if (p == end) return kNoGroup;
  }

  const std::size_t frequency_end = fieldEnd(line, p, '(');
  if (!doubleField(line.substr(p, frequency_end - p))) return kNoGroup;
  p = skipBlanks(line, frequency_end);
  if (p == line.size() || line[p] != '(') return kNoGroup;
  p = skipBlanks(line, p + 1);
  const std::size_t count_end = fieldEnd(line, p, ')');
  const std::optional<double> count = doubleField(line.substr(p, count_end - p));
  if (!count) return kNoGroup;
  group.count = *count;
  p = skipBlanks(line, count_end);
  if (p == line.size() || line[p] != ')') return kNoGroup;
  ++p;
  if (p < line.size() && !isBlank(line[p])) return kNoGroup;
  return p;
}

CodonGroupForm formOf(const CodonGroup& group) {
  return group.row < 0 ? CodonGroupForm::Counts : CodonGroupForm::Fractions;
}

int rowInCode(const char* genetic_code, const Codon& codon) {
  const char letter = genetic_code[16 * codon[0] + 4 * codon[1] + codon[2]];
  return letter == 'X' ? kGapCode : residueCode(letter);
}

}  // namespace

CodonGroupForm firstCodonGroup(std::string_view line) {
  if (startsWith(line, "#")) return CodonGroupForm::None;
  CodonGroup group;
  for (std::size_t at = skipBlanks(line, 0); at < line.size();) {
    if (matchGroup(line, at, group) != kNoGroup) return formOf(group);
    at = skipBlanks(line, fieldEnd(line, at, ' '));
  }
  return CodonGroupForm::None;
}

bool readCodonUsageText(RunState& st, RunHost& host) {
  CodonTableBuilder table(st, host, PreferenceColumn::Fraction);
  LineReader in(st.fin);
  const auto fail = [&](const char* text) {
    showError(host, format(text, in.number(), st.codfile.c_str(), in.asRead().c_str()),
              lineDetail(st.codfile, in.number()));
    return false;
  };
  do {
    if (!in.read()) return true;
  } while (firstCodonGroup(in.text()) == CodonGroupForm::None);

  const char* genetic_code = translationCode(st);
  CodonGroupForm form = CodonGroupForm::None;
  double counts[21][8] = {};
  do {
    const std::string_view line = in.text();
    if (startsWith(line, "#") || isBlankLine(line)) continue;
    if (firstCodonGroup(line) == CodonGroupForm::None) break;
    for (std::size_t at = skipBlanks(line, 0); at < line.size();) {
      CodonGroup group;
      const std::size_t end = matchGroup(line, at, group);
      if (end == kNoGroup) return fail(kNotGroups);
      if (form == CodonGroupForm::None) form = formOf(group);
      if (formOf(group) != form) return fail(kMixedForms);
      if (form == CodonGroupForm::Fractions) {
        if (!table.add(group.row, group.codon, group.fraction, in, group.written)) return false;
      } else {
        if (!std::isfinite(group.count) || group.count < 0) return fail(kBadCount);
        // The preference follows once the whole row is known; 0 holds its place.
        const int row = rowInCode(genetic_code, group.codon);
        const int slot = st.ncodon[row];
        if (!table.add(row, group.codon, 0.0f, in, group.written)) return false;
        counts[row][slot] = std::fabs(group.count);  // -0 is 0
      }
      at = skipBlanks(line, end);
    }
  } while (in.read());

  if (form == CodonGroupForm::Counts) {
    // Counts that are finite and 0 or more give fractions from 0 to 1 (a sum
    // too large for a double gives 0), so every preference is finite.
    for (int row = 0; row < 21; ++row) {
      double sum = 0;
      for (int k = 0; k < st.ncodon[row]; ++k) sum += counts[row][k];
      for (int k = 0; k < st.ncodon[row]; ++k) {
        table.setPreference(row, k, sum > 0 ? static_cast<float>(counts[row][k] / sum) : 0.0f);
      }
    }
  }
  return true;
}

}  // namespace tarvelin
