// Opening the run's input files. A regular file is read where it lies; an
// input that cannot be read twice (a pipe, a FIFO, /dev/stdin, a shell's
// process substitution) is read once into memory and served from there, so
// the readers may rewind it like any file.
#pragma once

#include <cstdio>
#include <string>

namespace tarvelin {

// Opens `path` for reading. On failure returns nullptr with errno saying
// why; a directory fails with EISDIR, an input too large for memory with
// ENOMEM.
std::FILE* openInput(const std::string& path);

// True when `path` names something other than a directory, without opening
// it (opening a FIFO would wait for a writer).
bool inputExists(const std::string& path);

}  // namespace tarvelin
