// Fuzzes the reading of the interleaved layouts in pieces of the file
// against the layout's own reader: wherever it takes a file, the reader must
// take it too and give the same names and residues, or the program aborts.
// The input's size decides the size of the pieces and the number of threads.
#include <cstdlib>
#include <vector>

#include "engine/alignment/alignment_format.h"
#include "engine/alignment/alignment_reader.h"
#include "engine/alignment/alignment_store.h"
#include "engine/alignment/clustal_reader.h"
#include "engine/alignment/interleaved_alignment.h"
#include "tests/fuzz/fuzz_host.h"

namespace tarvelin::fuzzing {
namespace {

struct Reading {
  bool ok = false;
  std::vector<std::string> names;
  std::vector<ResidueCode> residues;
};

bool allocate(RunState& st, long sequences, long columns) {
  if (sequences * columns > kMaxResidues) return false;
  st.nseq = st.NSEQ = sequences;
  st.num = st.NUM = columns;
  st.Psize = st.NSEQ * st.NUM;
  return st.prot.allocate(st.Psize, st.allocation_hook) &&
         st.names.allocate(st.NSEQ, st.allocation_hook);
}

void take(const RunState& st, Reading& reading) {
  reading.ok = true;
  for (long i = 0; i < st.nseq; ++i) reading.names.push_back(st.names[i]);
  reading.residues.assign(st.prot.data(), st.prot.data() + st.Psize);
}

// The reader's reading, from the bytes as from a pipe.
Reading readWhole(const std::string& bytes, AlignmentFormat format) {
  Reading reading;
  QuietHost host;
  RunState st;
  st.msffile = "fuzz.aln";
  if (format == AlignmentFormat::Clustal) {
    AlignmentStore store;
    st.fin = openBytes(bytes).release();
    if (st.fin == nullptr) return reading;
    const bool read = readClustal(st, host, store);
    closeStream(st.fin);
    if (!read || !allocate(st, store.sequences(), store.length(0))) return reading;
    store.moveInto(st);
    take(st, reading);
    return reading;
  }
  const std::unique_ptr<ByteSource> counting = openBytes(bytes);
  long sequences = 0;
  long columns = 0;
  if (counting == nullptr || ReadSeq(st, host, counting.get(), sequences, columns, 1) == 0 ||
      !allocate(st, sequences, columns)) {
    return reading;
  }
  const std::unique_ptr<ByteSource> filling = openBytes(bytes);
  if (filling != nullptr && ReadSeq(st, host, filling.get(), st.nseq, st.num, 0) == 1) {
    take(st, reading);
  }
  return reading;
}

}  // namespace
}  // namespace tarvelin::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvelin;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::unique_ptr<ByteSource> head = fuzzing::openBytes(bytes);
  if (head == nullptr) return 0;
  const AlignmentFormat format = recogniseAlignment(head.get());
  if (format != AlignmentFormat::BlockInterleaved && format != AlignmentFormat::Clustal) return 0;
  const std::string path = fuzzing::scratchPath("interleaved");
  fuzzing::writeFile(path, bytes);

  InterleavedAlignment pieces(1 + size % 97);
  const int threads = 1 + static_cast<int>(size % 3);
  fuzzing::Reading got;
  RunState st;
  st.threads = threads;
  if (pieces.read(path, format, threads) &&
      fuzzing::allocate(st, pieces.sequences(), pieces.columns()) && pieces.moveInto(st)) {
    fuzzing::take(st, got);
  }
  std::remove(path.c_str());
  if (!got.ok) return 0;
  const fuzzing::Reading whole = fuzzing::readWhole(bytes, format);
  if (!whole.ok || whole.names != got.names || whole.residues != got.residues) std::abort();
  return 0;
}
