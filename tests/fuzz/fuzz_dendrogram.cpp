// Fuzzes the weights step on the dendrogram file: its reader, the tree check and the Gerstein
// weights. The first byte sets the number of sequences (1 to 16, named seq1, seq2, ...); the rest
// is the file.
#include "tests/fuzz/fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tarvelin::fuzzing::fuzzWeightsStep(data, size, tarvelin::GERS, "dendrogram");
}
