// The plain byte sources (see engine/core/byte_source.h): a file open on a
// descriptor, bytes held in memory, and a stdio stream the program opened
// itself (the report, read back for printing). The gzip decoder over any of
// them is in compressed_input.h.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/byte_source.h"

namespace tarvelin {

// The file open on `fd`, read from where it stands; it closes `fd` with
// itself. Rewinding seeks to the start, so `fd` must name a file that can
// seek for that.
std::unique_ptr<ByteSource> fileSource(int fd);

// `bytes`, from the first.
std::unique_ptr<ByteSource> memorySource(std::string bytes);

// The stream `file`, which the caller keeps open (and closes) for as long as
// the source is read.
std::unique_ptr<ByteSource> streamSource(std::FILE* file);

}  // namespace tarvelin
