#include "engine/io/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "engine/io/compressed_input.h"

namespace tarvelin {
namespace {

// The contents of an input read once, behind a stream of its own.
struct MemoryInput {
  std::string data;
  std::size_t position = 0;
};

ssize_t readMemory(void* cookie, char* buffer, std::size_t size) {
  auto* input = static_cast<MemoryInput*>(cookie);
  const std::size_t left = input->data.size() - input->position;
  const std::size_t count = size < left ? size : left;
  std::memcpy(buffer, input->data.data() + input->position, count);
  input->position += count;
  return static_cast<ssize_t>(count);
}

int seekMemory(void* cookie, off64_t* offset, int whence) {
  auto* input = static_cast<MemoryInput*>(cookie);
  off64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<off64_t>(input->position);
  if (whence == SEEK_END) base = static_cast<off64_t>(input->data.size());
  const off64_t target = base + *offset;
  if (target < 0 || target > static_cast<off64_t>(input->data.size())) {
    errno = EINVAL;
    return -1;
  }
  input->position = static_cast<std::size_t>(target);
  *offset = target;
  return 0;
}

int closeMemory(void* cookie) {
  delete static_cast<MemoryInput*>(cookie);
  return 0;
}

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

std::FILE* memoryStream(std::string data) {
  auto* input = new (std::nothrow) MemoryInput;
  if (input == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  input->data = std::move(data);
  const cookie_io_functions_t functions{readMemory, nullptr, seekMemory, closeMemory};
  std::FILE* stream = fopencookie(input, "r", functions);
  if (stream == nullptr) delete input;
  return stream;
}

std::FILE* regularFileStream(const std::string& path, int fd) {
  unsigned char magic[2];
  ssize_t got = 0;
  do {
    got = ::pread(fd, magic, sizeof magic, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return nullptr;
  if (isCompressed(magic, static_cast<std::size_t>(got))) return compressedFileStream(path, fd);
  return fdopen(fd, "r");
}

// An input that cannot be read twice, read once; compressed bytes stay
// compressed in memory.
std::FILE* onceReadStream(const std::string& path, int fd) {
  std::string data;
  if (!readAll(fd, data)) return nullptr;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  if (isCompressed(bytes, data.size())) return compressedBytesStream(path, std::move(data));
  return memoryStream(std::move(data));
}

}  // namespace

std::FILE* openInput(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return nullptr;
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return nullptr;
  }
  std::FILE* stream =
      S_ISREG(info.st_mode) ? regularFileStream(path, fd) : onceReadStream(path, fd);
  // A compressed file's stream keeps the descriptor, a plain file's stream
  // is made on it; a stream read once no longer needs it.
  if (stream == nullptr || !S_ISREG(info.st_mode)) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return stream;
}

void checkInput(std::FILE* file) { checkCompressedStream(file); }

bool inputExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace tarvelin
