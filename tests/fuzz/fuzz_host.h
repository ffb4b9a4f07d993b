// What the fuzz targets share: a host that answers every question without a
// user, and a way to give bytes to a reader as an open input.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/run_host.h"
#include "engine/core/run_state.h"
#include "engine/io/input_files.h"
#include "engine/weights/weights.h"

namespace tarvelin::fuzzing {

class QuietHost : public RunHost {
 public:
  Answer showMessage(const Message& message) override {
    return message.buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
  }
  bool askStartStop(long columns, long& start, long& stop, long& window) override {
    start = 1;
    stop = columns;
    window = columns > 8 ? 7 : 1;
    return columns > 2;
  }
};

// The bytes as an input the program read from a pipe: inflated when they
// are compressed, so that every reader meets compressed data too, intact
// and damaged. nullptr when memory runs out.
inline std::unique_ptr<ByteSource> openBytes(std::string bytes) {
  return std::unique_ptr<ByteSource>(bytesInput(std::move(bytes)));
}

// Splits the input at the first occurrence of `marker`: the part before it,
// and after it (or the whole input twice when the marker is absent).
inline std::pair<std::string, std::string> splitAt(const std::string& input,
                                                   const std::string& marker) {
  const std::size_t at = input.find(marker);
  if (at == std::string::npos) return {input, input};
  return {input.substr(0, at), input.substr(at + marker.size())};
}

// Bigger blocks than this are not worth a fuzzer's time (nor its memory).
inline constexpr long kMaxResidues = 1L << 22;

}  // namespace tarvelin::fuzzing

namespace tarvelin::fuzzing {

// A scratch file per process for the readers that open their input by name.
inline std::string scratchPath(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("tarvelin-fuzz-" + std::to_string(getpid()) + "-" + name);
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A run state as the weights step finds it: `nseq` sequences named seq1,
// seq2, ..., the weight arrays allocated and the report going nowhere.
inline bool prepareWeightsStep(RunState& st, long nseq) {
  st.nseq = st.NSEQ = nseq;
  if (!st.names.allocate(nseq, st.allocation_hook) ||
      !st.leaf_names.allocate(nseq, st.allocation_hook) ||
      !st.wts.allocate(nseq, st.allocation_hook) || !st.temp.allocate(nseq, st.allocation_hook)) {
    return false;
  }
  for (long i = 0; i < nseq; ++i) st.names[i] = "seq" + std::to_string(i + 1);
  st.fout.reset(std::fopen("/dev/null", "w"));
  return st.fout.get() != nullptr;
}

// One input of a weights-step target: the first byte sets the number of
// sequences (1 to 16), the rest is the weights file of `mode` (USER or GERS),
// written to the scratch file `name` and read by the whole weights step.
inline int fuzzWeightsStep(const std::uint8_t* data, std::size_t size, WMODE mode,
                           const std::string& name) {
  if (size == 0) return 0;
  RunState st;
  if (!prepareWeightsStep(st, 1 + data[0] % 16)) return 0;
  st.TheMode = mode;
  std::string& file = mode == USER ? st.userfile : st.figfile;
  file = scratchPath(name);
  writeFile(file, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  QuietHost host;
  GetWeights(st, host);
  CloseFiles(st);
  std::filesystem::remove(file);
  return 0;
}

}  // namespace tarvelin::fuzzing
