#include "engine/io/line_reader.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#include "engine/io/input_files.h"
#include "engine/io/printable_text.h"

namespace tarvelin {

LineReader::~LineReader() { std::free(data_); }

bool LineReader::read() {
  errno = 0;
  const ssize_t got = getline(&data_, &capacity_, file_);
  // A line too long for the memory at hand is no end of the file: taken for
  // one, the rest of the input would be lost without a word.
  if (got < 0 && errno == ENOMEM) throw std::bad_alloc();
  // A compressed input that proves damaged must not hand its reader the
  // partial line before the damage, nor a false end of the file.
  if (std::ferror(file_)) checkInput(file_);
  if (got <= 0) {
    length_ = 0;
    newline_ = false;
    return false;
  }
  length_ = static_cast<std::size_t>(got);
  newline_ = data_[length_ - 1] == '\n';
  if (newline_) {
    --length_;
    if (length_ > 0 && data_[length_ - 1] == '\r') --length_;
  }
  data_[length_] = '\0';
  ++number_;
  return true;
}

std::string LineReader::asRead(std::size_t at) const {
  bool cut_at_end = false;
  std::string line = quotedPart(text(), at, cut_at_end);
  if (newline_ && !cut_at_end) line += '\n';
  return line;
}

}  // namespace tarvelin
