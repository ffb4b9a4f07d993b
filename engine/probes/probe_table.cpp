#include "engine/probes/probe_table.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <new>
#include <thread>
#include <vector>

#include "engine/calculation/oligo_scoring.h"
#include "engine/core/residue_codes.h"
#include "engine/io/file_names.h"
#include "engine/probes/degenerate_probe.h"
#include "engine/probes/probe_matching.h"
#include "engine/probes/probe_table_checks.h"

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

// Calls make(i) for every i below `count`, on the machine's cores; each call
// stands alone, so the results are the same whatever the number of threads.
// Rethrows std::bad_alloc from any call once all have stopped.
void inParallel(std::size_t count, const std::function<void(std::size_t)>& make) {
  constexpr std::size_t kPerTask = 64;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> out_of_memory{false};
  auto work = [&] {
    try {
      for (std::size_t from = next.fetch_add(kPerTask); from < count && !out_of_memory;
           from = next.fetch_add(kPerTask)) {
        for (std::size_t i = from; i < std::min(count, from + kPerTask); ++i) make(i);
      }
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
    }
  };
  const std::size_t threads = std::min<std::size_t>(
      (count + kPerTask - 1) / kPerTask, std::max(1U, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  try {
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  } catch (const std::exception&) {
    // Fewer threads than cores is slower, never different.
  }
  work();
  for (std::thread& thread : pool) thread.join();
  if (out_of_memory) throw std::bad_alloc();
}

// Windows, or rows, made at a time: enough to keep the cores busy, few
// enough that a chunk's probes and rows weigh little beside the run.
constexpr long kChunk = 4096;

// The rows in ranking order, each handed to `emit` and dropped. The matcher
// builds its column bit sets as the windows move along the stretch, so a
// first pass in the order of the start positions counts the sequences each
// window's probe matches; the second makes the rows in ranking order. Only
// the counts are kept, and the probes or rows of one chunk of windows.
bool emitRows(const RunState& st, const ProbeTableOptions& options,
              const std::function<bool(const ProbeTableRow&)>& emit) {
  const std::size_t windows = static_cast<std::size_t>(std::max(0L, st.nwindow));
  constexpr long kUnranked = -1;
  std::vector<long> matched(windows, kUnranked);
  for (long k = 0; k < st.nindex; ++k) matched[static_cast<std::size_t>(st.index_w[k])] = 0;
  {
    ProbeMatcher matcher(st);
    std::vector<DegenerateProbe> probes;
    for (long first = 0; first < st.nwindow; first += kChunk) {
      const long count = std::min(kChunk, st.nwindow - first);
      probes.assign(static_cast<std::size_t>(count), {});
      inParallel(static_cast<std::size_t>(count), [&](std::size_t i) {
        const long j = first + static_cast<long>(i);
        if (matched[static_cast<std::size_t>(j)] == kUnranked) return;
        probes[i] =
            degenerateProbe(st.best_base.data() + j, st.base_prob.data() + 4 * j, st.lwindow,
                            options.max_degeneracy, options.min_base_probability);
      });
      for (long i = 0; i < count; ++i) {
        long& to_count = matched[static_cast<std::size_t>(first + i)];
        if (to_count == kUnranked) continue;
        to_count =
            matcher.matched(first + i, probes[static_cast<std::size_t>(i)].sets.data(), st.lwindow);
      }
    }
  }
  std::vector<ProbeTableRow> rows;
  for (long first = 0; first < st.nindex; first += kChunk) {
    const long count = std::min(kChunk, st.nindex - first);
    rows.assign(static_cast<std::size_t>(count), {});
    inParallel(static_cast<std::size_t>(count), [&](std::size_t i) {
      const long k = first + static_cast<long>(i);
      const long j = st.index_w[k];
      DegenerateProbe probe;
      ProbeTableRow& row = rows[i];
      row = windowRow(st, options, k + 1, j, probe);
      row.matched = matched[static_cast<std::size_t>(j)];
      row.coverage = static_cast<double>(row.matched) / static_cast<double>(st.nseq);
    });
    addOligoChecks(st, options, rows);
    for (const ProbeTableRow& row : rows) {
      if (!emit(row)) return false;
    }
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

bool hasFlags(const ProbeTableRow& row) { return hasFlags(row.checks); }

std::optional<ProbeTableFormat> probeTableFormat(const std::string& path) {
  const std::string extension = lowerExtension(path);
  if (extension == "tsv") return ProbeTableFormat::Tsv;
  if (extension == "json") return ProbeTableFormat::Json;
  return std::nullopt;
}

}  // namespace tarvelin
