#include "engine/calculation/probability_model.h"

#include <algorithm>
#include <memory>

#include "engine/calculation/ambiguity_codes.h"
#include "engine/calculation/gap_rule.h"
#include "engine/core/checked_arrays.h"
#include "engine/core/residue_codes.h"
#include "engine/weights/weights.h"

namespace tarvelin {
namespace {

// Residue counts of a run of consecutive columns. `prot` is stored row by
// row, so the counts are gathered a row at a time over a chunk of columns
// instead of walking each column down the whole matrix.
constexpr long kChunkColumns = 256;

void countColumns(const RunState& st, long first, long count,
                  int (&counts)[kChunkColumns][kResidueCodes]) {
  for (long k = 0; k < count; ++k) {
    for (int& n : counts[k]) n = 0;
  }
  const int* prot = st.prot.data();
  for (long i = 0; i < st.nseq; ++i) {
    const int* row = prot + i * st.num + first;
    for (long k = 0; k < count; ++k) ++counts[k][row[k]];
  }
}

// The weighted model's sums of a chunk of columns, by residue code, with the
// counts that mark the gap columns. Each sum is added up in alignment order.
struct WeightedChunk {
  int counts[kChunkColumns][kResidueCodes];
  double sums[kChunkColumns][kResidueCodes];
};

void weighColumns(const RunState& st, long first, long count, WeightedChunk& chunk) {
  for (long k = 0; k < count; ++k) {
    for (int r = 0; r < kResidueCodes; ++r) {
      chunk.counts[k][r] = 0;
      chunk.sums[k][r] = 0;
    }
  }
  const int* prot = st.prot.data();
  for (long i = 0; i < st.nseq; ++i) {
    const int* row = prot + i * st.num + first;
    const double weight = static_cast<double>(st.wts[i]);
    for (long k = 0; k < count; ++k) {
      ++chunk.counts[k][row[k]];
      chunk.sums[k][row[k]] += weight;
    }
  }
}

// w_j / W of the column's sums: j's own, then the share of the one two-way
// code that may be j, then the twentieth of X, added in that order.
void sharedProbabilities(RunState& st, const double (&sums)[kResidueCodes], double total) {
  for (int j = 0; j < kGapCode; ++j) {
    double shared = 0;
    for (const int two_way : {kCodeB, kCodeZ, kCodeJ}) {
      if ((possibleResidues(two_way) & (1u << j)) != 0) shared = sums[two_way];
    }
    const double w = sums[j] + 0.5 * shared + sums[kCodeX] / 20.0;
    st.prob[j] = static_cast<float>(w / total);
  }
}

// Probabilities are accumulated in the order residue, codon, codon position,
// each product rounded to a float before it is added: the report's digits
// depend on that order.
void spreadOverCodons(RunState& st, RunHost& host, int gap) {
  float* base_prob = st.base_prob.data();
  for (long p = st.nbase; p < st.nbase + 3; ++p) {
    st.gaps[p] = gap;
    for (int b = 0; b < 4; ++b) Put2D(host, base_prob, 4, p, b, 0.0f, st.base_size);
  }
  for (int j = 0; j < 20; ++j) {
    for (int k = 0; k < st.ncodon[j]; ++k) {
      const float share = st.codtab[j][k] * st.prob[j];
      for (int l = 0; l < 3; ++l) Inc2D(base_prob, 4, st.nbase + l, st.codlist[j][k][l], share);
    }
  }
}

void chooseBestBases(RunState& st) {
  const float* base_prob = st.base_prob.data();
  for (long p = 0; p < st.nbase; ++p) {
    float best = 0;
    int best_b = -1;
    for (int b = 0; b < 4; ++b) {
      const float value = Get2D(base_prob, 4, p, b);
      if (value > best) {
        best = value;
        best_b = b;
      }
    }
    st.best_base[p] = best_b;
    st.best_prob[p] = best_b < 0 ? 0.0f : best;
  }
}

}  // namespace

void columnFrequencies(RunState& st) {
  const int* n = st.nres;
  const int ambiguous = n[kCodeB] + n[kCodeZ] + n[kCodeJ] + n[kCodeX];
  if (ambiguous == 0) {
    const float N = static_cast<float>(st.NSEQ);
    for (int j = 0; j < 20; ++j) st.prob[j] = static_cast<float>(n[j]) / N;
    return;
  }
  // The counts are the sums of weights of 1, so the weighted model's shares
  // give the same digits.
  double sums[kResidueCodes];
  for (int r = 0; r < kResidueCodes; ++r) sums[r] = n[r];
  sharedProbabilities(st, sums, static_cast<double>(st.NSEQ));
}

void GetProb(RunState& st, RunHost& host) {
  host.progressShow();
  st.nbase = 0;
  const bool weighted = weighsProbabilities(st);
  st.probabilities_weighted = weighted;
  const double W = weighted ? totalWeight(st) : 0;
  const double tolerance = appliedGapFraction(st);
  int counts[kChunkColumns][kResidueCodes];
  // Too large for the stack; only a weighted run needs it.
  std::unique_ptr<WeightedChunk> chunk = weighted ? std::make_unique<WeightedChunk>() : nullptr;
  for (long first = st.istart; first < st.istop; first += kChunkColumns) {
    const long count = std::min(kChunkColumns, st.istop - first);
    if (weighted) {
      weighColumns(st, first, count, *chunk);
    } else {
      countColumns(st, first, count, counts);
    }
    for (long k = 0; k < count; ++k) {
      const long c = first + k;
      double share = 0;
      if (weighted) {
        for (int r = 0; r < kResidueCodes; ++r) st.nres[r] = chunk->counts[k][r];
        sharedProbabilities(st, chunk->sums[k], W);
        share = gapShare(chunk->sums[k][kGapCode], W);
      } else {
        for (int r = 0; r < kResidueCodes; ++r) st.nres[r] = counts[k][r];
        columnFrequencies(st);
        share = gapShare(st.nres[kGapCode], static_cast<double>(st.NSEQ));
      }
      spreadOverCodons(st, host, isGapColumn(st.nres[kGapCode], share, tolerance) ? 1 : 0);
      if (c % 20 == 0) host.progressRepaint();
      st.nbase += 3;
    }
  }
  chooseBestBases(st);
  host.progressClose();
}

}  // namespace tarvelin
