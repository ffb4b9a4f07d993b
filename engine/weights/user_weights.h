// Reads the user weights file: one sequence per line, in any order,
//
//   NAME WEIGHT [anything]
//
// with optional white space before the name and some between the two. The
// name is compared whole with the alignment's names (case does not matter);
// the weight is a finite decimal number of zero or more that "%g" reads (1,
// 0.25, 2.5e-1; no hexadecimal) and is used as it stands. A UTF-8 byte order
// mark before the first name is skipped. Exactly as many lines as the
// alignment has sequences are read; later lines are ignored whatever they
// hold.
#pragma once

#include "engine/core/byte_source.h"
#include "engine/core/run_host.h"
#include "engine/core/run_state.h"

namespace tarvelin {

// Reads the first st.nseq lines of the user weights file st.userfile: line
// k gives st.leaf_names[k] and st.temp[k]. Like every reader, it reads st.fin
// from its start and leaves it open for the step that opened it; true when
// read, false after showing its message, whose detail names the file and the
// line the reader stopped at.
bool readUserWeights(RunState& st, RunHost& host);

}  // namespace tarvelin
