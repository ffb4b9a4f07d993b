// The probe table's columns on how a window's probe covers the family: the
// probe by the chosen method, expected_coverage, matched_forward and
// matched_reverse, the Tm range of its oligos and the Tm of one oligo at its
// share of the pool; and the table's order with --rank-by.
#pragma once

#include <vector>

#include "engine/core/run_state.h"
#include "engine/probes/coding_sequences.h"
#include "engine/probes/coverage_measures.h"
#include "engine/probes/coverage_probe.h"
#include "engine/probes/degenerate_probe.h"
#include "engine/probes/family_columns.h"
#include "engine/probes/probe_matching.h"
#include "engine/probes/probe_table.h"
#include "engine/probes/window_codons.h"

namespace tarvelin {

class TableCoverageColumns {
 public:
  // `st` (a finished run) and `options` must outlive this object. With a
  // `team` (which must outlive it too), each window's columns are worked
  // out by slices of the sequences on the team's threads, for a family too
  // large for a window per thread; the columns are the same.
  TableCoverageColumns(const RunState& st, const ProbeTableOptions& options,
                       ThreadTeam* team = nullptr);

  // The probe of the window from position `start` of the stretch, by the
  // options' method, and in `matched` the sequences it matches (as
  // ProbeMatcher counts them). Windows asked for in increasing `start` read
  // each column block once. May throw std::bad_alloc.
  DegenerateProbe probe(long start, long& matched);

  // Fills expected_coverage, matched_forward, matched_reverse, tm_min,
  // tm_max and tm_each of `row` (whose start, tm and degeneracy are set) for
  // `probe`. May throw std::bad_alloc.
  void fill(ProbeTableRow& row, const DegenerateProbe& probe);

  // Fills cds_matched, cds_matched_forward and cds_matched_reverse.
  void fillCds(ProbeTableRow& row, const DegenerateProbe& probe, const CodingSequences& cds);

 private:
  const RunState& st_;
  const ProbeTableOptions& options_;
  ThreadTeam* team_;
  FamilyColumns columns_;
  PreferredCodons codons_;
  CoverageProbeBuilder builder_;
  ProbeMatcher matcher_;  // for the probability method; the builder counts its own
  CoverageRoom room_;     // windowCoverage's
};

// Sets score_rank to each row's place in `rows` (the report's ranking), then
// sorts the rows by `order` and sets rank to their new place.
void orderRows(std::vector<ProbeTableRow>& rows, RankBy order);

}  // namespace tarvelin
