// Runs the batch front end in-process in a scratch directory that holds
// copies of the test data files and the examples, so reports name their inputs by short paths.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "tests/support/temp_dir.h"

namespace tarvelin::testing {

struct BatchResult {
  int status = -1;
  std::string out;
  std::string err;
};

class BatchTest : public ::testing::Test {
 protected:
  BatchTest() : previous_(std::filesystem::current_path()) {
    for (const char* source : {TARVELIN_TEST_DATA, TARVELIN_EXAMPLES}) {
      for (const auto& entry : std::filesystem::directory_iterator(source)) {
        if (entry.is_regular_file() && entry.path().extension() != ".out") {
          std::filesystem::copy_file(entry.path(), dir_.path(entry.path().filename().string()));
        }
      }
    }
    std::filesystem::current_path(dir_.path(""));
  }
  ~BatchTest() override { std::filesystem::current_path(previous_); }

  BatchResult run(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    BatchResult result;
    result.status = runBatch(args, state, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
  }

  // Path of an expected file kept with the test data.
  static std::string expected(const std::string& name) {
    return std::string(TARVELIN_TEST_DATA) + "/expected/" + name;
  }

  RunState state;
  TempDir dir_;

 private:
  std::filesystem::path previous_;
};

// The report with its first line (title and today's date) replaced by a
// fixed text, after checking that it has that form.
inline std::string maskDate(const std::string& report) {
  const std::size_t end = report.find('\n');
  const std::string first = report.substr(0, end);
  EXPECT_TRUE(first.starts_with("Tarvelin - ") && first.find('/') != std::string::npos) << first;
  return "Tarvelin - DATE" + (end == std::string::npos ? "" : report.substr(end));
}

// The table with its version replaced by a fixed text, after checking that
// the version stands where the format puts it.
inline std::string maskVersion(std::string table) {
  for (const std::string& before : {std::string("# Tarvelin "), std::string("\"version\": \"")}) {
    const std::size_t at = table.find(before);
    if (at == std::string::npos) continue;
    const std::size_t from = at + before.size();
    const std::size_t to = table.find_first_of(" \"", from);
    EXPECT_EQ(table.substr(from, to - from), TARVELIN_VERSION);
    return table.replace(from, to - from, "VERSION");
  }
  ADD_FAILURE() << "no version in\n" << table;
  return table;
}

// `args` with the flags of `more`: a flag that `args` already gives with a
// value takes the value `more` gives it, every other argument is added. A
// flag that takes a value may be given only once.
inline std::vector<std::string> with(std::vector<std::string> args,
                                     const std::vector<std::string>& more) {
  for (std::size_t i = 0; i < more.size(); ++i) {
    std::size_t at = 0;
    while (at + 1 < args.size() && args[at] != more[i]) ++at;
    if (more[i].starts_with("--") && at + 1 < args.size() && i + 1 < more.size()) {
      args[at + 1] = more[++i];
    } else {
      args.push_back(more[i]);
    }
  }
  return args;
}

// What lies in the directory `root` (the current one by default): every
// file's bytes, and the kind of anything that is not a regular file (reading
// a FIFO would wait).
inline std::map<std::string, std::string> snapshot(const std::string& root = ".") {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = entry.path().lexically_relative(root).lexically_normal().string();
    if (entry.is_regular_file()) {
      files[name] = readFile(entry.path().string());
    } else {
      files[name] = entry.is_directory() ? "<directory>" : "<special>";
    }
  }
  return files;
}

}  // namespace tarvelin::testing
