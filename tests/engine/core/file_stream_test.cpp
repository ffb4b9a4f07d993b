// The run state's report stream: one owner, and a replacement that takes its
// target's place only when committed, whichever way it is let go otherwise.
#include "engine/core/file_stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/core/run_state.h"
#include "tests/support/temp_dir.h"

namespace tarvelin {
namespace {

using testing::readFile;
using testing::TempDir;

std::set<std::string> filesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(FileStream, AReplacementTakesItsTargetsPlaceOnlyWhenCommittedAndStaysOpenOnIt) {
  TempDir dir;
  const std::string target = dir.write("report.out", "old");
  FileStream out;
  ASSERT_TRUE(out.replace(target));
  std::fputs("new", out);
  std::fflush(out);
  EXPECT_EQ(readFile(target), "old");
  EXPECT_EQ(filesIn(dir.path("")).size(), 2u) << "the replacement stands beside the target";

  ASSERT_TRUE(out.commit());
  EXPECT_EQ(readFile(target), "new");
  EXPECT_EQ(filesIn(dir.path("")), std::set<std::string>{"report.out"});
  ASSERT_NE(out.get(), nullptr);
  std::fputs(" and more", out);
  out.close();
  EXPECT_EQ(readFile(target), "new and more");
  EXPECT_EQ(out.get(), nullptr);
}

TEST(FileStream, EveryOtherWayOfLettingGoRemovesAnUncommittedReplacement) {
  const struct {
    const char* way;
    std::function<void(const TempDir&, const std::string& target)> letGo;
  } cases[] = {
      {"close",
       [](const TempDir&, const std::string& target) {
         FileStream out;
         ASSERT_TRUE(out.replace(target));
         std::fputs("new", out);
         out.close();
         EXPECT_EQ(out.get(), nullptr);
       }},
      {"reset with a stream of its own",
       [](const TempDir& dir, const std::string& target) {
         FileStream out;
         ASSERT_TRUE(out.replace(target));
         std::fputs("new", out);
         out.reset(std::fopen(dir.path("other.txt").c_str(), "w"));
         ASSERT_NE(out.get(), nullptr);
         std::fputs("other", out);
       }},
      {"a second replacement",
       [](const TempDir& dir, const std::string& target) {
         FileStream out;
         ASSERT_TRUE(out.replace(target));
         std::fputs("new", out);
         ASSERT_TRUE(out.replace(dir.path("other.txt")));
         std::fputs("other", out);
         ASSERT_TRUE(out.commit());
       }},
      {"the owner goes away",
       [](const TempDir&, const std::string& target) {
         auto out = std::make_unique<FileStream>();
         ASSERT_TRUE(out->replace(target));
         std::fputs("new", *out);
         out.reset();
       }},
      {"the run state closes its files",
       [](const TempDir&, const std::string& target) {
         RunState st;
         ASSERT_TRUE(st.fout.replace(target));
         std::fputs("new", st.fout);
         CloseFiles(st);
         EXPECT_EQ(st.fout.get(), nullptr);
       }},
      {"the run state goes away",
       [](const TempDir&, const std::string& target) {
         auto st = std::make_unique<RunState>();
         ASSERT_TRUE(st->fout.replace(target));
         std::fputs("new", st->fout);
         st.reset();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    TempDir dir;
    const std::string target = dir.write("report.out", "old");
    c.letGo(dir, target);
    EXPECT_EQ(readFile(target), "old");
    std::set<std::string> expected = {"report.out"};
    if (std::filesystem::exists(dir.path("other.txt"))) {
      EXPECT_EQ(readFile(dir.path("other.txt")), "other");
      expected.insert("other.txt");
    }
    EXPECT_EQ(filesIn(dir.path("")), expected);
  }
}

TEST(FileStream, AReplacementThatCannotBeMadeOrMovedLeavesNothingOpen) {
  TempDir dir;
  FileStream out;
  std::filesystem::create_directory(dir.path("folder"));
  errno = 0;
  EXPECT_FALSE(out.replace(dir.path("folder")));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(out.get(), nullptr);
  errno = 0;
  EXPECT_FALSE(out.replace(dir.path("missing/report.out")));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(out.get(), nullptr);

  // The target turns into a folder while the report is being written.
  ASSERT_TRUE(out.replace(dir.path("report.out")));
  std::fputs("new", out);
  std::filesystem::create_directory(dir.path("report.out"));
  errno = 0;
  EXPECT_FALSE(out.commit());
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(out.get(), nullptr);
  EXPECT_EQ(filesIn(dir.path("")), (std::set<std::string>{"folder", "report.out"}));
}

}  // namespace
}  // namespace tarvelin
