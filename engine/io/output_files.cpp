#include "engine/io/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "engine/io/temporary_files.h"

namespace tarvelin {
namespace {

constexpr const char* kOutputIsInput = "The output file is one of the input files";
constexpr const char* kTwoOutputs = "Two outputs of the run name the same file: %s";
constexpr const char* kNotRegular = "The output file %s is not a regular file";
constexpr const char* kNoOutput = "Unable to create output file";
constexpr const char* kWriteFailed = "Unable to write output file";

std::filesystem::path resolved(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  std::filesystem::path full = std::filesystem::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal() : full;
}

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

void showCreateFailed(RunHost& host, const std::string& path, int error) {
  showError(host, kNoOutput, fileDetail(path, error));
}

void showWriteFailed(RunHost& host, const std::string& path, int error) {
  showError(host, kWriteFailed, fileDetail(path, error));
}

bool sameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code error;
  const bool both_exist = std::filesystem::exists(a, error) && std::filesystem::exists(b, error);
  if (both_exist) {
    const bool same = std::filesystem::equivalent(a, b, error);
    if (!error) return same;
  }
  return resolved(a) == resolved(b);
}

bool regularFileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool checkOutputs(RunHost& host, const std::vector<std::string>& inputs,
                  const std::vector<std::string>& outputs) {
  for (const std::string& output : outputs) {
    for (const std::string& input : inputs) {
      if (sameFile(output, input)) {
        showError(host, kOutputIsInput, output);
        return false;
      }
    }
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t k = i + 1; k < outputs.size(); ++k) {
      if (sameFile(outputs[i], outputs[k])) {
        showError(host, format(kTwoOutputs, outputs[k].c_str()));
        return false;
      }
    }
  }
  for (const std::string& output : outputs) {
    struct stat info {};
    if (::stat(output.c_str(), &info) != 0 || S_ISREG(info.st_mode)) continue;
    if (S_ISDIR(info.st_mode)) {
      showCreateFailed(host, output, EISDIR);
    } else {
      showError(host, format(kNotRegular, output.c_str()));
    }
    return false;
  }
  return true;
}

std::FILE* Replacement::create(const std::string& target) {
  discard();
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return nullptr;
  }
  // A symbolic link stays a link: the file it names is the one replaced.
  std::error_code error;
  target_ = std::filesystem::is_symlink(target, error) ? resolved(target).string() : target;
  const std::filesystem::path folder = std::filesystem::path(target_).parent_path();
  const std::string name = std::filesystem::path(target_).filename().string();
  std::string pattern =
      (folder.empty() ? std::string() : folder.string() + "/") + "." + name + ".tmp-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return nullptr;
  temporary_ = pattern;
  listed_as_ = listTemporaryFile(temporary_.c_str());
  if (::fchmod(fd, modeFor(target_)) != 0 || (stream_ = ::fdopen(fd, "w")) == nullptr) {
    const int saved = errno;
    ::close(fd);
    ::unlink(temporary_.c_str());
    unlistTemporaryFile(listed_as_);
    listed_as_ = -1;
    temporary_.clear();
    errno = saved;
    return nullptr;
  }
  return stream_;
}

bool Replacement::commit() {
  if (stream_ == nullptr) {
    errno = EBADF;
    return false;
  }
  // Write errors (a full disk, ...) show only when the buffer goes out.
  if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0 ||
      std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int saved = errno != 0 ? errno : EIO;
    discard();
    errno = saved;
    return false;
  }
  stream_ = nullptr;
  unlistTemporaryFile(listed_as_);
  listed_as_ = -1;
  temporary_.clear();
  return true;
}

void Replacement::discard() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    unlistTemporaryFile(listed_as_);
    listed_as_ = -1;
    temporary_.clear();
  }
}

bool writeWholeFile(RunHost& host, const std::string& path, std::string_view text) {
  Replacement file;
  std::FILE* out = file.create(path);
  if (out == nullptr) {
    showCreateFailed(host, path, errno);
    return false;
  }
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || !file.commit()) {
    const int error = errno != 0 ? errno : EIO;
    file.discard();
    showWriteFailed(host, path, error);
    return false;
  }
  return true;
}

}  // namespace tarvelin
