// The base probability model: every selected alignment column stands for one
// codon, and each of its three nucleotide positions gets the probability of
// each base from the residues that the sequences show in the column and the
// codon preferences of the target organism. The most probable base of each
// position makes the best DNA sequence. Every sequence counts once, or by its
// weight when the run weighs its probabilities; one with an ambiguity code
// counts as an equal share of each residue it may be.
#pragma once

#include "engine/core/run_host.h"
#include "engine/core/run_state.h"

namespace tarvelin {

// Sets st.prob[0..19], the frequency of each amino acid in a column, from the
// column's counts st.nres over st.NSEQ sequences. In a column that holds an
// ambiguity code, residue j has the weight nres[j] + 1/2 per B, Z or J that
// may be j + 1/20 per X, divided by NSEQ in double; every other column keeps
// the float ratio nres[j] / NSEQ, so reports without ambiguity codes keep
// every digit.
void columnFrequencies(RunState& st);

// Fills st.gaps, st.base_prob, st.best_prob, st.best_base and st.nbase for
// the columns st.istart (0-based) to st.istop (exclusive), showing the
// host's progress window meanwhile. The arrays must hold st.asize3 positions.
// A weighted run (weighsProbabilities) needs st.wts and weights whose sum is
// not 0; in it, residue j of a column has the probability w_j / W, in
// double, rounded once to a float: w_j adds up, each group on its own in
// alignment order, the weights of the sequences showing j, half those of a
// B, Z or J that may be j, and a twentieth of those of an X; W is the sum
// of all weights, gaps included. Sets st.probabilities_weighted to say which
// model was used. st.gaps follows the gap rule (gap_rule.h), its shares
// counted or weighted as the probabilities are.
void GetProb(RunState& st, RunHost& host);

}  // namespace tarvelin
