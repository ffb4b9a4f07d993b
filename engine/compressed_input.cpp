#include "compressed_input.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "input_files.h"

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

class CompressedInput {
 public:
  CompressedInput(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  CompressedInput(std::string path, std::string bytes)
      : path_(std::move(path)), bytes_(std::move(bytes)), in_memory_(true) {}
  CompressedInput(const CompressedInput&) = delete;
  CompressedInput& operator=(const CompressedInput&) = delete;
  ~CompressedInput() {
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

  // Goes to the inflated offset `target`; backwards means from the top.
  bool seek(off64_t target);

  // Inflates the first kCheckedAhead bytes and goes back to the top; a
  // damage found stays, so the first read already fails.
  void checkAhead();

  bool damaged() const { return state_ == State::Damaged; }
  bool outOfMemory() const { return state_ == State::OutOfMemory; }
  off64_t position() const { return position_; }
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

  std::FILE* stream = nullptr;

 private:
  enum class State { InMember, BetweenMembers, Finished, Damaged, OutOfMemory };

  ssize_t readSource(unsigned char* into, std::size_t size);
  bool fill(std::size_t wanted);
  void restart();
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

ssize_t CompressedInput::readSource(unsigned char* into, std::size_t size) {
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
bool CompressedInput::fill(std::size_t wanted) {
  if (z_.avail_in >= wanted) return true;
  if (z_.avail_in > 0) std::memmove(buffer_.get(), z_.next_in, z_.avail_in);
  z_.next_in = buffer_.get();
  while (z_.avail_in < wanted && !source_ended_) {
    const ssize_t got = readSource(buffer_.get() + z_.avail_in, kChunk - z_.avail_in);
    if (got < 0) {
      state_ = State::Damaged;
      reason_ = std::strerror(errno);
      return false;
    }
    if (got == 0) source_ended_ = true;
    z_.avail_in += static_cast<uInt>(got);
  }
  return true;
}

ssize_t CompressedInput::read(char* out, std::size_t size) {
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

void CompressedInput::restart() {
  inflateReset(&z_);
  z_.avail_in = 0;
  source_offset_ = 0;
  source_ended_ = false;
  state_ = State::InMember;
  position_ = 0;
}

bool CompressedInput::seek(off64_t target) {
  if (damaged() || outOfMemory() || target < 0) return false;
  if (target < position_) restart();
  char scratch[4096];
  while (position_ < target) {
    const off64_t left = target - position_;
    const std::size_t ask =
        left < off64_t{sizeof scratch} ? static_cast<std::size_t>(left) : sizeof scratch;
    if (read(scratch, ask) <= 0) return false;
  }
  return true;
}

void CompressedInput::checkAhead() {
  std::unique_ptr<char[]> scratch(new (std::nothrow) char[kChunk]);
  if (!scratch) return;
  while (position_ < kCheckedAhead && read(scratch.get(), kChunk) > 0) {
  }
  if (!damaged() && !outOfMemory()) restart();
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

// Makes the stream; on success it owns `input`, on failure `input` is left
// to the caller.
std::FILE* openStream(std::unique_ptr<CompressedInput>& input) {
  if (!input->start()) {
    errno = ENOMEM;
    return nullptr;
  }
  input->checkAhead();
  const cookie_io_functions_t functions{readStream, nullptr, seekStream, closeStream};
  std::FILE* stream = fopencookie(input.get(), "r", functions);
  if (stream == nullptr) return nullptr;
  input->stream = stream;
  const std::lock_guard<std::mutex> lock(registry().mutex);
  registry().streams[stream] = input.release();
  return stream;
}

}  // namespace

bool isCompressed(const unsigned char* bytes, std::size_t size) {
  return size >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
}

std::FILE* compressedFileStream(const std::string& path, int fd) {
  auto input = std::make_unique<CompressedInput>(path, fd);
  std::FILE* stream = openStream(input);
  if (stream == nullptr) input->disownFile();
  return stream;
}

std::FILE* compressedBytesStream(const std::string& path, std::string bytes) {
  auto input = std::make_unique<CompressedInput>(path, std::move(bytes));
  return openStream(input);
}

void checkCompressedStream(std::FILE* file) {
  const std::lock_guard<std::mutex> lock(registry().mutex);
  const auto found = registry().streams.find(file);
  if (found == registry().streams.end()) return;
  const CompressedInput& input = *found->second;
  if (input.outOfMemory()) throw std::bad_alloc();
  if (input.damaged()) throw DamagedInput{input.path(), input.reason()};
}

}  // namespace tarvelin
