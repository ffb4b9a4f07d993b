// Opening the run's input files. A regular file is read where it lies; an
// input that cannot be read twice (a pipe, a FIFO, /dev/stdin, a shell's
// process substitution) is read once into memory and served from there, so
// the readers may rewind it like any file. A gzip-compressed input (one that
// begins with the bytes 1f 8b) is inflated as it is read, every member of it
// in turn; what follows the last member without beginning a new one (the
// zero bytes of padded files, say) is ignored. Every reader thus gets the
// plain text, and may rewind it too.
#pragma once

#include <cstdio>
#include <string>

namespace tarvelin {

// Opens `path` for reading. On failure returns nullptr with errno saying
// why; a directory fails with EISDIR, an input too large for memory with
// ENOMEM. Damaged compressed data is no failure here; it shows when it is
// read (see checkInput).
std::FILE* openInput(const std::string& path);

// True when `path` names something other than a directory, without opening
// it (opening a FIFO would wait for a writer).
bool inputExists(const std::string& path);

// Thrown when the data of a compressed input turn out to be damaged: the
// readers never see the text after the damage, and the run driver ends the
// run with "Unable to read compressed file". `reason` says what is wrong.
struct DamagedInput {
  std::string path;
  std::string reason;
};

// Called by the line reader when a read from `file` failed: throws
// DamagedInput when `file` is a compressed input whose data are damaged (and
// std::bad_alloc when inflating it ran out of memory); does nothing for any
// other stream.
void checkInput(std::FILE* file);

}  // namespace tarvelin
