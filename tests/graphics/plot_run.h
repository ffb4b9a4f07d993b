// Run states that hold only what the charts read, the scores of the windows
// and the ranking, set up directly instead of by a calculation.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/run_state.h"

namespace tarvelin::testing {

// Gives `st` the window scores `scores` and the ranking `ranking` (best
// first; nindex is its length).
inline void setScores(RunState& st, const std::vector<float>& scores,
                      const std::vector<long>& ranking) {
  const long n = static_cast<long>(scores.size());
  ASSERT_TRUE(st.window_prob.allocate(n, st.allocation_hook));
  ASSERT_TRUE(st.index_w.allocate(n > 0 ? n : 1, st.allocation_hook));
  for (long i = 0; i < n; ++i) st.window_prob[i] = scores[static_cast<std::size_t>(i)];
  for (std::size_t k = 0; k < ranking.size(); ++k) st.index_w[static_cast<long>(k)] = ranking[k];
  st.nwindow = n;
  st.nindex = static_cast<long>(ranking.size());
}

// nwindow windows scoring 1, except the middle one, ranked best with `best`.
inline void setPlot(RunState& st, long nwindow, float best) {
  std::vector<float> scores(static_cast<std::size_t>(nwindow), 1.0f);
  const long middle = nwindow / 2;
  scores[static_cast<std::size_t>(middle)] = best;
  setScores(st, scores, {middle});
}

}  // namespace tarvelin::testing
