#include "engine/probes/probe_table.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <vector>

#include "engine/calculation/oligo_scoring.h"
#include "engine/core/residue_codes.h"
#include "engine/io/file_names.h"
#include "engine/probes/degenerate_probe.h"
#include "engine/probes/probe_matching.h"

namespace tarvelin {
namespace {

constexpr const char* kProgram = "Tarvelin";

// Everything but the matched count, which ProbeMatcher adds.
ProbeTableRow windowRow(const RunState& st, const ProbeTableOptions& options, long rank, long j,
                        DegenerateProbe& probe) {
  const long length = st.lwindow;
  const int* bases = st.best_base.data() + j;
  ProbeTableRow row;
  row.rank = rank;
  row.start = j;
  row.column = st.istart + 1 + j / 3;
  row.frame = static_cast<int>(j % 3) + 1;
  row.score = st.window_prob[j];
  row.mean_probability = static_cast<double>(row.score) / static_cast<double>(length);
  row.gap = st.w_gap[j];

  bool every_base = true;
  long gc = 0;
  for (long p = 0; p < length; ++p) {
    const int b = bases[p];
    every_base = every_base && b >= 0;
    if (b == 1 || b == 2) ++gc;
    row.sequence += b < 0 ? 'N' : code[b];
    // Complementary base codes add up to 3.
    row.reverse_complement += bases[length - 1 - p] < 0 ? 'N' : code[3 - bases[length - 1 - p]];
  }
  row.gc_percent = 100.0 * static_cast<double>(gc) / static_cast<double>(length);
  if (every_base) {
    row.tm_legacy = getmelt(bases, length);
    const double tm = meltingTemperature(bases, length, options.conditions);
    if (!std::isnan(tm)) row.tm = tm;
  }

  probe = degenerateProbe(bases, st.base_prob.data() + 4 * j, length, options.max_degeneracy,
                          options.min_base_probability);
  row.degenerate = probe.letters;
  row.degeneracy = probe.degeneracy;
  return row;
}

ProbeTable headOf(const RunState& st, const ProbeTableOptions& options) {
  ProbeTable table;
  table.program = kProgram;
  table.version = TARVELIN_VERSION;
  table.alignment = st.msffile;
  table.codons = st.codfile;
  table.stretch_start = st.istart + 1;
  table.stretch_stop = st.istop;
  table.window = st.lwindow;
  table.options = options;
  table.weighted_probabilities = st.probabilities_weighted;
  return table;
}

// The rows in ranking order, each handed to `emit` and dropped. The matcher
// builds its column bit sets as the windows move along the stretch, so a
// first pass in the order of the start positions counts the sequences each
// window's probe matches; the second makes the rows in ranking order. Only
// the counts are kept, not the rows, however many windows there are.
bool emitRows(const RunState& st, const ProbeTableOptions& options,
              const std::function<bool(const ProbeTableRow&)>& emit) {
  const std::size_t windows = static_cast<std::size_t>(std::max(0L, st.nwindow));
  constexpr long kUnranked = -1;
  std::vector<long> matched(windows, kUnranked);
  for (long k = 0; k < st.nindex; ++k) matched[static_cast<std::size_t>(st.index_w[k])] = 0;
  {
    ProbeMatcher matcher(st);
    for (long j = 0; j < st.nwindow; ++j) {
      long& count = matched[static_cast<std::size_t>(j)];
      if (count == kUnranked) continue;
      const DegenerateProbe probe =
          degenerateProbe(st.best_base.data() + j, st.base_prob.data() + 4 * j, st.lwindow,
                          options.max_degeneracy, options.min_base_probability);
      count = matcher.matched(j, probe.sets.data(), st.lwindow);
    }
  }
  DegenerateProbe probe;
  for (long k = 0; k < st.nindex; ++k) {
    const long j = st.index_w[k];
    ProbeTableRow row = windowRow(st, options, k + 1, j, probe);
    row.matched = matched[static_cast<std::size_t>(j)];
    row.coverage = static_cast<double>(row.matched) / static_cast<double>(st.nseq);
    if (!emit(row)) return false;
  }
  return true;
}

}  // namespace

std::optional<ProbeTable> buildProbeTable(const RunState& st, const ProbeTableOptions& options,
                                          RunHost& host) {
  try {
    ProbeTable table = headOf(st, options);
    table.rows.reserve(static_cast<std::size_t>(std::max(0L, st.nindex)));
    emitRows(st, options, [&table](const ProbeTableRow& row) {
      table.rows.push_back(row);
      return true;
    });
    return table;
  } catch (const std::bad_alloc&) {
    MemoryFail(host, "the probe table");
    return std::nullopt;
  }
}

ProbeTable probeTableHead(const RunState& st, const ProbeTableOptions& options) {
  return headOf(st, options);
}

bool forEachProbeTableRow(const RunState& st, const ProbeTableOptions& options,
                          const std::function<bool(const ProbeTableRow&)>& emit) {
  return emitRows(st, options, emit);
}

std::optional<ProbeTableFormat> probeTableFormat(const std::string& path) {
  const std::string extension = lowerExtension(path);
  if (extension == "tsv") return ProbeTableFormat::Tsv;
  if (extension == "json") return ProbeTableFormat::Json;
  return std::nullopt;
}

}  // namespace tarvelin
