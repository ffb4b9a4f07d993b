#include "engine/probes/table_coverage_columns.h"

#include <algorithm>

#include "engine/probes/coverage_measures.h"
#include "engine/probes/melting_temperature.h"
#include "engine/probes/probe_tm_range.h"

namespace tarvelin {

namespace {

FamilyColumns columnsFor(const RunState& st, ThreadTeam* team) {
  return team != nullptr ? FamilyColumns(st, *team) : FamilyColumns(st);
}

}  // namespace

TableCoverageColumns::TableCoverageColumns(const RunState& st, const ProbeTableOptions& options,
                                           ThreadTeam* team)
    : st_(st),
      options_(options),
      team_(team),
      columns_(columnsFor(st, team)),
      codons_(st),
      builder_(st, columns_, team),
      matcher_(st) {}

DegenerateProbe TableCoverageColumns::probe(long start, long& matched) {
  if (options_.method == ProbeMethod::Probability) {
    DegenerateProbe probe =
        degenerateProbe(st_.best_base.data() + start, st_.base_prob.data() + 4 * start, st_.lwindow,
                        options_.max_degeneracy, options_.min_base_probability);
    matched = matcher_.matched(start, probe.sets.data(), st_.lwindow);
    return probe;
  }
  return builder_.build(start, options_.max_degeneracy, matched);
}

void TableCoverageColumns::fill(ProbeTableRow& row, const DegenerateProbe& probe) {
  const long length = st_.lwindow;
  const BaseSet* sets = probe.sets.data();
  const WindowCoverage coverage =
      team_ != nullptr ? windowCoverage(columns_, codons_, row.start, sets, length,
                                        options_.mismatches, options_.clamp3, *team_, room_)
                       : windowCoverage(columns_, codons_, row.start, sets, length,
                                        options_.mismatches, options_.clamp3, room_);
  row.expected_coverage = coverage.expected;
  row.matched_forward = coverage.forward;
  row.matched_reverse = coverage.reverse;
  const TmRange range = probeTmRange(sets, length, options_.conditions);
  row.tm_min = range.min;
  row.tm_max = range.max;
  if (row.tm) {
    MeltConditions share = options_.conditions;
    share.oligo_nM /= probe.degeneracy;
    row.tm_each = meltingTemperature(st_.best_base.data() + row.start, length, share);
  }
}

void TableCoverageColumns::fillCds(ProbeTableRow& row, const DegenerateProbe& probe,
                                   const CodingSequences& cds) {
  // The coding sequences span the whole alignment, the stretch from its
  // column istart on.
  const long first = 3 * st_.istart + row.start;
  const long length = st_.lwindow;
  const BaseSet* sets = probe.sets.data();
  row.cds_matched = cdsMatched(cds, first, sets, length);
  row.cds_matched_forward = cdsMatchedWithMismatches(cds, first, sets, length, options_.mismatches,
                                                     options_.clamp3, PrimerEnd::Forward);
  row.cds_matched_reverse = cdsMatchedWithMismatches(cds, first, sets, length, options_.mismatches,
                                                     options_.clamp3, PrimerEnd::Reverse);
}

void orderRows(std::vector<ProbeTableRow>& rows, RankBy order) {
  for (std::size_t k = 0; k < rows.size(); ++k) rows[k].score_rank = static_cast<long>(k) + 1;
  if (order == RankBy::Coverage) {
    std::stable_sort(rows.begin(), rows.end(), [](const ProbeTableRow& a, const ProbeTableRow& b) {
      if (a.matched != b.matched) return a.matched > b.matched;
      return a.degeneracy < b.degeneracy;
    });
  } else if (order == RankBy::Expected) {
    std::stable_sort(rows.begin(), rows.end(), [](const ProbeTableRow& a, const ProbeTableRow& b) {
      return a.expected_coverage > b.expected_coverage;
    });
  } else if (order == RankBy::Checked) {
    std::stable_partition(rows.begin(), rows.end(),
                          [](const ProbeTableRow& row) { return !hasFlags(row); });
  }
  for (std::size_t k = 0; k < rows.size(); ++k) rows[k].rank = static_cast<long>(k) + 1;
}

}  // namespace tarvelin
