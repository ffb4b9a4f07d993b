// The text of the best-oligo window: the report's list of the best windows,
// best first, under its heading, with the same score, melting temperature,
// start and bases on every line but without the report's gap mark.
#pragma once

#include <string>
#include <vector>

#include "engine/core/run_state.h"
#include "graphics/layout/pixel_geometry.h"

namespace tarvelin {

inline constexpr char kBestOligoHeading[] = " Prob   Tmelt Start  Sequence";
inline constexpr long kBestOligosListed = 20;

// One line per ranked window, for the first 20 of the ranking (fewer when
// fewer were ranked): "%6.2f %s %4ld  " with the score, the melting
// temperature field of the report ("    -" when a position has no best base)
// and the start counted from 0, then the window's bases, a space for a
// position without one. Nothing when the run's arrays are gone.
std::vector<std::string> bestOligoLines(const RunState& st);

// The heading at (10, 0) and the lines from (10, 2 lines) down, one line
// (char_height) apart, all left- and top-aligned.
std::vector<PlacedText> bestOligoLayout(const RunState& st, int char_height);

}  // namespace tarvelin
