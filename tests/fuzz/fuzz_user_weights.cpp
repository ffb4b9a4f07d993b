// Fuzzes the weights step on the user weights file. The first byte sets the number of
// sequences (1 to 16, named seq1, seq2, ...); the rest is the file.
#include "tests/fuzz/fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tarvelin::fuzzing::fuzzWeightsStep(data, size, tarvelin::USER, "user_weights");
}
