#include "engine/io/compressed_input.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/line_reader.h"

namespace tarvelin {
namespace {

constexpr std::size_t kChunk = std::size_t{1} << 16;

// An input that inflates to no more than this is inflated once through
// before its first byte is handed out, so that damage anywhere in it (the
// check sum at the end of a member included) shows before a reader has used
// any of its text. Codon tables, trees, weights and small alignments are all
// far below it; a larger file is checked as it is read.
constexpr std::uint64_t kCheckedAhead = std::uint64_t{4} << 20;

constexpr const char* kTruncated = "unexpected end of file";
constexpr const char* kUnreadable = "data that cannot be inflated";

// Whether the gzip member whose first bytes are `bytes` is one the fast
// inflater takes: deflate, no header check sum and no flag that gzip does not
// define. Names, comments and extra fields (gzip and bgzip write them) pass.
bool plainMember(const unsigned char* bytes, std::size_t size) {
  return size >= 4 && isCompressed(bytes, size) && bytes[2] == 8 && (bytes[3] & 0xe2) == 0;
}

// Inflates a gzip source from its top, member after member.
//
// Sound data are inflated by ISA-L's inflater, about three times as fast as
// zlib's on our alignments. Everything else goes to zlib, whose messages the
// program has always shown and whose judgement of damage it keeps: at the
// first sign of trouble in the fast inflater (an error, data that end inside
// a member, a member header it is not given) zlib inflates the data again
// from the top, passes over the bytes already handed out and goes on from
// there, so the text, the damage found and its reason are zlib's.
class Inflater {
 public:
  Inflater(std::unique_ptr<ByteSource> compressed, std::uint64_t most_inflated)
      : compressed_(std::move(compressed)), most_inflated_(most_inflated) {}
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  ~Inflater() {
    if (started_) inflateEnd(&z_);
  }

  // Sets up both inflaters; false when memory runs out.
  bool start() {
    buffer_.reset(new (std::nothrow) unsigned char[kChunk]);
    fast_state_.reset(new (std::nothrow) inflate_state);
    if (!buffer_ || !fast_state_ || inflateInit2(&z_, 16 + MAX_WBITS) != Z_OK) return false;
    started_ = true;
    isal_inflate_init(fast_state_.get());
    fast_state_->crc_flag = ISAL_GZIP;
    return true;
  }

  // As ByteSource::read; failure() says why a read returned -1.
  std::ptrdiff_t read(char* out, std::size_t size);

  // Goes back to the top of the data; false when it has failed, or fails
  // now because the compressed source cannot go back.
  bool restart();

  // Inflates the first kCheckedAhead bytes and goes back to the top; a
  // damage found stays, so the first read already fails.
  void checkAhead();

  const ReadFailure& failure() const { return failure_; }

 private:
  enum class State { InMember, BetweenMembers, Finished, Failed };

  bool fill(std::size_t wanted);
  void fail(ReadFailure::Kind kind, std::string reason) {
    state_ = State::Failed;
    failure_ = {kind, std::move(reason)};
  }
  // Each inflates into `out` up to `room` bytes and returns how many; the
  // fast one stops early, with fast_ false, where zlib is to take over.
  std::size_t inflateFast(unsigned char* out, std::size_t room);
  std::size_t inflateWithZlib(unsigned char* out, std::size_t room);
  // Starts zlib from the top and passes over the first `handed_out` bytes.
  void takeOver(std::uint64_t handed_out);

  std::unique_ptr<ByteSource> compressed_;
  std::uint64_t most_inflated_;
  bool source_ended_ = false;
  z_stream z_{};  // z_.next_in and z_.avail_in are the input of both inflaters
  bool started_ = false;
  std::unique_ptr<inflate_state> fast_state_;
  bool fast_ = true;
  bool member_start_ = true;  // the fast inflater is before a member's header
  std::unique_ptr<unsigned char[]> buffer_;
  State state_ = State::InMember;
  ReadFailure failure_;
  std::uint64_t position_ = 0;
};

// Makes at least `wanted` compressed bytes available, unless the source ends
// first. False on a read error, which counts as damage.
bool Inflater::fill(std::size_t wanted) {
  if (z_.avail_in >= wanted) return true;
  if (z_.avail_in > 0) std::memmove(buffer_.get(), z_.next_in, z_.avail_in);
  z_.next_in = buffer_.get();
  while (z_.avail_in < wanted && !source_ended_) {
    char* into = reinterpret_cast<char*>(buffer_.get()) + z_.avail_in;
    const std::ptrdiff_t got = compressed_->read(into, kChunk - z_.avail_in);
    if (got < 0) {
      fail(ReadFailure::Kind::Damaged, compressed_->failure().reason);
      return false;
    }
    if (got == 0) source_ended_ = true;
    z_.avail_in += static_cast<uInt>(got);
  }
  return true;
}

std::size_t Inflater::inflateFast(unsigned char* out, std::size_t room) {
  inflate_state& s = *fast_state_;
  s.next_out = out;
  s.avail_out = static_cast<std::uint32_t>(room);
  while (s.avail_out > 0 && fast_ && state_ == State::InMember) {
    if (member_start_) {
      if (!fill(4)) break;
      if (!plainMember(z_.next_in, z_.avail_in)) {
        fast_ = false;
        break;
      }
      member_start_ = false;
    }
    if (z_.avail_in == 0 && !fill(1)) break;
    const std::uint32_t space = s.avail_out;
    const uInt given = z_.avail_in;
    s.next_in = z_.next_in;
    s.avail_in = z_.avail_in;
    const int result = isal_inflate(&s);
    z_.next_in = s.next_in;
    z_.avail_in = s.avail_in;
    if (result != ISAL_DECOMP_OK) {
      fast_ = false;
      break;
    }
    if (s.block_state == ISAL_BLOCK_FINISH) {
      // Another member follows only where its magic bytes stand; anything
      // else after a member (padding, say) ends the data.
      if (!fill(2)) break;
      if (!isCompressed(z_.next_in, z_.avail_in)) {
        state_ = State::Finished;
        break;
      }
      const std::uint32_t left = s.avail_out;
      isal_inflate_reset(&s);
      s.crc_flag = ISAL_GZIP;
      s.next_out = out + (room - left);
      s.avail_out = left;
      member_start_ = true;
      continue;
    }
    // Nothing inflated and nothing taken: the data end inside the member,
    // or hold what this inflater does not read on.
    if (s.avail_out == space && z_.avail_in == given && (given > 0 || source_ended_)) {
      fast_ = false;
      break;
    }
  }
  return room - s.avail_out;
}

void Inflater::takeOver(std::uint64_t handed_out) {
  if (!compressed_->rewind()) {
    fail(ReadFailure::Kind::Damaged, compressed_->failure().reason);
    return;
  }
  inflateReset(&z_);
  z_.avail_in = 0;
  source_ended_ = false;
  state_ = State::InMember;
  std::unique_ptr<unsigned char[]> scratch(new (std::nothrow) unsigned char[kChunk]);
  if (!scratch) {
    fail(ReadFailure::Kind::OutOfMemory, {});
    return;
  }
  while (handed_out > 0 && state_ == State::InMember) {
    const std::size_t produced = inflateWithZlib(
        scratch.get(), static_cast<std::size_t>(std::min<std::uint64_t>(handed_out, kChunk)));
    if (produced == 0 && state_ != State::Failed) {
      // zlib ends before the bytes the fast inflater gave: what follows
      // them is the end zlib found.
      state_ = State::Finished;
    }
    handed_out -= produced;
  }
}

std::size_t Inflater::inflateWithZlib(unsigned char* out, std::size_t room) {
  const uInt given = room < UINT_MAX ? static_cast<uInt>(room) : UINT_MAX;
  z_.next_out = out;
  z_.avail_out = given;
  while (z_.avail_out > 0 && state_ != State::Finished && state_ != State::Failed) {
    if (state_ == State::BetweenMembers) {
      if (!fill(2)) break;
      if (!isCompressed(z_.next_in, z_.avail_in)) {
        state_ = State::Finished;
        break;
      }
      inflateReset(&z_);
      state_ = State::InMember;
    }
    if (z_.avail_in == 0) {
      if (!fill(1)) break;
      if (z_.avail_in == 0) {
        fail(ReadFailure::Kind::Damaged, kTruncated);
        break;
      }
    }
    const int result = inflate(&z_, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      state_ = State::BetweenMembers;
    } else if (result == Z_MEM_ERROR) {
      fail(ReadFailure::Kind::OutOfMemory, {});
    } else if (result != Z_OK && !(result == Z_BUF_ERROR && z_.avail_in == 0)) {
      fail(ReadFailure::Kind::Damaged, z_.msg != nullptr ? z_.msg : kUnreadable);
    }
  }
  return given - z_.avail_out;
}

std::ptrdiff_t Inflater::read(char* out, std::size_t size) {
  if (state_ == State::Failed) return -1;
  auto* into = reinterpret_cast<unsigned char*>(out);
  const std::size_t room = std::min<std::size_t>(size, UINT_MAX);
  std::size_t produced = 0;
  if (fast_) {
    produced = inflateFast(into, room);
    if (!fast_ && state_ != State::Failed) takeOver(position_ + produced);
  }
  if (!fast_ && produced < room && state_ != State::Failed) {
    produced += inflateWithZlib(into + produced, room - produced);
  }
  position_ += produced;
  if (position_ > most_inflated_ && state_ != State::Failed) {
    fail(ReadFailure::Kind::Damaged,
         "inflates to more than " + sizeText(most_inflated_) + ", the bound of a compressed input");
    return -1;
  }
  // What was inflated before the damage is handed out first; the next read fails.
  if (produced == 0 && state_ == State::Failed) return -1;
  return static_cast<std::ptrdiff_t>(produced);
}

bool Inflater::restart() {
  if (state_ == State::Failed) return false;
  if (!compressed_->rewind()) {
    fail(ReadFailure::Kind::Damaged, compressed_->failure().reason);
    return false;
  }
  inflateReset(&z_);
  isal_inflate_reset(fast_state_.get());
  fast_state_->crc_flag = ISAL_GZIP;
  member_start_ = true;
  z_.avail_in = 0;
  source_ended_ = false;
  state_ = State::InMember;
  position_ = 0;
  return true;
}

void Inflater::checkAhead() {
  std::unique_ptr<char[]> scratch(new (std::nothrow) char[kChunk]);
  if (!scratch) return;
  while (position_ < kCheckedAhead && read(scratch.get(), kChunk) > 0) {
  }
  restart();
}

// A compressed input as its reader reads it: a thread of its own inflates a
// few chunks ahead of the reader, so that inflating and reading the text
// take their time side by side instead of one after the other.
class GzipSource final : public ByteSource {
 public:
  explicit GzipSource(std::unique_ptr<Inflater> inflater) : inflater_(std::move(inflater)) {}
  GzipSource(const GzipSource&) = delete;
  GzipSource& operator=(const GzipSource&) = delete;
  ~GzipSource() override { stopInflating(); }

  // Sets up the chunks; false when memory runs out.
  bool start();
  // Starts the thread that inflates ahead.
  void startInflating();

  std::ptrdiff_t read(char* out, std::size_t size) override;
  bool rewind() override;
  const ReadFailure& failure() const override { return failure_; }
  bool inflated() const override { return true; }

 private:
  static constexpr int kChunks = 4;
  static constexpr std::size_t kChunkBytes = std::size_t{1} << 18;

  struct Chunk {
    std::unique_ptr<char[]> bytes;
    std::ptrdiff_t size = 0;  // as Inflater::read returned it
  };

  void inflateAhead();
  void stopInflating();

  std::unique_ptr<Inflater> inflater_;
  std::thread inflating_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::vector<std::unique_ptr<char[]>> empty_;  // chunks for the thread to fill
  std::deque<Chunk> filled_;                    // chunks for the reader, in order
  // The reader's side: the chunk being read.
  Chunk current_;
  std::ptrdiff_t used_ = 0;
  bool ended_ = false;
  ReadFailure failure_;
  std::uint64_t position_ = 0;
};

bool GzipSource::start() {
  for (int i = 0; i < kChunks; ++i) {
    empty_.emplace_back(new (std::nothrow) char[kChunkBytes]);
    if (!empty_.back()) return false;
  }
  return true;
}

void GzipSource::inflateAhead() {
  for (;;) {
    std::unique_ptr<char[]> bytes;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || !empty_.empty(); });
      if (stopping_) return;
      bytes = std::move(empty_.back());
      empty_.pop_back();
    }
    const std::ptrdiff_t size = inflater_->read(bytes.get(), kChunkBytes);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      filled_.push_back({std::move(bytes), size});
    }
    changed_.notify_all();
    // The end and damage are last chunks: the reader stops at them.
    if (size <= 0) return;
  }
}

std::ptrdiff_t GzipSource::read(char* out, std::size_t size) {
  if (failed()) return -1;
  if (ended_) return 0;
  if (used_ == current_.size) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (current_.bytes) empty_.push_back(std::move(current_.bytes));
    changed_.notify_all();
    changed_.wait(lock, [this] { return !filled_.empty(); });
    current_ = std::move(filled_.front());
    filled_.pop_front();
    used_ = 0;
    if (current_.size < 0) {
      // The thread has stopped at the failed chunk, and the mutex hands its
      // inflater over to this side.
      failure_ = inflater_->failure();
      return -1;
    }
    if (current_.size == 0) {
      ended_ = true;
      return 0;
    }
  }
  const std::size_t left = static_cast<std::size_t>(current_.size - used_);
  const std::size_t count = size < left ? size : left;
  std::memcpy(out, current_.bytes.get() + used_, count);
  used_ += static_cast<std::ptrdiff_t>(count);
  position_ += count;
  return static_cast<std::ptrdiff_t>(count);
}

bool GzipSource::rewind() {
  if (failed()) return false;
  if (position_ == 0) return true;
  stopInflating();
  // The thread has inflated ahead of the reader, and what it inflated is
  // gone: go from the top.
  const bool restarted = inflater_->restart();
  if (restarted) position_ = 0;
  startInflating();
  return restarted;
}

void GzipSource::startInflating() {
  stopping_ = false;
  ended_ = false;
  inflating_ = std::thread([this] { inflateAhead(); });
}

void GzipSource::stopInflating() {
  if (!inflating_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  inflating_.join();
  for (Chunk& chunk : filled_) empty_.push_back(std::move(chunk.bytes));
  filled_.clear();
  if (current_.bytes) empty_.push_back(std::move(current_.bytes));
  current_ = {};
  used_ = 0;
}

}  // namespace

bool isCompressed(const unsigned char* bytes, std::size_t size) {
  return size >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
}

std::unique_ptr<ByteSource> gzipSource(std::unique_ptr<ByteSource> compressed,
                                       std::uint64_t most_inflated) {
  auto inflater = std::make_unique<Inflater>(std::move(compressed), most_inflated);
  if (!inflater->start()) return nullptr;
  inflater->checkAhead();
  auto source = std::make_unique<GzipSource>(std::move(inflater));
  if (!source->start()) return nullptr;
  source->startInflating();
  return source;
}

}  // namespace tarvelin
