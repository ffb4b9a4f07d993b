#include "engine/probes/probe_table_tsv.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>

#include "engine/probes/degenerate_probe.h"

namespace tarvelin {
namespace {

constexpr const char* kColumns[] = {"rank",
                                    "start",
                                    "column",
                                    "frame",
                                    "score",
                                    "mean_probability",
                                    "gap",
                                    "sequence",
                                    "reverse_complement",
                                    "tm_legacy",
                                    "tm",
                                    "gc_percent",
                                    "degenerate",
                                    "degeneracy",
                                    "matched",
                                    "coverage",
                                    "hairpin_tm",
                                    "self_dimer_tm",
                                    "end_dimer_tm",
                                    "hairpin_tm_rc",
                                    "self_dimer_tm_rc",
                                    "end_dimer_tm_rc",
                                    "max_run",
                                    "gc_3p_forward",
                                    "gc_3p_reverse",
                                    "flags"};

// std::to_chars writes as printf does in the "C" locale, whatever locale
// the program runs in.
void appendFixed(std::string& out, double value, int decimals) {
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  out.append(buffer, result.ptr);
}

// The shortest text that reads back as the same double: 50, 1.5, 0.05.
std::string shortest(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void appendDegeneracy(std::string& out, double degeneracy) {
  if (!std::isfinite(degeneracy)) {
    out += "inf";
  } else if (degeneracy < static_cast<double>(kMaxDegeneracyBudget)) {
    appendFixed(out, degeneracy, 0);
  } else {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, degeneracy, std::chars_format::general, 6);
    out.append(buffer, result.ptr);
  }
}

std::string printable(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown;
}

void appendComments(std::string& out, const ProbeTable& table) {
  const ProbeTableOptions& o = table.options;
  const MeltConditions& c = o.conditions;
  out += "# " + table.program + " " + table.version + " probe table\n";
  out += "# alignment: " + printable(table.alignment) + "\n";
  out += "# codon table: " + printable(table.codons) + "\n";
  out += "# stretch: alignment columns " + std::to_string(table.stretch_start) + " to " +
         std::to_string(table.stretch_stop) + ", window " + std::to_string(table.window) +
         " bases\n";
  out += "# melting temperature: SantaLucia 1998 nearest-neighbour parameters; Na+ " +
         shortest(c.na_mM) + " mM, Mg2+ " + shortest(c.mg_mM) + " mM, dNTP " + shortest(c.dntp_mM) +
         " mM, oligo " + shortest(c.oligo_nM) + " nM\n";
  out += "# degenerate probe: at most " + std::to_string(o.max_degeneracy) +
         " oligos, from bases of probability " + shortest(o.min_base_probability) + " or more\n";
  out += table.weighted_probabilities ? "# base probabilities: weighted by the sequence weights\n"
                                      : "# base probabilities: every sequence counts once\n";
  out +=
      "# oligo checks: hairpins and dimers by nearest-neighbour alignment (SantaLucia & Hicks "
      "2004) at the conditions above; flagged above " +
      shortest(o.check_limits.max_structure_tm) + " C, runs above " +
      std::to_string(o.check_limits.max_run) + " bases, 3' clamps of 0 or more than 3 G/C\n";
}

void appendRow(std::string& out, const ProbeTableRow& row) {
  auto field = [&out](const std::string& text) {
    out += text;
    out += '\t';
  };
  field(std::to_string(row.rank));
  field(std::to_string(row.start));
  field(std::to_string(row.column));
  field(std::to_string(row.frame));
  appendFixed(out, static_cast<double>(row.score), 4);
  out += '\t';
  appendFixed(out, row.mean_probability, 4);
  out += '\t';
  field(std::to_string(row.gap));
  field(row.sequence);
  field(row.reverse_complement);
  if (row.tm_legacy) appendFixed(out, static_cast<double>(*row.tm_legacy), 1);
  out += '\t';
  if (row.tm) appendFixed(out, *row.tm, 2);
  out += '\t';
  appendFixed(out, row.gc_percent, 1);
  out += '\t';
  field(row.degenerate);
  appendDegeneracy(out, row.degeneracy);
  out += '\t';
  field(std::to_string(row.matched));
  appendFixed(out, row.coverage, 4);
  out += '\t';
  const OligoChecks& c = row.checks;
  for (const std::optional<double>& tm : {c.hairpin_tm, c.self_dimer_tm, c.end_dimer_tm,
                                          c.hairpin_tm_rc, c.self_dimer_tm_rc, c.end_dimer_tm_rc}) {
    if (tm) appendFixed(out, *tm, 2);
    out += '\t';
  }
  field(std::to_string(c.max_run));
  field(std::to_string(c.gc_3p_forward));
  field(std::to_string(c.gc_3p_reverse));
  out += flagText(c);
  out += '\n';
}

}  // namespace

std::string probeTableTsvHead(const ProbeTable& table, TsvComments comments) {
  std::string out;
  if (comments == TsvComments::Include) appendComments(out, table);
  for (const char* name : kColumns) {
    if (name != kColumns[0]) out += '\t';
    out += name;
  }
  out += '\n';
  return out;
}

void appendProbeTableTsvRow(std::string& out, const ProbeTableRow& row) { appendRow(out, row); }

std::string probeTableTsv(const ProbeTable& table, TsvComments comments) {
  std::string out = probeTableTsvHead(table, comments);
  for (const ProbeTableRow& row : table.rows) appendRow(out, row);
  return out;
}

}  // namespace tarvelin
