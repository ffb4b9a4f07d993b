// The text that the probe table and the primer pairs table write alike: the
// numbers of their comment lines, the paths in them, and the line of the
// melting-temperature conditions, so that both files state a run the same way.
#pragma once

#include <string>

#include "engine/probes/melting_temperature.h"

namespace tarvelin {

// The shortest text that reads back as the same double: 50, 1.5, 0.05.
std::string shortestNumber(double value);

// `value` with `decimals` digits after the point, whatever the locale.
std::string fixedNumber(double value, int decimals);

// `text` with its control characters (and DEL) as \xNN, so that a path in a
// comment line stays on its line.
std::string commentText(const std::string& text);

// "# melting temperature: ..." with the conditions, ending in a line feed.
std::string conditionsComment(const MeltConditions& c);

}  // namespace tarvelin
