// Opening the run's input files. A regular file is read where it lies; an
// input that cannot be read twice (a pipe, a FIFO, /dev/stdin, a shell's
// process substitution) is read once into memory and served from there, so
// the readers may rewind it like any file. A gzip-compressed input (one that
// begins with the bytes 1f 8b) is inflated as it is read, every member of it
// in turn; what follows the last member without beginning a new one (the
// zero bytes of padded files, say) is ignored. Every reader thus gets the
// plain text, and may rewind it too.
#pragma once

#include <string>

#include "engine/core/byte_source.h"
#include "engine/core/run_host.h"

namespace tarvelin {

// Opens `path` for reading; the caller owns the source (closeStream in
// run_state.h closes it). On failure returns nullptr with errno saying why;
// a directory fails with EISDIR, an input too large for memory with ENOMEM.
// Damaged compressed data is no failure here; it shows when it is read (see
// ReadingHost).
ByteSource* openInput(const std::string& path);

// An input already read into memory, as openInput serves a pipe: inflated
// when `bytes` are compressed. Owned by the caller as openInput's are;
// nullptr when memory runs out.
ByteSource* bytesInput(std::string bytes);

// True when `path` names something other than a directory, without opening
// it (opening a FIFO would wait for a writer).
bool inputExists(const std::string& path);

// The host that a reader of the open input `input` (the file `path`) shows
// its messages through. A compressed input that proves damaged, or runs out
// of memory while it is inflated, and any input whose read fails, ends its
// reader's reading as if the file ended there: whatever the reader makes of that false end is not
// to count, so the messages shown through this host from then on are dropped, and intact() shows
// why the reading failed in their place. Everything else goes to `host` unchanged.
class ReadingHost final : public RunHost {
 public:
  ReadingHost(RunHost& host, const ByteSource& input, std::string path)
      : host_(host), input_(input), path_(std::move(path)) {}

  // Called when the reader has returned: true while the input is intact.
  // Otherwise shows "Unable to read compressed file FILE" or, for a read
  // the system refused, "Unable to read file FILE", with "FILE: reason" as
  // its detail (or "Out of memory for the calculation"), once, and returns
  // false.
  bool intact();

  Answer showMessage(const Message& message) override;
  bool askStartStop(long columns, long& start, long& stop, long& window) override {
    return host_.askStartStop(columns, start, stop, window);
  }
  bool confirmOverwrite(const std::string& path) override { return host_.confirmOverwrite(path); }
  void progressShow() override { host_.progressShow(); }
  void progressRepaint() override { host_.progressRepaint(); }
  void progressClose() override { host_.progressClose(); }
  bool progress(RunStep step, long done, long total) override {
    return host_.progress(step, done, total);
  }

 private:
  bool spoilt() const;

  RunHost& host_;
  const ByteSource& input_;
  std::string path_;
  bool shown_ = false;
};

}  // namespace tarvelin
