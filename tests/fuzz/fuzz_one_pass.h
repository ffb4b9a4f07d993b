// What the fuzz targets of the one-pass alignment readers share: the reader
// fills a store, and the store moves into a run state's arrays as the run
// driver moves it.
#pragma once

#include "engine/alignment/alignment_store.h"
#include "tests/fuzz/fuzz_host.h"

namespace tarvelin::fuzzing {

using OnePassReader = bool (*)(RunState&, RunHost&, AlignmentStore&);

inline int readInOnePass(OnePassReader reader, const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  QuietHost host;
  AlignmentStore store;
  RunState st;
  st.msffile = "fuzz.aln";
  st.fin = openBytes(bytes).release();
  if (st.fin == nullptr) return 0;
  const bool read = reader(st, host, store);
  closeStream(st.fin);
  if (!read || store.sequences() * store.length(0) > kMaxResidues) return 0;
  st.nseq = st.NSEQ = store.sequences();
  st.num = st.NUM = store.length(0);
  st.Psize = st.NSEQ * st.NUM;
  if (!st.prot.allocate(st.Psize, st.allocation_hook) ||
      !st.names.allocate(st.NSEQ, st.allocation_hook)) {
    return 0;
  }
  store.moveInto(st);
  return 0;
}

}  // namespace tarvelin::fuzzing
