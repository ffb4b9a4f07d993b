#include "engine/core/checked_arrays.h"

#include <gtest/gtest.h>

#include "engine/core/run_state.h"
#include "tests/support/recording_host.h"

namespace tarvelin {
namespace {

using testing::RecordingHost;

TEST(Put2D, StoresAnywhereInsideTheBlockAndRejectsTheRest) {
  RecordingHost host;
  int block[6] = {};
  Put2D(host, block, 3, 1, 2, 7, 6);  // the last element
  Put2D(host, block, 3, 0, 4, 9, 6);  // past the row, still in the block
  EXPECT_EQ(block[5], 7);
  EXPECT_EQ(block[4], 9);
  EXPECT_TRUE(host.messages.empty());

  Put2D(host, block, 3, 2, 0, 1, 6);
  Put2D(host, block, 3, 0, -1, 1, 6);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0].text, "Out of range - d1 3 n1 2 n2 0 size 6");
  EXPECT_EQ(host.messages[1].text, "Out of range - d1 3 n1 0 n2 -1 size 6");
  EXPECT_EQ(host.messages[0].caption, "ERROR");
  EXPECT_EQ(host.messages[0].icon, Icon::None);
  EXPECT_EQ(host.messages[0].owner, Owner::None);
  EXPECT_EQ(block[0], 0);

  float values[4] = {};
  Put2D(host, values, 4, 1, 0, 1.5f, 4);
  EXPECT_EQ(host.messages.size(), 3u);
  Put2D(host, values, 4, 0, 3, 1.5f, 4);
  Inc2D(values, 4, 0, 3, 0.25f);
  EXPECT_EQ(Get2D(values, 4, 0, 3), 1.75f);
}

TEST(RunArrays, ReleaseIsIdempotentAndAllocationFailureIsAValue) {
  RunState st;
  ASSERT_TRUE(st.prot.allocate(10, st.allocation_hook));
  ASSERT_TRUE(st.names.allocate(2, st.allocation_hook));
  FreeMemory(st);
  EXPECT_FALSE(st.prot.allocated());
  EXPECT_FALSE(st.names.allocated());
  FreeMemory(st);
  CloseFiles(st);

  st.allocation_hook.failAllocation(2);
  EXPECT_TRUE(st.wts.allocate(3, st.allocation_hook));
  EXPECT_FALSE(st.temp.allocate(3, st.allocation_hook));
  EXPECT_FALSE(st.temp.allocated());
  EXPECT_TRUE(st.temp.allocate(3, st.allocation_hook));
  // A size that no machine can hold fails instead of throwing.
  EXPECT_FALSE(st.prot.allocate(std::numeric_limits<long>::max(), st.allocation_hook));
}

}  // namespace
}  // namespace tarvelin
