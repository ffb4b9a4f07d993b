// Fuzzes the weights step on a Newick tree: recognition, the reader, the weights from branch
// lengths and the name matching. The first byte sets the number of sequences (1 to 16, named
// seq1, seq2, ...); the rest is the file, which goes to the drawing's reader when it does not
// begin with "(" (the dendrogram target fuzzes that one).
#include <filesystem>

#include "fuzz_host.h"
#include "weights.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvelin;
  if (size == 0) return 0;
  RunState st;
  if (!fuzzing::prepareWeightsStep(st, 1 + data[0] % 16)) return 0;
  st.TheMode = GERS;
  st.figfile = fuzzing::scratchPath("newick");
  fuzzing::writeFile(st.figfile, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  fuzzing::QuietHost host;
  GetWeights(st, host);
  CloseFiles(st);
  std::filesystem::remove(st.figfile);
  return 0;
}
