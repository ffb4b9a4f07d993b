// Judging and ordering candidate oligos: the nearest-neighbour melting
// temperature (Breslauer et al. 1986 stacking values), the reverse-complement
// test it uses for its symmetry correction, and the ranking list of windows.
#pragma once

namespace tarvelin {

// Melting temperature in degrees Celsius of the nbase base codes (0..3) at
// oligo. Reads nothing outside them.
float getmelt(const int* oligo, long nbase);

// 1 when the nbase bases at oligo are their own reverse complement.
int self_comp(const int* oligo, long nbase);

// Inserts window `which` into the ranking list ind (room for one more entry),
// kept in descending order of w[window]; nindex is its length. init = 1
// starts a new list with this window. Among equal scores the new window goes
// in front, except behind an equal head of a list of two or more. The report
// ranks its windows with rankWindows (window_ranking.h), which gives this
// order without moving the list's tail on every insertion.
void putindex(long* ind, const float* w, long& nindex, long which, int init);

}  // namespace tarvelin
