// What the coverage measures of a window share: the codons of each residue
// that the codon table gives a preference above 0, and the alignment columns
// a window touches with the codon positions of each that lie inside it.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/run_state.h"

namespace tarvelin {

struct PreferredCodon {
  int bases[3];      // base codes 0..3
  float preference;  // codtab, as the probability model uses it; above 0
};

// By residue code 0..19, the codons with a preference above 0 in the order
// of the codon file's lines.
struct PreferredCodons {
  explicit PreferredCodons(const RunState& st) {
    for (int r = 0; r < kGapCode; ++r) {
      for (int k = 0; k < st.ncodon[r]; ++k) {
        if (!(st.codtab[r][k] > 0)) continue;
        of[r].push_back(
            {{st.codlist[r][k][0], st.codlist[r][k][1], st.codlist[r][k][2]}, st.codtab[r][k]});
      }
    }
  }
  std::vector<PreferredCodon> of[kGapCode];
};

// One column a window touches: codon positions first..last (0..2) of column
// `column` (of the stretch, from 0) lie inside the window, codon position l
// at window position offset + l.
struct TouchedColumn {
  long column;
  int first;
  int last;
  long offset;
};

// The columns touched by the window of `length` bases from position `start`
// of the stretch, in order.
inline std::vector<TouchedColumn> touchedColumns(long start, long length) {
  std::vector<TouchedColumn> touched;
  for (long c = start / 3; c <= (start + length - 1) / 3; ++c) {
    const long offset = 3 * c - start;
    touched.push_back({c, static_cast<int>(std::max(0L, -offset)),
                       static_cast<int>(std::min(2L, length - 1 - offset)), offset});
  }
  return touched;
}

}  // namespace tarvelin
