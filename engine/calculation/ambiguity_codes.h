// What a residue code of the alignment may stand for: an amino acid is
// itself, an ambiguity code (B, Z, J, X) is any of the amino acids it may
// be, a gap is none. The weighted probability model and the probe matching
// share this one reading of the codes.
#pragma once

#include <cstdint>

#include "engine/core/residue_codes.h"

namespace tarvelin {

// All 20 amino acids as a set, bit r for residue code r.
inline constexpr std::uint32_t kEveryAminoAcid = (1u << kGapCode) - 1;

// The amino acids that residue code `residue_code` may be, bit r for residue code r:
// the residue itself for 0..19; D or N for B, E or Q for Z, I or L for J;
// all 20 for X (never a stop); none for the gap and for any other code.
constexpr std::uint32_t possibleResidues(int residue_code) {
  auto bit = [](char letter) { return 1u << kResidueTable[static_cast<unsigned char>(letter)]; };
  if (residue_code >= 0 && residue_code < kGapCode) return 1u << residue_code;
  switch (residue_code) {
    case kCodeB:
      return bit('D') | bit('N');
    case kCodeZ:
      return bit('E') | bit('Q');
    case kCodeJ:
      return bit('I') | bit('L');
    case kCodeX:
      return kEveryAminoAcid;
    default:
      return 0;
  }
}

}  // namespace tarvelin
