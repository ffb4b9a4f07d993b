// Where an input's bytes come from, beneath the line reader: a regular file,
// bytes held in memory, a gzip decoder over either. The run state holds the
// open input as one of these, so the readers never see the transport; the
// sources themselves live in engine/io.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace tarvelin {

// Why a source gave no more bytes before the end of its data.
struct ReadFailure {
  enum class Kind {
    None,         // nothing went wrong (yet)
    Unreadable,   // the system refused a read, or an input held in memory
                  // passed its bound; `reason` is the text
    Damaged,      // compressed data that cannot be inflated, or inflate past
                  // their bound; `reason` says why
    OutOfMemory,  // inflating the data ran out of memory
    LineTooLong,  // line `line` is longer than the readers take; `reason`
                  // is that bound as text ("1 GiB")
  };
  Kind kind = Kind::None;
  std::string reason;
  long line = 0;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // As read(2): copies up to `size` bytes (size > 0) into `out` and returns
  // how many, 0 only at the end of the data, or -1 when the data cannot be
  // read on; failure() then says why, and every later read returns -1 too.
  virtual std::ptrdiff_t read(char* out, std::size_t size) = 0;

  // Goes back to the first byte, so that the next read gives the data from
  // their start again. False when the source has failed (the failure stays)
  // or cannot go back.
  virtual bool rewind() = 0;

  // What stopped the source's own reading; Kind::None while nothing has.
  virtual const ReadFailure& failure() const = 0;

  // True for the text a compressed input inflates to: reading it again
  // inflates it again, which costs about as much as the first reading.
  virtual bool inflated() const { return false; }

  // Stops the reading for a reason found above the source, in the bytes
  // themselves (a line longer than the readers take): from then on failed()
  // is true and stopped() says why, and the readers read no further.
  void refuse(ReadFailure why) { refused_ = std::move(why); }

  // Why the reading stopped: a refusal, else the source's own failure().
  const ReadFailure& stopped() const {
    return refused_.kind != ReadFailure::Kind::None ? refused_ : failure();
  }
  bool failed() const { return stopped().kind != ReadFailure::Kind::None; }

 private:
  ReadFailure refused_;
};

}  // namespace tarvelin
