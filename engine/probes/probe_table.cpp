#include "engine/probes/probe_table.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/calculation/oligo_scoring.h"
#include "engine/core/residue_codes.h"
#include "engine/core/thread_pool.h"
#include "engine/io/file_names.h"
#include "engine/probes/coding_sequences.h"
#include "engine/probes/degenerate_probe.h"
#include "engine/probes/family_columns.h"
#include "engine/probes/oligo_checks.h"
#include "engine/probes/probe_matching.h"
#include "engine/probes/table_coverage_columns.h"
#include "engine/probes/table_order.h"

namespace tarvelin {
namespace {

constexpr const char* kProgram = "Tarvelin";

// Windows per chunk of the table at least: 32 columns' worth, so that the
// few columns a chunk's matcher builds again at its start cost little.
constexpr long kChunkWindows = 96;

// The threads the table may use: the run's, but no more than keeps the
// chunks' working sets within a fifth of the residue matrix (or 64 MB). A
// chunk's coverage columns hold, for the columns they have gathered, a byte
// and 25 bits (one per residue code) per sequence: up to three blocks of
// FamilyColumns::blockColumns columns, and the matcher of the probability method
// as many columns again as a window touches and one block more
// (probe_matching.cpp builds at least 8 columns at a time).
int tableThreads(const RunState& st) {
  const long bits_bytes = kResidueCodes * 8 * ((st.nseq + 63) / 64);
  const long matcher_columns =
      st.lwindow / 3 + 2 + std::clamp((4L << 20) / std::max(1L, bits_bytes), 8L, 64L);
  const long chunk_bytes = 3 * FamilyColumns::blockColumns(st.nseq) * (st.nseq + bits_bytes) +
                           matcher_columns * bits_bytes;
  const long budget = std::max(st.nseq * st.num / 5, 64L << 20);
  const long fit = std::max(1L, budget / std::max(1L, chunk_bytes));
  return static_cast<int>(std::min<long>(threadCount(st.threads), fit));
}

// Hands back to the system the memory the reading's threads left free in
// their memory pools (glibc's arenas, some megabytes each, which the team's
// threads take over), and what the heap keeps free, so that the table's
// room counts beside the matrix and little else. A pool gives back the
// free room at its top only when one of its threads frees a large block
// and the room passes the trim threshold (which glibc raises as blocks are
// freed), so the threshold is fixed at a few pages and each thread of the
// team frees one block, all at once so that each takes one.
void handBackPools(ThreadTeam& team) {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, 256 << 10);
  std::atomic<int> arrived{0};
  const int members = team.threads();
  team.run(members, [&](long) {
    arrived.fetch_add(1);
    while (arrived.load() < members) std::this_thread::yield();
    // Above the 64 kB from which glibc's free looks at the top of the pool,
    // below the 128 kB from which it would map the block on its own.
    // Written through, or the compiler may leave the pair out.
    void* block = std::malloc(96 << 10);
    if (block != nullptr) *static_cast<volatile char*>(block) = 0;
    std::free(block);
  });
  malloc_trim(0);
  // Then a threshold as high as glibc's own, so that the table's blocks,
  // freed and made again from window to window, are not handed back and
  // faulted in again each time.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#else
  (void)team;
#endif
}

// Everything but the matched count, which ProbeMatcher adds, and the
// coverage columns.
ProbeTableRow windowRow(const RunState& st, const ProbeTableOptions& options, long rank, long j,
                        const DegenerateProbe& probe) {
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
    // Below absolute zero the figure is no temperature: the field stays empty.
    const double tm = meltingTemperature(bases, length, options.conditions);
    if (tm >= kAbsoluteZero) row.tm = tm;
  }

  row.degenerate = probe.letters;
  row.degeneracy = probe.degeneracy;
  return row;
}

ProbeTable headOf(const RunState& st, const ProbeTableOptions& options,
                  const CodingSequences* cds) {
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
  if (cds != nullptr) {
    table.cds_with = cds->with;
    table.cds_without = cds->without;
  }
  return table;
}

// The report's ranks first to first + count - 1, 0-based.
std::vector<long> ranksFrom(long first, long count) {
  std::vector<long> ranks(static_cast<std::size_t>(count));
  for (long i = 0; i < count; ++i) ranks[static_cast<std::size_t>(i)] = first + i;
  return ranks;
}

// The rows of the report's ranks ranks[i] + 1, in that order, as the report
// ranks them (rank and score_rank alike). Every row is a
// window's own (its bases, probe, coverage columns and checks), so chunks of
// the rows, taken in the order of their start positions, are made side by
// side, each with coverage columns of its own: they gather the column bit
// sets as the chunk's windows move along the stretch. Each chunk's columns
// hold the bit sets of a few alignment columns; the threads are as many as
// that memory allows beside the residue matrix.
void makeRows(const RunState& st, const ProbeTableOptions& options, const CodingSequences* cds,
              const std::vector<long>& ranks, std::vector<ProbeTableRow>& rows) {
  const long count = static_cast<long>(ranks.size());
  rows.assign(static_cast<std::size_t>(count), {});
  std::vector<std::pair<long, long>> by_start;  // (start, index in rows)
  by_start.reserve(static_cast<std::size_t>(count));
  for (long i = 0; i < count; ++i) by_start.emplace_back(st.index_w[ranks[i]], i);
  std::sort(by_start.begin(), by_start.end());
  // Each chunk gathers its column blocks and groups its first window's
  // words anew, so chunks are no smaller than the threads need to share the
  // work: a few chunks a thread. Rows do not depend on where chunks end.
  // Where the memory holds the columns of no more chunks than half the
  // run's threads (a family of a million sequences holds one), the windows
  // go one at a time instead, each split by slices of the sequences over all
  // of them: a window's rounds on the threads cost more than its work in a
  // smaller family, so the chunks keep it wherever they keep most threads
  // busy.
  const int threads = tableThreads(st);
  const int run_threads = threadCount(st.threads);
  std::optional<ThreadTeam> team;
  if (2 * threads <= run_threads) {
    team.emplace(run_threads);
    handBackPools(*team);
  }
  const long per_chunk =
      team ? count : std::max(kChunkWindows, (count + 4L * threads - 1) / (4L * threads));
  const long chunks = (count + per_chunk - 1) / per_chunk;
  forEachChunk(chunks, team ? 1 : threads, [&](long chunk) {
    TableCoverageColumns coverage(st, options, team ? &*team : nullptr);
    const long from = chunk * per_chunk;
    const long to = std::min(from + per_chunk, count);
    for (long n = from; n < to; ++n) {
      const auto [j, i] = by_start[static_cast<std::size_t>(n)];
      ProbeTableRow& row = rows[static_cast<std::size_t>(i)];
      long matched = 0;
      const DegenerateProbe probe = coverage.probe(j, matched);
      row = windowRow(st, options, ranks[i] + 1, j, probe);
      row.score_rank = row.rank;
      row.matched = matched;
      row.coverage = static_cast<double>(row.matched) / static_cast<double>(st.nseq);
      coverage.fill(row, probe);
      if (cds != nullptr) coverage.fillCds(row, probe, *cds);
      row.checks =
          checkOligo(st.best_base.data() + j, st.lwindow, options.conditions, options.check_limits);
      // A spread belongs to the degenerate probe, not to the one oligo; a
      // figure below absolute zero spans nothing.
      if (row.tm_min >= kAbsoluteZero &&
          row.tm_max - row.tm_min > options.check_limits.max_tm_spread) {
        row.checks.flags.emplace_back("tm_spread");
      }
    }
  });
}

ProbeTable tableOf(const RunState& st, const ProbeTableOptions& options,
                   const CodingSequences* cds) {
  ProbeTable table = headOf(st, options, cds);
  makeRows(st, options, cds, ranksFrom(0, st.nindex), table.rows);
  orderRows(table.rows, options.rank_by);
  return table;
}

// Rows made at a time when they are streamed: enough that each chunk's pass
// along the stretch is worth its column blocks, few enough that a chunk
// weighs little beside the run.
constexpr long kChunk = 16384;

// The sort key of `row` in `order`.
TableKey keyOf(RankBy order, const ProbeTableRow& row) {
  TableKey key;
  key.rank = static_cast<std::uint32_t>(row.score_rank - 1);
  if (order == RankBy::Coverage) {
    key.matched = static_cast<std::int32_t>(row.matched);
    key.value = row.degeneracy;
  } else if (order == RankBy::Expected) {
    key.value = row.expected_coverage;
  } else {
    key.value = hasFlags(row) ? 1 : 0;
  }
  return key;
}

}  // namespace

std::optional<ProbeTable> buildProbeTable(const RunState& st, const ProbeTableOptions& options,
                                          RunHost& host) {
  try {
    std::optional<CodingSequences> cds;
    if (options.cds) {
      cds = readCodingSequences(st, *options.cds, host);
      if (!cds) return std::nullopt;
    }
    return tableOf(st, options, cds ? &*cds : nullptr);
  } catch (const std::bad_alloc&) {
    MemoryFail(host, "the probe table");
    return std::nullopt;
  }
}

ProbeTable probeTableHead(const RunState& st, const ProbeTableOptions& options,
                          const CodingSequences* cds) {
  return headOf(st, options, cds);
}

bool forEachProbeTableRow(const RunState& st, const ProbeTableOptions& options,
                          const CodingSequences* cds,
                          const std::function<bool(const ProbeTableRow&)>& emit) {
  std::vector<ProbeTableRow> rows;
  if (options.rank_by != RankBy::Score) {
    // Another order: the rows are made once for their sort keys, a chunk at
    // a time, and made again in the table's order as the merge of the keys
    // hands it out, so that only a chunk of rows is held, as in the
    // report's order.
    TableOrder order(options.rank_by);
    std::vector<TableKey> keys;
    for (long first = 0; first < st.nindex; first += kChunk) {
      makeRows(st, options, cds, ranksFrom(first, std::min(kChunk, st.nindex - first)), rows);
      keys.clear();
      for (const ProbeTableRow& row : rows) keys.push_back(keyOf(options.rank_by, row));
      if (!order.addRun(keys)) return false;
    }
    std::vector<long> ranks;
    long emitted = 0;
    for (bool more = true; more;) {
      ranks.clear();
      std::uint32_t rank = 0;
      while (static_cast<long>(ranks.size()) < kChunk && (more = order.next(rank))) {
        ranks.push_back(rank);
      }
      if (order.failed()) return false;
      makeRows(st, options, cds, ranks, rows);
      for (ProbeTableRow& row : rows) {
        row.rank = ++emitted;
        if (!emit(row)) return false;
      }
    }
    return true;
  }
  for (long first = 0; first < st.nindex; first += kChunk) {
    makeRows(st, options, cds, ranksFrom(first, std::min(kChunk, st.nindex - first)), rows);
    for (const ProbeTableRow& row : rows) {
      if (!emit(row)) return false;
    }
  }
  return true;
}

bool hasFlags(const ProbeTableRow& row) { return hasFlags(row.checks); }

std::optional<ProbeTableFormat> probeTableFormat(const std::string& path) {
  const std::string extension = lowerExtension(path);
  if (extension == "tsv") return ProbeTableFormat::Tsv;
  if (extension == "json") return ProbeTableFormat::Json;
  return std::nullopt;
}

}  // namespace tarvelin
