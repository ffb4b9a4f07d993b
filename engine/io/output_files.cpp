#include "engine/io/output_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "engine/core/file_stream.h"

namespace tarvelin {
namespace {

constexpr const char* kOutputIsInput = "The output file is one of the input files";
constexpr const char* kTwoOutputs = "Two outputs of the run name the same file: %s";
constexpr const char* kNotRegular = "The output file %s is not a regular file";

}  // namespace

void showCreateFailed(RunHost& host, const std::string& path, int error) {
  showError(host, kCreateFailedText, fileDetail(path, error));
}

void showWriteFailed(RunHost& host, const std::string& path, int error) {
  showError(host, kWriteFailedText, fileDetail(path, error));
}

bool sameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code error;
  const bool both_exist = std::filesystem::exists(a, error) && std::filesystem::exists(b, error);
  if (both_exist) {
    const bool same = std::filesystem::equivalent(a, b, error);
    if (!error) return same;
  }
  return resolvedPath(a) == resolvedPath(b);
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

bool writeWholeFile(RunHost& host, const std::string& path, std::string_view text) {
  FileStream file;
  if (!file.replace(path)) {
    showCreateFailed(host, path, errno);
    return false;
  }
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || !file.commit()) {
    const int error = errno != 0 ? errno : EIO;
    file.close();
    showWriteFailed(host, path, error);
    return false;
  }
  return true;
}

}  // namespace tarvelin
