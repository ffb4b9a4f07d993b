// Fuzzes the reader of EMBOSS codon usage tables.
#include "engine/codons/emboss_codon_table.h"
#include "tests/fuzz/fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvelin;
  RunState st;
  fuzzing::QuietHost host;
  st.codfile = "fuzz.cut";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  st.fin = fuzzing::openBytes(bytes).release();
  if (st.fin == nullptr) return 0;
  readEmbossCodonTable(st, host);
  closeStream(st.fin);
  return 0;
}
