#include "input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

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

std::FILE* memoryStream(int fd) {
  auto* input = new (std::nothrow) MemoryInput;
  if (input == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  if (!readAll(fd, input->data)) {
    const int error = errno;
    delete input;
    errno = error;
    return nullptr;
  }
  const cookie_io_functions_t functions{readMemory, nullptr, seekMemory, closeMemory};
  std::FILE* stream = fopencookie(input, "r", functions);
  if (stream == nullptr) delete input;
  return stream;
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
  if (S_ISREG(info.st_mode)) {
    std::FILE* file = fdopen(fd, "r");
    if (file == nullptr) {
      const int error = errno;
      ::close(fd);
      errno = error;
    }
    return file;
  }
  std::FILE* stream = memoryStream(fd);
  const int error = errno;
  ::close(fd);
  errno = error;
  return stream;
}

bool inputExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace tarvelin
