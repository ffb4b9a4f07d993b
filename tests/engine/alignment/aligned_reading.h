// Test fixture of the one-pass alignment readers: reads a text with one of
// them, moves the store into a run state as the run driver does, and gives
// back the names, each row as the letters the report shows, and the messages
// with their details.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/alignment/alignment_store.h"
#include "engine/core/residue_codes.h"
#include "engine/core/run_host.h"
#include "engine/core/run_state.h"
#include "tests/support/memory_file.h"
#include "tests/support/recording_host.h"

namespace tarvelin::testing {

using AlignmentReaderFunction = bool (*)(RunState&, RunHost&, AlignmentStore&);

struct AlignedReading {
  bool ok = false;
  std::vector<std::string> names;
  std::vector<std::string> rows;  // residue codes as pcode letters: '.' for a gap
  std::vector<std::string> messages;
  std::vector<std::string> details;
};

inline AlignedReading readAligned(AlignmentReaderFunction reader, const std::string& text) {
  RecordingHost host;
  AlignedReading result;
  MemoryFile file(text);
  AlignmentStore store;
  RunState st;
  st.msffile = "test.aln";
  st.fin = file.get();
  const bool read = reader(st, host, store);
  st.fin = nullptr;  // the memory file closes it
  if (read) {
    st.nseq = st.NSEQ = store.sequences();
    st.num = st.NUM = store.length(0);
    st.Psize = st.NSEQ * st.NUM;
    EXPECT_TRUE(st.prot.allocate(st.Psize, st.allocation_hook));
    EXPECT_TRUE(st.names.allocate(st.NSEQ, st.allocation_hook));
    store.moveInto(st);
    result.ok = true;
    for (long i = 0; i < st.nseq; ++i) {
      result.names.push_back(st.names[i]);
      std::string row;
      for (long c = 0; c < st.num; ++c) row += pcode[st.prot[i * st.num + c]];
      result.rows.push_back(row);
    }
  }
  for (const Message& m : host.messages) {
    result.messages.push_back(m.text);
    result.details.push_back(m.detail);
    EXPECT_EQ(m.caption, "Tarvelin");
    EXPECT_EQ(m.icon, Icon::Stop);
  }
  return result;
}

// A reading that should succeed: the names and rows it should give.
struct AcceptedCase {
  const char* what;
  std::string text;
  std::vector<std::string> names;
  std::vector<std::string> rows;
};

// A reading that should fail with one message and its detail.
struct RejectedCase {
  const char* what;
  std::string text;
  std::string message;
  std::string detail;
};

inline void expectAccepted(AlignmentReaderFunction reader, const std::vector<AcceptedCase>& cases) {
  for (const AcceptedCase& c : cases) {
    const AlignedReading r = readAligned(reader, c.text);
    EXPECT_TRUE(r.ok) << c.what << ": " << ::testing::PrintToString(r.messages);
    EXPECT_EQ(r.names, c.names) << c.what;
    EXPECT_EQ(r.rows, c.rows) << c.what;
  }
}

inline void expectRejected(AlignmentReaderFunction reader, const std::vector<RejectedCase>& cases) {
  for (const RejectedCase& c : cases) {
    const AlignedReading r = readAligned(reader, c.text);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.messages, std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(r.details, std::vector<std::string>{c.detail}) << c.what;
  }
}

}  // namespace tarvelin::testing
