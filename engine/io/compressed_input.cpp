#include "engine/io/compressed_input.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/io/input_files.h"

namespace tarvelin {
namespace {

constexpr std::size_t kChunk = std::size_t{1} << 16;

// An input that inflates to no more than this is inflated once through
// before its first byte is handed out, so that damage anywhere in it (the
// check sum at the end of a member included) shows before a reader has used
// any of its text. Codon tables, trees, weights and small alignments are all
// far below it; a larger file is checked as it is read.
constexpr off64_t kCheckedAhead = off64_t{4} << 20;

constexpr const char* kTruncated = "unexpected end of file";
constexpr const char* kUnreadable = "data that cannot be inflated";

// Inflates a gzip file from its top, member after member.
class Inflater {
 public:
  Inflater(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  Inflater(std::string path, std::string bytes)
      : path_(std::move(path)), bytes_(std::move(bytes)), in_memory_(true) {}
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  ~Inflater() {
    if (started_) inflateEnd(&z_);
    if (fd_ >= 0) ::close(fd_);
  }

  // Sets up zlib; false when memory runs out.
  bool start() {
    buffer_.reset(new (std::nothrow) unsigned char[kChunk]);
    if (!buffer_ || inflateInit2(&z_, 16 + MAX_WBITS) != Z_OK) return false;
    started_ = true;
    return true;
  }

  // Leaves the file descriptor to the caller again (when no stream came of it).
  void disownFile() { fd_ = -1; }

  // Inflates up to `size` bytes into `out`. Returns the number of bytes, 0 at
  // the end of the data, -1 once the data proved damaged.
  ssize_t read(char* out, std::size_t size);

  // Inflates on to the offset `target`, which is not before the current one.
  bool seek(off64_t target);

  // Goes back to the top of the file.
  void restart();

  // Inflates the first kCheckedAhead bytes and goes back to the top; a
  // damage found stays, so the first read already fails.
  void checkAhead();

  bool damaged() const { return state_ == State::Damaged; }
  bool outOfMemory() const { return state_ == State::OutOfMemory; }
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  enum class State { InMember, BetweenMembers, Finished, Damaged, OutOfMemory };

  ssize_t readSource(unsigned char* into, std::size_t size);
  bool fill(std::size_t wanted);
  void damage(const char* reason) {
    state_ = State::Damaged;
    reason_ = reason;
  }

  std::string path_;
  int fd_ = -1;
  std::string bytes_;
  bool in_memory_ = false;
  off64_t source_offset_ = 0;
  bool source_ended_ = false;
  z_stream z_{};
  bool started_ = false;
  std::unique_ptr<unsigned char[]> buffer_;
  State state_ = State::InMember;
  std::string reason_;
  off64_t position_ = 0;
};

ssize_t Inflater::readSource(unsigned char* into, std::size_t size) {
  ssize_t got = 0;
  if (in_memory_) {
    const std::size_t offset = static_cast<std::size_t>(source_offset_);
    const std::size_t left = bytes_.size() - offset;
    got = static_cast<ssize_t>(size < left ? size : left);
    std::memcpy(into, bytes_.data() + offset, static_cast<std::size_t>(got));
  } else {
    do {
      got = ::pread(fd_, into, size, source_offset_);
    } while (got < 0 && errno == EINTR);
  }
  if (got > 0) source_offset_ += got;
  return got;
}

// Makes at least `wanted` compressed bytes available, unless the source ends
// first. False on a read error, which counts as damage.
bool Inflater::fill(std::size_t wanted) {
  if (z_.avail_in >= wanted) return true;
  if (z_.avail_in > 0) std::memmove(buffer_.get(), z_.next_in, z_.avail_in);
  z_.next_in = buffer_.get();
  while (z_.avail_in < wanted && !source_ended_) {
    const ssize_t got = readSource(buffer_.get() + z_.avail_in, kChunk - z_.avail_in);
    if (got < 0) {
      damage(std::strerror(errno));
      return false;
    }
    if (got == 0) source_ended_ = true;
    z_.avail_in += static_cast<uInt>(got);
  }
  return true;
}

ssize_t Inflater::read(char* out, std::size_t size) {
  if (damaged() || outOfMemory()) {
    errno = EIO;
    return -1;
  }
  const uInt room = size < UINT_MAX ? static_cast<uInt>(size) : UINT_MAX;
  z_.next_out = reinterpret_cast<Bytef*>(out);
  z_.avail_out = room;
  while (z_.avail_out > 0 && state_ != State::Finished) {
    if (state_ == State::BetweenMembers) {
      // Another member follows only where its magic bytes stand; anything
      // else after a member (padding, say) ends the data.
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
        damage(kTruncated);
        break;
      }
    }
    const int result = inflate(&z_, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      state_ = State::BetweenMembers;
    } else if (result == Z_MEM_ERROR) {
      state_ = State::OutOfMemory;
      break;
    } else if (result != Z_OK && !(result == Z_BUF_ERROR && z_.avail_in == 0)) {
      damage(z_.msg != nullptr ? z_.msg : kUnreadable);
      break;
    }
  }
  const uInt produced = room - z_.avail_out;
  position_ += produced;
  // What was inflated before the damage is handed out first; the next read fails.
  if (produced == 0 && (damaged() || outOfMemory())) {
    errno = EIO;
    return -1;
  }
  return static_cast<ssize_t>(produced);
}

void Inflater::restart() {
  inflateReset(&z_);
  z_.avail_in = 0;
  source_offset_ = 0;
  source_ended_ = false;
  state_ = State::InMember;
  position_ = 0;
}

bool Inflater::seek(off64_t target) {
  if (damaged() || outOfMemory() || target < position_) return false;
  char scratch[4096];
  while (position_ < target) {
    const off64_t left = target - position_;
    const std::size_t ask =
        left < off64_t{sizeof scratch} ? static_cast<std::size_t>(left) : sizeof scratch;
    if (read(scratch, ask) <= 0) return false;
  }
  return true;
}

void Inflater::checkAhead() {
  std::unique_ptr<char[]> scratch(new (std::nothrow) char[kChunk]);
  if (!scratch) return;
  while (position_ < kCheckedAhead && read(scratch.get(), kChunk) > 0) {
  }
  if (!damaged() && !outOfMemory()) restart();
}

// A compressed input as its stream reads it: a thread of its own inflates a
// few chunks ahead of the reader, so that inflating and reading the text
// take their time side by side instead of one after the other.
class CompressedInput {
 public:
  explicit CompressedInput(std::unique_ptr<Inflater> inflater) : inflater_(std::move(inflater)) {}
  CompressedInput(const CompressedInput&) = delete;
  CompressedInput& operator=(const CompressedInput&) = delete;
  ~CompressedInput() { stopInflating(); }

  const Inflater& inflater() const { return *inflater_; }

  // Sets up the chunks; false when memory runs out.
  bool start();
  // Starts the thread that inflates ahead.
  void startInflating();

  // As Inflater::read, for the reader.
  ssize_t read(char* out, std::size_t size);
  bool seek(off64_t target);
  off64_t position() const { return position_; }

  // Whether the reader has come to damaged data (or to a lack of memory);
  // the inflating thread has stopped then.
  bool damaged() const { return failed_ && inflater_->damaged(); }
  bool outOfMemory() const { return failed_ && inflater_->outOfMemory(); }

  std::FILE* stream = nullptr;

 private:
  static constexpr int kChunks = 4;
  static constexpr std::size_t kChunkBytes = std::size_t{1} << 18;

  struct Chunk {
    std::unique_ptr<char[]> bytes;
    ssize_t size = 0;  // as Inflater::read returned it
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
  ssize_t used_ = 0;
  bool ended_ = false;
  bool failed_ = false;
  off64_t position_ = 0;
};

bool CompressedInput::start() {
  for (int i = 0; i < kChunks; ++i) {
    empty_.emplace_back(new (std::nothrow) char[kChunkBytes]);
    if (!empty_.back()) return false;
  }
  return true;
}

void CompressedInput::inflateAhead() {
  for (;;) {
    std::unique_ptr<char[]> bytes;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || !empty_.empty(); });
      if (stopping_) return;
      bytes = std::move(empty_.back());
      empty_.pop_back();
    }
    const ssize_t size = inflater_->read(bytes.get(), kChunkBytes);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      filled_.push_back({std::move(bytes), size});
    }
    changed_.notify_all();
    // The end and damage are last chunks: the reader stops at them.
    if (size <= 0) return;
  }
}

ssize_t CompressedInput::read(char* out, std::size_t size) {
  if (failed_) {
    errno = EIO;
    return -1;
  }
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
      failed_ = true;
      errno = EIO;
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
  used_ += static_cast<ssize_t>(count);
  position_ += static_cast<off64_t>(count);
  return static_cast<ssize_t>(count);
}

bool CompressedInput::seek(off64_t target) {
  if (target == position_) return true;
  if (failed_ || target < 0) return false;
  stopInflating();
  // The thread has inflated ahead of the reader, and what it inflated is
  // gone: go from the top.
  inflater_->restart();
  const bool reached = inflater_->seek(target);
  if (reached) position_ = target;
  startInflating();
  return reached;
}

void CompressedInput::startInflating() {
  stopping_ = false;
  ended_ = false;
  inflating_ = std::thread([this] { inflateAhead(); });
}

void CompressedInput::stopInflating() {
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

// The compressed streams open now, so that the line reader can learn why a
// read failed. Never destroyed: a run state may close its streams while the
// program exits.
struct Registry {
  std::mutex mutex;
  std::unordered_map<std::FILE*, CompressedInput*> streams;
};
Registry& registry() {
  static auto* open_streams = new Registry;
  return *open_streams;
}

ssize_t readStream(void* cookie, char* buffer, std::size_t size) {
  return static_cast<CompressedInput*>(cookie)->read(buffer, size);
}

int seekStream(void* cookie, off64_t* offset, int whence) {
  auto* input = static_cast<CompressedInput*>(cookie);
  off64_t target = *offset;
  if (whence == SEEK_CUR) target += input->position();
  if (whence == SEEK_END || !input->seek(target)) {
    errno = EINVAL;
    return -1;
  }
  *offset = input->position();
  return 0;
}

int closeStream(void* cookie) {
  auto* input = static_cast<CompressedInput*>(cookie);
  {
    const std::lock_guard<std::mutex> lock(registry().mutex);
    registry().streams.erase(input->stream);
  }
  delete input;
  return 0;
}

// Makes the stream over `inflater`. On failure the file that the inflater
// reads is left open for the caller.
std::FILE* openStream(std::unique_ptr<Inflater> inflater) {
  Inflater& raw = *inflater;
  if (!raw.start()) {
    raw.disownFile();
    errno = ENOMEM;
    return nullptr;
  }
  raw.checkAhead();
  auto input = std::make_unique<CompressedInput>(std::move(inflater));
  std::FILE* stream = nullptr;
  if (input->start()) {
    const cookie_io_functions_t functions{readStream, nullptr, seekStream, closeStream};
    stream = fopencookie(input.get(), "r", functions);
  } else {
    errno = ENOMEM;
  }
  if (stream == nullptr) {
    raw.disownFile();
    return nullptr;
  }
  input->stream = stream;
  input->startInflating();
  const std::lock_guard<std::mutex> lock(registry().mutex);
  registry().streams[stream] = input.release();
  return stream;
}

}  // namespace

bool isCompressed(const unsigned char* bytes, std::size_t size) {
  return size >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
}

std::FILE* compressedFileStream(const std::string& path, int fd) {
  return openStream(std::make_unique<Inflater>(path, fd));
}

std::FILE* compressedBytesStream(const std::string& path, std::string bytes) {
  return openStream(std::make_unique<Inflater>(path, std::move(bytes)));
}

void checkCompressedStream(std::FILE* file) {
  const std::lock_guard<std::mutex> lock(registry().mutex);
  const auto found = registry().streams.find(file);
  if (found == registry().streams.end()) return;
  const CompressedInput& input = *found->second;
  if (input.outOfMemory()) throw std::bad_alloc();
  if (input.damaged()) throw DamagedInput{input.inflater().path(), input.inflater().reason()};
}

}  // namespace tarvelin
