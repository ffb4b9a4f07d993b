// Text given to a reader as an open input, without touching the disk.
#pragma once

#include <memory>
#include <string>

#include "engine/io/byte_sources.h"

namespace tarvelin::testing {

class MemoryFile {
 public:
  explicit MemoryFile(std::string text) : source_(memorySource(std::move(text))) {}

  ByteSource* get() const { return source_.get(); }

  // The bytes not read yet, read now: where a reader left the input.
  std::string unread() const {
    std::string rest;
    char piece[4096];
    for (std::ptrdiff_t got; (got = source_->read(piece, sizeof piece)) > 0;) {
      rest.append(piece, static_cast<std::size_t>(got));
    }
    return rest;
  }

 private:
  std::unique_ptr<ByteSource> source_;
};

}  // namespace tarvelin::testing
