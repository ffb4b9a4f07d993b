// The structures an oligo forms on its own or with a second strand, found by a
// thermodynamic alignment with the nearest-neighbour parameters of
// nearest_neighbour_parameters.h: a hairpin (one stem of pairs closing one
// loop) and a duplex of two strands, each stem or duplex holding single
// mismatches, bulges and interior loops of up to 30 unpaired bases.
#pragma once

#include <optional>

#include "engine/probes/melting_temperature.h"

namespace tarvelin {

// A structure's enthalpy and entropy (with the salt correction) and the
// temperature at which half of the strands hold it.
struct StructureEnergy {
  double dH = 0;  // kcal/mol
  double dS = 0;  // cal/(K mol)
  double tm = 0;  // degrees C
};

// Whether a search skips the structures that cannot beat the best it has
// found, by floors no structure of their kind goes below (the default), or
// weighs every one. Both give the same structures, bit for bit, on ties too;
// the full search is there to show that.
enum class Skipping { Bounded, Full };

enum class DuplexEnds {
  Any,        // any duplex of the two strands
  FirstThree  // a duplex in which the first strand's 3'-terminal base is paired
};

// The most stable fold of the `length` base codes (0..3) at `bases`, one or
// more hairpin stems side by side: of the folds the model allows, the one that
// melts highest, with its melting temperature Tm = dH / dS (one strand folds,
// so no concentration enters). That is the fold still standing as the strand
// is warmed, which is what a hairpin check asks; the fold of least free energy
// at 37 degrees C may melt lower. Nothing when no fold has a free energy below
// 0 at 37 degrees C, which includes every strand without two bases at least
// four apart that pair.
//
// Energies: the stacks of each stem, its loops (hairpin, bulge, interior) by
// length with terminal mismatches, the tri- and tetraloop bonuses, the
// terminal A.T penalty, and at the stem's open end a terminal mismatch where
// bases flank it on both sides or a dangling end where on one. The salt
// correction adds 0.368 ln(Na_eq / 1000) to dS per pair beyond the first of a
// stem, one step fewer for a stem that ends at the 3'-terminal base, as
// `meltingTemperature` does for a duplex of `length` pairs.
std::optional<StructureEnergy> bestHairpin(const int* bases, long length,
                                           const MeltConditions& conditions,
                                           Skipping skipping = Skipping::Bounded);

// The most stable duplex (least free energy at 37 degrees C) of strand `a`
// (`a_length` base codes, 5'->3') with strand `b` (5'->3', antiparallel to
// `a`), with its melting temperature Tm = dH / (dS + R ln C), C the oligo
// concentration over 4, or the concentration itself and the symmetry term
// when `a` and `b` are both the same sequence that is its own reverse
// complement. Energies as for a hairpin's stem, with the initiation term once
// and the dangling ends at both ends of the duplex. Nothing when no duplex
// holds together (dH and dS below 0), which includes strands without a base
// pair; its temperature may lie far below 0 degrees C.
std::optional<StructureEnergy> bestDuplex(const int* a, long a_length, const int* b, long b_length,
                                          DuplexEnds ends, const MeltConditions& conditions);

// Both duplexes of one search: the most stable of all, and the most stable
// that holds the 3'-terminal base of `a`, as bestDuplex gives them.
struct Duplexes {
  std::optional<StructureEnergy> any;
  std::optional<StructureEnergy> first_three;
};
Duplexes bestDuplexes(const int* a, long a_length, const int* b, long b_length,
                      const MeltConditions& conditions, Skipping skipping = Skipping::Bounded);

}  // namespace tarvelin
