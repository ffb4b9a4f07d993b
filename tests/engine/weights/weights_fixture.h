// Test fixture of the weighting tests: a run state sized for a given list of
// alignment names, a report captured in memory, input files in a scratch
// folder of their own, and a host that records the messages shown.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/run_host.h"
#include "engine/core/run_state.h"
#include "tests/support/recording_host.h"

namespace tarvelin::testing {

class WeightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("tarvelin_" + name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    st.fout.reset(open_memstream(&report_buffer_, &report_size_));
    ASSERT_NE(st.fout.get(), nullptr);
  }

  void TearDown() override {
    st.fout.close();
    std::free(report_buffer_);
    std::filesystem::remove_all(dir_);
  }

  // Sizes the run for these alignment names, as the run driver does.
  void useNames(const std::vector<std::string>& names) {
    st.nseq = st.NSEQ = static_cast<long>(names.size());
    ASSERT_TRUE(st.names.allocate(st.NSEQ, st.allocation_hook));
    ASSERT_TRUE(st.leaf_names.allocate(st.NSEQ, st.allocation_hook));
    ASSERT_TRUE(st.wts.allocate(st.NSEQ, st.allocation_hook));
    ASSERT_TRUE(st.temp.allocate(st.NSEQ, st.allocation_hook));
    for (long i = 0; i < st.nseq; ++i) st.names[i] = names[static_cast<std::size_t>(i)];
  }

  // Sizes the run for n sequences named S1, S2, ...
  void useSequences(long n) {
    std::vector<std::string> names;
    for (long i = 1; i <= n; ++i) {
      std::string name = "S";
      name += std::to_string(i);
      names.push_back(name);
    }
    useNames(names);
  }

  std::string write(const std::string& name, const std::string& content) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  std::string report() {
    std::fflush(st.fout);
    return std::string(report_buffer_, report_size_);
  }

  std::vector<float> weights() const { return {st.wts.data(), st.wts.data() + st.nseq}; }

  // The text of the one message shown, which must be an error box.
  std::string error() const {
    if (host.messages.size() != 1) {
      ADD_FAILURE() << host.messages.size() << " messages shown";
      return host.messages.empty() ? "" : host.messages.front().text;
    }
    const Message& m = host.messages.front();
    EXPECT_EQ(m.caption, "Tarvelin");
    EXPECT_EQ(m.icon, Icon::Stop);
    EXPECT_EQ(m.buttons, Buttons::Ok);
    return m.text;
  }

  // The detail of the one message shown (error() checks that there is one).
  std::string errorDetail() const {
    return host.messages.size() == 1 ? host.messages.front().detail : "";
  }

  RunState st;
  RecordingHost host;
  std::filesystem::path dir_;

 private:
  char* report_buffer_ = nullptr;
  std::size_t report_size_ = 0;
};

}  // namespace tarvelin::testing
