// The ranking of the report's windows: the order in which putindex's flat
// list would hold them, had they been inserted one by one, found with one
// sort instead, so that ranking a million windows takes a fraction of a
// second where inserting them one by one took tens of seconds.
#pragma once

namespace tarvelin {

// The windows above this number are sorted by a slower comparison, since
// their numbers do not fit into a sort key beside the score.
constexpr long kKeyedWindows = 0xffffffffL;

// On entry ind[0] .. ind[nindex - 1] lists the windows to rank, in the order
// in which they would be given to putindex, the first one as its init case;
// w[window] is a window's score. On return ind holds them in the order of
// putindex's list, equal and NaN scores included. Windows in increasing
// order with no NaN score, as the report step lists them, take time
// proportional to nindex log nindex and no memory beyond ind; any other
// list is ranked by putindex itself, in time that grows with nindex squared.
// Tests lower keyed_windows to check the sort that larger windows take.
void rankWindows(long* ind, long nindex, const float* w, long keyed_windows = kKeyedWindows);

}  // namespace tarvelin
