#include "engine/core/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/core/temporary_files.h"

namespace tarvelin {
namespace {

// The mode a file made by fopen would get: the target's own when it exists,
// else what the umask leaves of rw-rw-rw-.
mode_t modeFor(const std::string& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::filesystem::path resolvedPath(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  std::filesystem::path full = std::filesystem::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal() : full;
}

void FileStream::reset(std::FILE* stream) {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = stream;
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  unlistTemporaryFile(listed_as_);
  listed_as_ = -1;
}

bool FileStream::replace(const std::string& target) {
  close();
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  std::error_code error;
  target_ = std::filesystem::is_symlink(target, error) ? resolvedPath(target).string() : target;
  const std::filesystem::path folder = std::filesystem::path(target_).parent_path();
  const std::string name = std::filesystem::path(target_).filename().string();
  std::string pattern =
      (folder.empty() ? std::string() : folder.string() + "/") + "." + name + ".tmp-XXXXXX";
  // A signal between making the file and listing it would leave the file
  // behind: the signals that remove the listed files wait until it is listed.
  const SignalsHeld held;
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return false;
  const int slot = listTemporaryFile(pattern.c_str());
  std::FILE* stream = nullptr;
  if (::fchmod(fd, modeFor(target_)) != 0 || (stream = ::fdopen(fd, "w")) == nullptr) {
    const int saved = errno;
    ::close(fd);
    ::unlink(pattern.c_str());
    unlistTemporaryFile(slot);
    errno = saved;
    return false;
  }
  stream_ = stream;
  temporary_ = pattern;
  listed_as_ = slot;
  return true;
}

bool FileStream::commit() {
  if (stream_ == nullptr) {
    errno = EBADF;
    return false;
  }
  // Write errors (a full disk, ...) show only when the buffer goes out.
  const bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  if (temporary_.empty()) return written;
  if (!written || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int saved = errno != 0 ? errno : EIO;
    close();
    errno = saved;
    return false;
  }
  temporary_.clear();
  unlistTemporaryFile(listed_as_);
  listed_as_ = -1;
  return true;
}

}  // namespace tarvelin
