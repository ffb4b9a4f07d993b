#include "engine/core/run_host.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace tarvelin {

const char* stepText(RunStep step) {
  switch (step) {
    case RunStep::Reading:
      return "Reading the input files";
    case RunStep::Probabilities:
      return "Computing base probabilities";
    case RunStep::Scoring:
      return "Scoring the windows";
    case RunStep::Table:
      return "Building the probe table";
  }
  return "";
}

namespace {

constexpr const char* kOverwrite = "Output file already exists\nOverwrite?";

}  // namespace

bool RunHost::confirmOverwrite(const std::string& path) {
  // The question stands as it always has; the path is its detail.
  const Answer answer = showMessage(
      {kOverwrite, kProgramCaption, Icon::Question, Buttons::YesNo, Owner::MainWindow, path});
  return answer == Answer::Yes;
}

void showError(RunHost& host, const std::string& text, const std::string& detail) {
  host.showMessage({text, kProgramCaption, Icon::Stop, Buttons::Ok, Owner::MainWindow, detail});
}

void MemoryFail(RunHost& host, const std::string& noun) {
  showError(host, "Out of memory for " + noun);
}

std::string fileDetail(const std::string& path, int error) {
  return path + ": " + std::strerror(error);
}

std::string lineDetail(const std::string& path, long line) {
  if (line <= 0) return path;
  return format("%s, line %ld", path.c_str(), line);
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length));
    std::vsnprintf(text.data(), text.size() + 1, fmt, again);
  }
  va_end(again);
  return text;
}

}  // namespace tarvelin
