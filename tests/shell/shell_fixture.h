// What the shell's tests share: a headless backend whose script must be used
// up without surprises, a run state, and a scratch folder of their own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/run_state.h"
#include "platform/headless/headless_backend.h"

namespace tarvelin {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir = std::filesystem::temp_directory_path() /
          ("tarvelin-shell-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    EXPECT_TRUE(backend.scriptDone()) << "the script was not used up";
    for (const std::string& problem : backend.problems()) ADD_FAILURE() << problem;
    std::filesystem::remove_all(dir);
  }

  // Copies a file of tests/shell/data into the scratch folder; returns its path.
  std::string copyData(const std::string& name) {
    const std::filesystem::path to = dir / name;
    std::filesystem::copy_file(std::filesystem::path(TARVELIN_TEST_DATA) / name, to);
    return to.string();
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }

  static std::string readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  platform::HeadlessBackend backend;
  std::filesystem::path dir;
};

}  // namespace tarvelin
