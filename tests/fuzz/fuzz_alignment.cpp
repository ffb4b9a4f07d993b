// Fuzzes both passes of the alignment reader. The input may hold a second
// file after a "\n%%\n" line: the filling pass then reads that one, as if the
// file had been rewritten between the passes.
#include "engine/alignment/alignment_reader.h"
#include "tests/fuzz/fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvelin;
  const auto [first, second] =
      fuzzing::splitAt(std::string(reinterpret_cast<const char*>(data), size), "\n%%\n");
  RunState st;
  fuzzing::QuietHost host;
  st.msffile = "fuzz.msf";
  const std::unique_ptr<ByteSource> counting = fuzzing::openBytes(first);
  if (counting == nullptr) return 0;
  const int counted = ReadSeq(st, host, counting.get(), st.nseq, st.num, 1);
  if (counted == 0 || st.nseq * st.num > fuzzing::kMaxResidues) return 0;
  st.NSEQ = st.nseq;
  st.NUM = st.num;
  st.Psize = st.NSEQ * st.NUM;
  if (!st.prot.allocate(st.Psize, st.allocation_hook) ||
      !st.names.allocate(st.NSEQ, st.allocation_hook)) {
    return 0;
  }
  const std::unique_ptr<ByteSource> filling = fuzzing::openBytes(second);
  if (filling == nullptr) return 0;
  ReadSeq(st, host, filling.get(), st.nseq, st.num, 0);
  return 0;
}
