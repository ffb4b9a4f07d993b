// The run's output files: checked against its inputs and against each other
// before anything is written, and written through a FileStream's
// replacement (file_stream.h), which takes the target's place only once it
// is complete, so that a failed run never destroys an earlier result.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/run_host.h"

namespace tarvelin {

// True when `a` and `b` name one file: by identity where both exist, else
// by their absolute paths with ".", ".." and symbolic links resolved.
bool sameFile(const std::string& a, const std::string& b);

// Refuses, with a message, a set of outputs of which one is an input, two
// name the same file, or one exists and is not a regular file (a FIFO, a
// device, a socket; a directory counts as a file that cannot be created).
bool checkOutputs(RunHost& host, const std::vector<std::string>& inputs,
                  const std::vector<std::string>& outputs);

// True when `path` names an existing regular file (through symbolic links).
bool regularFileExists(const std::string& path);

// The messages of an output that could not be created, and of one that
// could not be written or moved into place: "Unable to create output file"
// and "Unable to write output file", with `path` and the system's reason for
// `error` (an errno value) as the detail.
inline constexpr const char* kCreateFailedText = "Unable to create output file";
inline constexpr const char* kWriteFailedText = "Unable to write output file";
void showCreateFailed(RunHost& host, const std::string& path, int error);
void showWriteFailed(RunHost& host, const std::string& path, int error);

// Writes `text` as the whole content of `path` through a replacement. On
// failure shows showCreateFailed's or showWriteFailed's message and returns
// false; the file that was there is then left as it was.
bool writeWholeFile(RunHost& host, const std::string& path, std::string_view text);

}  // namespace tarvelin
