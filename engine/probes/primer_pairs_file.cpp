#include "engine/probes/primer_pairs_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <new>
#include <nlohmann/json.hpp>

#include "engine/io/file_names.h"
#include "engine/io/output_files.h"
#include "engine/probes/degenerate_probe.h"
#include "engine/probes/melting_temperature.h"
#include "engine/probes/oligo_checks.h"
#include "engine/probes/table_text.h"

namespace tarvelin {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kPrimerColumns[] = {"column",       "primer",   "length", "core_degeneracy",
                                          "core_matched", "clamp_tm", "tm_min", "tm_max",
                                          "motif",        "flags"};

std::string productRange(const PrimerPairOptions& o) {
  return std::to_string(o.product_min) + "-" + std::to_string(o.product_max);
}

// A figure below absolute zero is no temperature: an empty field, null in JSON.
std::string temperatureText(double tm) {
  const std::optional<double> t = asTemperature(tm);
  return t ? fixedNumber(*t, 2) : std::string();
}

Json temperatureJson(double tm) {
  const std::optional<double> t = asTemperature(tm);
  return t ? Json(*t) : Json(nullptr);
}

std::vector<std::string> primerFields(const Primer& p) {
  return {std::to_string(p.column),
          p.primer,
          std::to_string(p.length),
          fixedNumber(p.core_degeneracy, 0),
          std::to_string(p.core_matched),
          fixedNumber(p.clamp_tm, 2),
          temperatureText(p.tm_min),
          temperatureText(p.tm_max),
          p.motif,
          flagText(p.checks)};
}

Json primerJson(const Primer& p) {
  Json json;
  json["column"] = p.column;
  json["primer"] = p.primer;
  json["length"] = p.length;
  json["core_degeneracy"] = static_cast<std::uint64_t>(p.core_degeneracy);
  json["core_matched"] = p.core_matched;
  json["clamp_tm"] = p.clamp_tm;
  json["tm_min"] = temperatureJson(p.tm_min);
  json["tm_max"] = temperatureJson(p.tm_max);
  json["motif"] = p.motif;
  json["flags"] = p.checks.flags;
  return json;
}

}  // namespace

std::string nothingQualifies(const PairsTable& table) {
  if (!table.pairs.pairs.empty()) return {};
  const PrimerPairOptions& o = table.options;
  std::string text = "No primer pair covers " + shortestNumber(o.min_pair_coverage) + " of the " +
                     std::to_string(table.pairs.sequences) + " sequences (" +
                     std::to_string(table.pairs.needed) + ") within " + productRange(o) +
                     " bases with clamp Tms within " + shortestNumber(o.max_tm_difference) + " C; ";
  if (table.pairs.best_other_joint > 0) {
    text += "the pair that meets the other rules with the largest joint coverage covers " +
            std::to_string(table.pairs.best_other_joint);
  } else {
    text += "no pair meets the product and Tm rules";
  }
  return text;
}

std::string pairsTableTsv(const PairsTable& table) {
  const PrimerPairOptions& o = table.options;
  const MeltConditions& c = o.conditions;
  std::string out;
  out += std::string("# Tarvelin ") + TARVELIN_VERSION + " primer pairs\n";
  out += "# alignment: " + commentText(table.alignment) + "\n";
  out += "# codon table: " + commentText(table.codons) + "\n";
  out += "# stretch: alignment columns " + std::to_string(table.stretch_start) + " to " +
         std::to_string(table.stretch_stop) + "\n";
  out += conditionsComment(c);
  out +=
      "# primers: a 3' core of 11 bases on four columns, by whole codons for the sequences "
      "they gain, at most " +
      std::to_string(o.core_degeneracy) + " oligos; a consensus 5' clamp grown until it melts at " +
      shortestNumber(o.clamp_tm) + " C or above; at most " + std::to_string(o.max_primer_length) +
      " bases\n";
  out += std::string("# gap positions: ") +
         (table.gaps_kept ? "kept in primers\n" : "no primer holds one\n");
  out += "# pairs: joint coverage at least " + shortestNumber(o.min_pair_coverage) +
         ", every jointly covered sequence's product " + productRange(o) +
         " bases, clamp Tms within " + shortestNumber(o.max_tm_difference) + " C; the best " +
         std::to_string(o.max_pairs) + "\n";
  out +=
      "# order: joint_matched, then the cores' degeneracies, then the product range, then the "
      "columns; a site gathers pairs within 3 columns of a better one at both primers\n";
  out +=
      "# column: the core's first alignment column; primer: 5'->3'; tm_min, tm_max: over "
      "every oligo of the primer; flags: the oligo checks of its consensus, flagged above " +
      shortestNumber(o.check_limits.max_structure_tm) + " C, runs above " +
      std::to_string(o.check_limits.max_run) + " bases\n";
  if (const std::string why = nothingQualifies(table); !why.empty()) out += "# " + why + "\n";
  out += "rank\tsite";
  for (const char* side : {"forward_", "reverse_"}) {
    for (const char* column : kPrimerColumns) out += std::string("\t") + side + column;
  }
  out += "\tjoint_matched\tjoint_coverage\tproduct_min\tproduct_max\n";
  for (const PrimerPair& pair : table.pairs.pairs) {
    std::vector<std::string> fields = {std::to_string(pair.rank), std::to_string(pair.site)};
    for (const Primer* p : {&pair.forward, &pair.reverse}) {
      for (std::string& field : primerFields(*p)) fields.push_back(std::move(field));
    }
    for (std::string field :
         {std::to_string(pair.joint_matched), fixedNumber(pair.joint_coverage, 4),
          std::to_string(pair.product_min), std::to_string(pair.product_max)}) {
      fields.push_back(std::move(field));
    }
    for (std::size_t k = 0; k < fields.size(); ++k) {
      if (k > 0) out += '\t';
      out += fields[k];
    }
    out += '\n';
  }
  return out;
}

std::string pairsTableJson(const PairsTable& table) {
  const PrimerPairOptions& o = table.options;
  const MeltConditions& c = o.conditions;
  Json json;
  json["program"] = "Tarvelin";
  json["version"] = TARVELIN_VERSION;
  json["alignment"] = table.alignment;
  json["codons"] = table.codons;
  json["stretch_start"] = table.stretch_start;
  json["stretch_stop"] = table.stretch_stop;
  json["conditions"] = {
      {"na_mM", c.na_mM}, {"mg_mM", c.mg_mM}, {"dntp_mM", c.dntp_mM}, {"oligo_nM", c.oligo_nM}};
  json["core_degeneracy"] = o.core_degeneracy;
  json["clamp_tm"] = o.clamp_tm;
  json["max_primer_length"] = o.max_primer_length;
  json["min_pair_coverage"] = o.min_pair_coverage;
  json["product_min"] = o.product_min;
  json["product_max"] = o.product_max;
  json["max_tm_difference"] = o.max_tm_difference;
  json["max_pairs"] = o.max_pairs;
  json["keep_gaps"] = table.gaps_kept;
  json["max_structure_tm"] = o.check_limits.max_structure_tm;
  json["max_run"] = o.check_limits.max_run;
  json["sequences"] = table.pairs.sequences;
  const std::string why = nothingQualifies(table);
  json["nothing_qualifies"] = why.empty() ? Json(nullptr) : Json(why);
  json["pairs"] = Json::array();
  for (const PrimerPair& pair : table.pairs.pairs) {
    Json row;
    row["rank"] = pair.rank;
    row["site"] = pair.site;
    row["forward"] = primerJson(pair.forward);
    row["reverse"] = primerJson(pair.reverse);
    row["joint_matched"] = pair.joint_matched;
    row["joint_coverage"] = pair.joint_coverage;
    row["product_min"] = pair.product_min;
    row["product_max"] = pair.product_max;
    json["pairs"].push_back(std::move(row));
  }
  return json.dump(2) + "\n";
}

std::optional<PairsTable> makePairsTable(const RunState& st, const PrimerPairOptions& options) {
  try {
    PairsTable table;
    table.alignment = st.msffile;
    table.codons = st.codfile;
    table.stretch_start = st.istart + 1;
    table.stretch_stop = st.istop;
    table.gaps_kept = st.OmitGaps != 1;
    table.options = options;
    table.pairs = findPairs(st, options);
    return table;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<PairsTable> showPairsTable(std::optional<PairsTable> made, RunHost& host) {
  if (!made) {
    MemoryFail(host, "the primer pairs");
    return std::nullopt;
  }
  try {
    if (const std::string why = nothingQualifies(*made); !why.empty()) {
      host.showMessage({why, "Primer Pairs", Icon::None});
    }
  } catch (const std::bad_alloc&) {
    MemoryFail(host, "the primer pairs");
    return std::nullopt;
  }
  return made;
}

std::optional<PairsTable> findPairsTable(const RunState& st, const PrimerPairOptions& options,
                                         RunHost& host) {
  return showPairsTable(makePairsTable(st, options), host);
}

bool writePairsTable(const PairsTable& table, const std::string& path, RunHost& host) {
  try {
    const std::string text =
        lowerExtension(path) == "json" ? pairsTableJson(table) : pairsTableTsv(table);
    return writeWholeFile(host, path, text);
  } catch (const std::bad_alloc&) {
    MemoryFail(host, "the primer pairs");
    return false;
  }
}

bool writePairsTable(const RunState& st, const PrimerPairOptions& options, const std::string& path,
                     RunHost& host) {
  const std::optional<PairsTable> table = findPairsTable(st, options, host);
  return table && writePairsTable(*table, path, host);
}

}  // namespace tarvelin
