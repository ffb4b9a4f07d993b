// Fuzzes the Clustal reader and the move of what it read into the arrays.
#include "engine/alignment/clustal_reader.h"
#include "tests/fuzz/fuzz_one_pass.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tarvelin::fuzzing::readInOnePass(tarvelin::readClustal, data, size);
}
