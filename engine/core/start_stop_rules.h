// The rules for the stretch of alignment columns and the window length that
// a run asks for, shared by the start/stop dialog and the batch front end.
#pragma once

#include <optional>
#include <string>

#include "engine/core/run_host.h"

namespace tarvelin {

// Reads a field as the dialog reads its edits: at most 19 characters, then
// one decimal integer with optional leading white space and sign; text after
// the number is ignored ("12abc" is 12). Nothing, or a number too large for a
// long, gives no value.
std::optional<long> readLeadingInteger(const std::string& text);

// Reads the three fields in turn, storing each value as soon as it is read,
// and checks 1 <= start < stop <= columns, then window > 0 and
// stop - start > window. On any failure it shows "Unacceptible values", with
// the first field that breaks the rules and its allowed range, then the rule,
// as the detail, and returns false; values read before the failure stay
// stored.
bool acceptStartStop(RunHost& host, long columns, const std::string& start_text,
                     const std::string& stop_text, const std::string& window_text, long& start,
                     long& stop, long& window);

// The same rules for values the caller has read itself (the batch front
// end's flags). On failure it shows "Unacceptible values" with the rule, for
// `columns` columns, as the message's detail.
bool acceptStartStopValues(RunHost& host, long columns, long start, long stop, long window);

}  // namespace tarvelin
