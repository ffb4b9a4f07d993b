// Fuzzes the Stockholm reader and the move of what it read into the arrays.
#include "engine/alignment/stockholm_reader.h"
#include "tests/fuzz/fuzz_one_pass.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tarvelin::fuzzing::readInOnePass(tarvelin::readStockholm, data, size);
}
