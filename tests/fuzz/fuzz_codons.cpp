// Fuzzes the codon preference reader and the translation of what it read.
#include "engine/codons/codon_table.h"
#include "tests/fuzz/fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvelin;
  RunState st;
  fuzzing::QuietHost host;
  st.codfile = "fuzz.cod";
  const std::unique_ptr<ByteSource> file =
      fuzzing::openBytes(std::string(reinterpret_cast<const char*>(data), size));
  if (file == nullptr) return 0;
  ReadCodon(st, host, file.get());
  int bases[3 * 21 * 8];
  long n = 0;
  for (int r = 0; r < 21; ++r) {
    for (int k = 0; k < st.ncodon[r]; ++k) {
      for (int l = 0; l < 3; ++l) bases[n++] = st.codlist[r][k][l];
    }
  }
  char protein[21 * 8];
  translate(bases, n, protein, 0);
  return 0;
}
