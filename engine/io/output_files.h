// The run's output files: checked against its inputs and against each other
// before anything is written, and written into a temporary file beside the
// target that replaces it only once it is complete, so that a failed run
// never destroys an earlier result.
#pragma once

#include <cstdio>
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

// A file written in the place of `target`: create() makes a temporary file in
// the target's folder, commit() moves it onto the target in one step once
// everything is written, and a replacement that was never committed is
// removed (also by the destructor), or by removeTemporaryFiles when a signal
// ends the program first. The stream belongs to the replacement
// until commit(), which hands it to the caller still open.
class Replacement {
 public:
  Replacement() = default;
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement() { discard(); }

  // Opens the temporary file for writing. Returns nullptr with errno set.
  std::FILE* create(const std::string& target);
  // Flushes and checks the stream, then renames the file onto the target.
  // False with errno set when writing or renaming failed; the replacement
  // is then discarded.
  bool commit();
  // Closes and removes the temporary file, if any.
  void discard();

  std::FILE* stream() const { return stream_; }
  const std::string& temporaryPath() const { return temporary_; }

 private:
  std::FILE* stream_ = nullptr;
  std::string temporary_;
  std::string target_;
  int listed_as_ = -1;  // its slot among the temporary files (temporary_files.h)
};

// The messages of an output that could not be created, and of one that
// could not be written or moved into place: "Unable to create output file"
// and "Unable to write output file", with `path` and the system's reason for
// `error` (an errno value) as the detail.
void showCreateFailed(RunHost& host, const std::string& path, int error);
void showWriteFailed(RunHost& host, const std::string& path, int error);

// Writes `text` as the whole content of `path` through a Replacement. On
// failure shows showCreateFailed's or showWriteFailed's message and returns
// false; the file that was there is then left as it was.
bool writeWholeFile(RunHost& host, const std::string& path, std::string_view text);

}  // namespace tarvelin
