// The desktop program in a language whose decimal mark is a comma: Qt takes
// the user's locale when it starts, yet the engine's numbers (read from the
// input files, printed in the report) must keep their decimal point.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/qt/qt_backend.h"
#include "tests/support/temp_dir.h"

namespace tarvelin::platform {
namespace {

TEST(QtLocale, NumbersKeepTheirDecimalPointInACommaLocale) {
  testing::TempDir locales;
  const std::string command =
      "localedef -i de_DE -f UTF-8 " + locales.path("de_DE.UTF-8") + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    GTEST_SKIP() << "localedef (Debian's locales package) could not make a German locale";
  }
  setenv("LOCPATH", locales.path("").c_str(), 1);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
  ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the German locale is in force";
  std::setlocale(LC_ALL, "C");

  static int argc = 1;
  static char name[] = "tarvelin-test";
  static char* argv[] = {name, nullptr};
  std::string problem;
  const auto backend = createQtBackend(argc, argv, problem);
  ASSERT_NE(backend, nullptr) << problem;

  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
  float preference = 0;
  ASSERT_EQ(std::sscanf("0.212", "%g", &preference), 1);
  EXPECT_EQ(preference, 0.212f);
  char printed[16];
  std::snprintf(printed, sizeof printed, "%6.2f", 15.79);
  EXPECT_STREQ(printed, " 15.79");
}

}  // namespace
}  // namespace tarvelin::platform
