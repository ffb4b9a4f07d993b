// A hand-made run state for the coverage tests: an alignment given as one
// string per sequence, the whole of it the stretch, codons set per residue,
// and best bases set by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/residue_codes.h"
#include "engine/core/run_state.h"
#include "engine/probes/degenerate_probe.h"

namespace tarvelin::testing {

inline std::vector<BaseSet> setsOf(const std::string& iupac) {
  static const std::string kLetters = "?ACMGRSVTWYHKDBN";
  std::vector<BaseSet> sets;
  for (char c : iupac) sets.push_back(static_cast<BaseSet>(kLetters.find(c)));
  return sets;
}

class Family {
 public:
  void alignment(const std::vector<std::string>& rows) {
    st.nseq = st.NSEQ = static_cast<long>(rows.size());
    st.num = st.NUM = static_cast<long>(rows[0].size());
    ASSERT_TRUE(st.prot.allocate(st.nseq * st.num, st.allocation_hook));
    for (long i = 0; i < st.nseq; ++i) {
      for (long c = 0; c < st.num; ++c) {
        st.prot[i * st.num + c] = kAlignedResidueTable[static_cast<unsigned char>(rows[i][c])];
      }
    }
    st.istart = 0;
    st.istop = st.num;
    ASSERT_TRUE(st.names.allocate(st.nseq, st.allocation_hook));
    for (long i = 0; i < st.nseq; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "p%ld", i + 1);
      st.names[i] = name;
    }
    ASSERT_TRUE(st.best_base.allocate(3 * st.num, st.allocation_hook));
    for (long p = 0; p < 3 * st.num; ++p) st.best_base[p] = 0;
  }

  void codon(char residue, const std::string& bases, float preference = 1) {
    const int r = residueCode(residue);
    const int slot = st.ncodon[r]++;
    for (int l = 0; l < 3; ++l) {
      st.codlist[r][slot][l] = static_cast<int>(std::string(code).find(bases[l]));
    }
    st.codtab[r][slot] = preference;
  }

  // Best bases from `start` on, written with A C G T and N for none.
  void bestBases(long start, const std::string& bases) {
    for (std::size_t k = 0; k < bases.size(); ++k) {
      st.best_base[start + static_cast<long>(k)] =
          bases[k] == 'N' ? -1 : static_cast<int>(std::string(code).find(bases[k]));
    }
  }

  RunState st;
};

}  // namespace tarvelin::testing
