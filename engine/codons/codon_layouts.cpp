#include "engine/codons/codon_layouts.h"

#include "engine/codons/codon_table.h"
#include "engine/codons/codon_table_builder.h"
#include "engine/codons/codon_usage_text.h"
#include "engine/codons/emboss_codon_table.h"
#include "engine/io/line_reader.h"
#include "engine/io/number_fields.h"

namespace tarvelin {
namespace {

constexpr const char* kCodeNeedsCounts =
    "The genetic code applies only to codon tables without amino acids";
// Skipped where it begins the file, as every reader of a newer layout does.
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

bool beginsWithCodon(std::string_view line) {
  return codonOfLetters(line.substr(0, 3)) && (line.size() == 3 || isBlank(line[3]));
}

}  // namespace

CodonLayout recogniseCodonLayout(ByteSource* fin) {
  LineReader in(fin);
  CodonGroupForm groups = CodonGroupForm::None;
  bool first_is_emboss = false;
  bool seen_text = false;
  while (in.read()) {
    std::string_view line = in.text();
    if (in.number() == 1 && startsWith(line, kByteOrderMark)) line.remove_prefix(3);
    if (startsWith(line, "AmAcid")) {
      groups = CodonGroupForm::None;
      first_is_emboss = false;
      break;
    }
    if (groups == CodonGroupForm::None) groups = firstCodonGroup(line);
    if (!seen_text && !isBlankLine(line)) {
      seen_text = true;
      first_is_emboss = startsWith(line, "#") || beginsWithCodon(line);
    }
  }
  fin->rewind();
  if (groups == CodonGroupForm::Counts) return CodonLayout::UsageCounts;
  if (groups == CodonGroupForm::Fractions) return CodonLayout::UsageFractions;
  return first_is_emboss ? CodonLayout::Emboss : CodonLayout::Preference;
}

bool readCodonTable(RunState& st, RunHost& host) {
  const CodonLayout layout = recogniseCodonLayout(st.fin);
  if (st.genetic_code != nullptr && layout != CodonLayout::UsageCounts) {
    showError(host, kCodeNeedsCounts, st.codfile);
    return false;
  }
  switch (layout) {
    case CodonLayout::Preference:
      return ReadCodon(st, host, st.fin) != 0;
    case CodonLayout::UsageCounts:
    case CodonLayout::UsageFractions:
      return readCodonUsageText(st, host);
    case CodonLayout::Emboss:
      return readEmbossCodonTable(st, host);
  }
  return false;
}

}  // namespace tarvelin
