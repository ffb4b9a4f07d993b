#include "batch/progress_line.h"

namespace tarvelin {

void ProgressLine::show(const std::string& text) {
  if (text == shown_) return;
  // Spaces over what a longer line before left; no terminal codes, so that
  // a terminal without them shows the same.
  const std::size_t padding = shown_.size() > text.size() ? shown_.size() - text.size() : 0;
  err_ << '\r' << text << std::string(padding, ' ');
  if (padding > 0) err_ << '\r' << text;
  err_.flush();
  shown_ = text;
}

void ProgressLine::clear() {
  if (shown_.empty()) return;
  err_ << '\r' << std::string(shown_.size(), ' ') << '\r';
  err_.flush();
  shown_.clear();
}

}  // namespace tarvelin
