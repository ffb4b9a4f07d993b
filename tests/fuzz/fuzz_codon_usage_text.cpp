// Fuzzes the reader of the codon usage database's text, with the genetic
// code that the input's length picks (none for the numbers without a
// table), and the recognition of codon table layouts on the same bytes.
#include "engine/codons/codon_layouts.h"
#include "engine/codons/codon_usage_text.h"
#include "engine/codons/genetic_codes.h"
#include "tests/fuzz/fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvelin;
  RunState st;
  fuzzing::QuietHost host;
  st.codfile = "fuzz.txt";
  st.genetic_code = findGeneticCode(static_cast<long>(size % 40));
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  st.fin = fuzzing::openBytes(bytes).release();
  if (st.fin == nullptr) return 0;
  recogniseCodonLayout(st.fin);
  readCodonUsageText(st, host);
  closeStream(st.fin);
  return 0;
}
