#include "engine/io/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>

#include "engine/io/byte_sources.h"
#include "engine/io/compressed_input.h"

namespace tarvelin {
namespace {

constexpr const char* kDamagedInput = "Unable to read compressed file %s";
constexpr const char* kUnreadableInput = "Unable to read file %s";

// Reads everything `fd` gives until its end. False with errno on a read
// error or when memory runs out.
bool readAll(int fd, std::string& data) {
  try {
    char chunk[65536];
    for (;;) {
      const ssize_t got = ::read(fd, chunk, sizeof chunk);
      if (got == 0) return true;
      if (got < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      data.append(chunk, static_cast<std::size_t>(got));
    }
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return false;
  }
}

// The regular file open on `fd`, which the source takes over (also when
// it fails to be made).
std::unique_ptr<ByteSource> regularFileSource(int fd) {
  unsigned char magic[2];
  ssize_t got = 0;
  do {
    got = ::pread(fd, magic, sizeof magic, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return nullptr;
  }
  std::unique_ptr<ByteSource> file = fileSource(fd);
  if (!isCompressed(magic, static_cast<std::size_t>(got))) return file;
  std::unique_ptr<ByteSource> inflated = gzipSource(std::move(file));
  if (inflated == nullptr) errno = ENOMEM;
  return inflated;
}

// Bytes held in memory; compressed bytes stay compressed there.
std::unique_ptr<ByteSource> bytesSource(std::string bytes) {
  const auto* first = reinterpret_cast<const unsigned char*>(bytes.data());
  const bool compressed = isCompressed(first, bytes.size());
  std::unique_ptr<ByteSource> memory = memorySource(std::move(bytes));
  if (!compressed) return memory;
  std::unique_ptr<ByteSource> inflated = gzipSource(std::move(memory));
  if (inflated == nullptr) errno = ENOMEM;
  return inflated;
}

std::unique_ptr<ByteSource> openSource(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    errno = error;
    return nullptr;
  }
  if (S_ISREG(info.st_mode)) return regularFileSource(fd);
  // An input that cannot be read twice, read once.
  std::string data;
  const bool read = readAll(fd, data);
  const int error = errno;
  ::close(fd);
  if (!read) {
    errno = error;
    return nullptr;
  }
  return bytesSource(std::move(data));
}

}  // namespace

ByteSource* openInput(const std::string& path) {
  try {
    return openSource(path).release();
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return nullptr;
  }
}

ByteSource* bytesInput(std::string bytes) {
  try {
    return bytesSource(std::move(bytes)).release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool inputExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// A read error is no end of the file either: taken for one, the input
// would come out shorter without a word.
bool ReadingHost::spoilt() const { return input_.failure().kind != ReadFailure::Kind::None; }

bool ReadingHost::intact() {
  if (!spoilt()) return true;
  if (!shown_) {
    shown_ = true;
    const ReadFailure& failure = input_.failure();
    if (failure.kind == ReadFailure::Kind::OutOfMemory) {
      MemoryFail(host_, "the calculation");
    } else if (failure.kind == ReadFailure::Kind::Unreadable) {
      showError(host_, format(kUnreadableInput, path_.c_str()), path_ + ": " + failure.reason);
    } else {
      showError(host_, format(kDamagedInput, path_.c_str()), path_ + ": " + failure.reason);
    }
  }
  return false;
}

Answer ReadingHost::showMessage(const Message& message) {
  // The readers show error boxes only, which OK closes.
  if (spoilt()) return Answer::Ok;
  return host_.showMessage(message);
}

}  // namespace tarvelin
