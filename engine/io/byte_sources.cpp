#include "engine/io/byte_sources.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarvelin {
namespace {

class FileSource final : public ByteSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource() override { ::close(fd_); }

  std::ptrdiff_t read(char* out, std::size_t size) override {
    if (failed()) return -1;
    for (;;) {
      const ssize_t got = ::read(fd_, out, size);
      if (got >= 0) return got;
      if (errno != EINTR) break;
    }
    failure_ = {ReadFailure::Kind::Unreadable, std::strerror(errno)};
    return -1;
  }

  bool rewind() override {
    if (failed()) return false;
    if (::lseek(fd_, 0, SEEK_SET) == 0) return true;
    failure_ = {ReadFailure::Kind::Unreadable, std::strerror(errno)};
    return false;
  }
  const ReadFailure& failure() const override { return failure_; }

 private:
  int fd_;
  ReadFailure failure_;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}

  std::ptrdiff_t read(char* out, std::size_t size) override {
    const std::size_t left = bytes_.size() - position_;
    const std::size_t count = size < left ? size : left;
    std::memcpy(out, bytes_.data() + position_, count);
    position_ += count;
    return static_cast<std::ptrdiff_t>(count);
  }

  bool rewind() override {
    position_ = 0;
    return true;
  }
  const ReadFailure& failure() const override { return failure_; }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
  ReadFailure failure_;  // bytes in memory never fail
};

class StreamSource final : public ByteSource {
 public:
  explicit StreamSource(std::FILE* file) : file_(file) {}

  std::ptrdiff_t read(char* out, std::size_t size) override {
    if (failed()) return -1;
    const std::size_t got = std::fread(out, 1, size, file_);
    if (got == 0 && std::ferror(file_)) {
      failure_ = {ReadFailure::Kind::Unreadable, std::strerror(errno)};
      return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
  }

  bool rewind() override { return !failed() && std::fseek(file_, 0, SEEK_SET) == 0; }
  const ReadFailure& failure() const override { return failure_; }

 private:
  std::FILE* file_;
  ReadFailure failure_;
};

}  // namespace

std::unique_ptr<ByteSource> fileSource(int fd) { return std::make_unique<FileSource>(fd); }

std::unique_ptr<ByteSource> memorySource(std::string bytes) {
  return std::make_unique<MemorySource>(std::move(bytes));
}

std::unique_ptr<ByteSource> streamSource(std::FILE* file) {
  return std::make_unique<StreamSource>(file);
}

}  // namespace tarvelin
