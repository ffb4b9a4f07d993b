// Fuzzes the weights step on a Newick tree: recognition, the reader, the weights from branch
// lengths and the name matching. The first byte sets the number of sequences (1 to 16, named
// seq1, seq2, ...); the rest is the file, which goes to the drawing's reader when it does not
// begin with "(" (the dendrogram target fuzzes that one).
#include "tests/fuzz/fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tarvelin::fuzzing::fuzzWeightsStep(data, size, tarvelin::GERS, "newick");
}
