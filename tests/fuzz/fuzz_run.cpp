// Fuzzes a whole run: the input holds the alignment, then after a "\n%%\n"
// line the codon table, and after another such line a dendrogram, which
// makes the run use Gerstein weights. They are written to files, because the
// run driver opens its inputs by name, and the run goes from the header to
// the report; a finished run also makes its probe table in both formats.
// The input's size decides the gap treatment and whether the weights act on
// the probabilities.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/probes/probe_table.h"
#include "engine/probes/probe_table_json.h"
#include "engine/probes/probe_table_tsv.h"
#include "engine/run_driver.h"
#include "tests/fuzz/fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvelin;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tarvelin-fuzz-" + std::to_string(getpid()));
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto [alignment, rest] = fuzzing::splitAt(input, "\n%%\n");
  const std::size_t tree_at = rest.find("\n%%\n");
  const std::string codons = rest.substr(0, tree_at);
  const std::string tree = tree_at == std::string::npos ? "" : rest.substr(tree_at + 4);
  if (static_cast<long>(alignment.size()) > fuzzing::kMaxResidues) return 0;
  std::filesystem::create_directories(dir);

  RunState st;
  st.msffile = (dir / "run.msf").string();
  st.codfile = (dir / "run.cod").string();
  st.outfile = (dir / "run.out").string();
  if (tree_at != std::string::npos) {
    st.TheMode = GERS;
    st.figfile = (dir / "run.fig").string();
    std::ofstream(st.figfile, std::ios::binary) << tree;
  }
  std::ofstream(st.msffile, std::ios::binary) << alignment;
  std::ofstream(st.codfile, std::ios::binary) << codons;
  fuzzing::QuietHost host;
  st.WeighProbs = size % 4 >= 2 ? 1 : 0;
  if (runCalculation(st, host, size % 2 == 0 ? 1 : 0) == RunOutcome::Done) {
    if (const std::optional<ProbeTable> table = buildProbeTable(st, {}, host)) {
      probeTableTsv(*table);
      probeTableJson(*table);
    }
  }
  CloseFiles(st);
  std::filesystem::remove_all(dir);
  return 0;
}
