// A small, fixed pseudo-random sequence for generated test data (Marsaglia's
// xorshift64, shifts 13, 7, 17): the same numbers on every machine, so a
// generated case that fails once fails again.
#pragma once

#include <cstdint>

namespace tarvelin::testing {

class Xorshift {
 public:
  explicit Xorshift(std::uint64_t seed) : state_(seed) {}
  std::uint64_t operator()() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }

 private:
  std::uint64_t state_;
};

}  // namespace tarvelin::testing
