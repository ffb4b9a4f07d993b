// The desktop program's --help and --version: found among Qt's own
// arguments, the first one asked for answers, and anything else starts the
// program.
#include "shell/desktop_options.h"

#include <gtest/gtest.h>

namespace tarvelin {
namespace {

TEST(DesktopOptions, AnswersHelpAndVersionAndLeavesTheRestToQt) {
  const std::string version = std::string("tarvelin ") + TARVELIN_VERSION + "\n";
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> starts;  // how the text begins; nothing: the program starts
  };
  for (const Case& c : std::vector<Case>{
           {{}, std::nullopt},
           {{"-platform", "offscreen"}, std::nullopt},
           {{"--versions"}, std::nullopt},
           {{"--version"}, version},
           {{"-platform", "offscreen", "--version"}, version},
           {{"--help"}, "Usage: tarvelin [--help] [--version] [Qt options] [ALIGNMENT [CODONS]]\n"},
           {{"-h", "--version"}, "Usage: tarvelin "},
           {{"--version", "--help"}, version},
       }) {
    const std::optional<std::string> text = desktopOptionText(c.args);
    ASSERT_EQ(text.has_value(), c.starts.has_value()) << ::testing::PrintToString(c.args);
    if (text) {
      EXPECT_TRUE(text->starts_with(*c.starts)) << *text;
    }
  }
}

TEST(DesktopOptions, TakesAtMostTwoFilesBesideTheOptions) {
  struct Case {
    std::vector<std::string> args;  // what Qt has left
    std::vector<std::string> files;
    bool refused;
  };
  const Case cases[] = {
      {{}, {}, false},
      {{"a.msf"}, {"a.msf"}, false},
      {{"--reverse", "a.msf", "-x", "b.cod"}, {"a.msf", "b.cod"}, false},
      {{"a.msf", "b.cod", "c.fig"}, {}, true},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(desktopFiles(c.args, error), c.files) << ::testing::PrintToString(c.args);
    EXPECT_EQ(error.empty(), !c.refused) << error;
  }
}

}  // namespace
}  // namespace tarvelin
