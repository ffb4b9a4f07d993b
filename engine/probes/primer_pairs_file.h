// The pairs table: the primer pairs of a finished run as text, tab-separated
// with comment lines or JSON, in the probe table's conventions, and written
// into a file whole or not at all.
//
//   # comment lines, each beginning "# ": the program and version, the
//     alignment, the codon table, the stretch, the melting-temperature
//     conditions, every option of the primers and the pairs, the gap rule,
//     what the columns mean, and where nothing qualifies, why
//   the header row: rank site, then for forward_ and reverse_ each column
//     primer length core_degeneracy core_matched clamp_tm tm_min tm_max
//     motif flags, then joint_matched joint_coverage product_min product_max
//   one row per pair, best first
//
// JSON: one object with the same facts as members and "pairs", an array of
// objects whose members are the columns. Numbers as in the probe table:
// temperatures "%.2f" (empty, null in JSON, where the figure would lie below
// absolute zero), joint_coverage "%.4f", degeneracies whole; every line ends
// with LF; the text never depends on the locale.
#pragma once

#include <optional>
#include <string>

#include "engine/core/run_host.h"
#include "engine/core/run_state.h"
#include "engine/probes/primer_pairs.h"

namespace tarvelin {

enum class PairsFormat { Tsv, Json };

// What a pairs table states besides its rows.
struct PairsTable {
  std::string alignment;  // the paths as the run was given them
  std::string codons;
  long stretch_start = 0;  // alignment columns, from 1
  long stretch_stop = 0;
  bool gaps_kept = false;
  PrimerPairOptions options;
  PrimerPairs pairs;
};

// Why no pair qualifies, in a sentence; empty when some does.
std::string nothingQualifies(const PairsTable& table);

// The table as text. Throws std::bad_alloc when memory runs out.
std::string pairsTableTsv(const PairsTable& table);
std::string pairsTableJson(const PairsTable& table);

// The pairs of `st` (a completed run) with `options` and what the table
// states besides them. Where nothing qualifies the reason is shown through
// `host`. Nothing after an out-of-memory message.
std::optional<PairsTable> findPairsTable(const RunState& st, const PrimerPairOptions& options,
                                         RunHost& host);

// findPairsTable in two halves, so that the pairs can be found beside the
// report step (see runCalculation) and their messages shown after it:
// makePairsTable says nothing to anyone and needs only the run's model and
// alignment (std::nullopt when memory ran out); showPairsTable then shows
// what findPairsTable would have shown and gives what it would have given.
std::optional<PairsTable> makePairsTable(const RunState& st, const PrimerPairOptions& options);
std::optional<PairsTable> showPairsTable(std::optional<PairsTable> made, RunHost& host);

// Writes `table` to `path`, JSON for a name ending in .json (in any case),
// TSV otherwise. Returns false after the message (out of memory, a file
// that could not be written) has been shown.
bool writePairsTable(const PairsTable& table, const std::string& path, RunHost& host);

// Finds the pairs of `st` (a completed run) with `options` and writes them
// to `path`, JSON for a name ending in .json (in any case), TSV otherwise.
// Where nothing qualifies the reason is shown through `host` and an empty
// table written. Returns false after the message (out of memory, a file
// that could not be written) has been shown.
bool writePairsTable(const RunState& st, const PrimerPairOptions& options, const std::string& path,
                     RunHost& host);

}  // namespace tarvelin
