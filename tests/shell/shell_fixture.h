// What the shell's tests share: a headless backend whose script must be used
// up without surprises, and a scratch folder of their own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/headless/headless_backend.h"
#include "tests/support/temp_dir.h"

namespace tarvelin {

class ShellTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_TRUE(backend.scriptDone()) << "the script was not used up";
    for (const std::string& problem : backend.problems()) ADD_FAILURE() << problem;
  }

  // Copies a file of tests/data into the scratch folder; returns its path.
  std::string copyData(const std::string& name) {
    const std::string to = path(name);
    std::filesystem::copy_file(std::filesystem::path(TARVELIN_TEST_DATA) / name, to);
    return to;
  }
  std::string path(const std::string& name) const { return dir.path(name); }

  platform::HeadlessBackend backend;
  testing::TempDir dir;
};

}  // namespace tarvelin
