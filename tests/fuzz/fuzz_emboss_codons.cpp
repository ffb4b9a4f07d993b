// Fuzzes the reader of EMBOSS codon usage tables.
#include "engine/codons/emboss_codon_table.h"
#include "tests/fuzz/fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvelin;
  RunState st;
  fuzzing::QuietHost host;
  st.codfile = "fuzz.cut";
  const std::unique_ptr<ByteSource> file =
      fuzzing::openBytes(std::string(reinterpret_cast<const char*>(data), size));
  if (file == nullptr) return 0;
  readEmbossCodonTable(st, host, file.get());
  return 0;
}
