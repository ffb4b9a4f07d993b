// The published nearest-neighbour parameters of DNA structures that the oligo
// checks fold with: Watson-Crick and single-mismatch stacks, terminal
// mismatches, dangling ends, and the loops by kind and length with the tri- and
// tetraloop bonuses. Each table names its source where it is typed in
// nearest_neighbour_parameters.cpp; this header gives them as lookups by base
// code (0..3, A C G T).
#pragma once

namespace tarvelin {

// A free-energy term split into its enthalpy and entropy, at 1 M Na+.
struct NnTerm {
  double dH = 0;  // kcal/mol
  double dS = 0;  // cal/(K mol)
};

// Every lookup reads two adjacent positions of a duplex written as
//   top     5'- a b -3'
//   bottom  3'- c d -5'
// where a faces c and b faces d.
struct NnParameters {
  // a.c and b.d both paired (Watson-Crick), or one of them a single mismatch;
  // `known` is false for a pair of mismatches, which no table covers.
  NnTerm stack[4][4][4][4];
  bool known_stack[4][4][4][4] = {};
  // a.c paired, b.d the mismatch that opens a loop or ends a helix.
  NnTerm terminal_mismatch[4][4][4][4];
  // a.c paired and b an unpaired base on the top strand's 3' side (d absent).
  NnTerm dangle3[4][4][4];
  // b.d paired and a an unpaired base on the top strand's 5' side (c absent),
  // indexed [a][b][d].
  NnTerm dangle5[4][4][4];

  // The loop terms of loops of 1 to kCachedLoops - 1 bases as hairpinLoop,
  // bulgeLoop, internalLoop and loopAsymmetry give them (by the number of
  // bases, or the difference of the sides), and the tri- and tetraloop bonuses
  // by their bases, two bits each, first base highest.
  static constexpr int kCachedLoops = 64;
  NnTerm hairpin_loop[kCachedLoops];
  NnTerm bulge_loop[kCachedLoops];
  NnTerm internal_loop[kCachedLoops];
  NnTerm asymmetry[kCachedLoops];
  NnTerm triloop[1 << 10];
  NnTerm tetraloop[1 << 12];

  NnTerm initiation;   // once per duplex
  NnTerm terminal_at;  // per helix end closed by A.T
  NnTerm symmetry;     // a duplex of a sequence with its own reverse complement
};

// The tables, filled once on first use; safe to call from several threads.
const NnParameters& nnParameters();

// The loop terms by the number of unpaired bases n (from 1; n above 30 is
// extrapolated by the Jacobson-Stockmayer rule). Loops are entropic: dH = 0.
NnTerm hairpinLoop(int n);  // n at least 3
NnTerm bulgeLoop(int n);
NnTerm internalLoop(int n);  // n at least 3 (one base facing one is a mismatch)

// The bonus of a hairpin loop of three or four bases by the whole loop with
// its closing pair (5 or 6 base codes at `bases`); zero for other loops.
NnTerm triloopBonus(const int* bases);
NnTerm tetraloopBonus(const int* bases);

// 0.3 kcal/mol per base of difference between the sides of an interior loop.
NnTerm loopAsymmetry(int left, int right);

}  // namespace tarvelin
