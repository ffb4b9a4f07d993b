#include "engine/codons/emboss_codon_table.h"

#include <array>
#include <string_view>

#include "engine/codons/codon_table_builder.h"
#include "engine/io/line_reader.h"
#include "engine/io/number_fields.h"

namespace tarvelin {
namespace {

constexpr const char* kNotACodonLine =
    "Line %ld of codon preference file %s is not a codon line (codon, amino acid, fraction, "
    "frequency, number)\n%s";

constexpr std::size_t kFields = 5;
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// Splits `line` at white space into at most kFields + 1 fields; returns how
// many it found (kFields + 1: more than kFields).
std::size_t splitFields(std::string_view line, std::array<std::string_view, kFields + 1>& fields) {
  std::size_t count = 0;
  std::size_t at = 0;
  while (count < fields.size()) {
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at == line.size()) break;
    const std::size_t start = at;
    while (at < line.size() && !isBlank(line[at])) ++at;
    fields[count++] = line.substr(start, at - start);
  }
  return count;
}

}  // namespace

bool readEmbossCodonTable(RunState& st, RunHost& host) {
  CodonTableBuilder table(st, host, PreferenceColumn::Fraction);
  LineReader in(st.fin);
  while (in.read()) {
    std::string_view line = in.text();
    // Editors that save UTF-8 may put a byte order mark before the first line.
    if (in.number() == 1 && startsWith(line, kByteOrderMark)) line.remove_prefix(3);
    if (startsWith(line, "#")) continue;
    std::array<std::string_view, kFields + 1> fields;
    const std::size_t count = splitFields(line, fields);
    if (count == 0) continue;

    const std::optional<Codon> codon = codonOfLetters(fields[0]);
    const int row = fields[1].size() == 1 ? rowOfAminoAcid(fields[1][0]) : -1;
    const std::optional<float> fraction = floatField(fields[2]);
    if (count != kFields || !codon || row < 0 || !fraction || !doubleField(fields[3]) ||
        !doubleField(fields[4])) {
      showError(host, format(kNotACodonLine, in.number(), st.codfile.c_str(), in.asRead().c_str()),
                lineDetail(st.codfile, in.number()));
      return false;
    }
    if (!table.add(row, *codon, *fraction, in, fields[0])) return false;
  }
  return true;
}

}  // namespace tarvelin
