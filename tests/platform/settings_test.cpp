// The settings' typed values over the in-memory store: what a damaged or
// foreign value reads as.
#include "platform/settings.h"

#include <gtest/gtest.h>

namespace tarvelin::platform {
namespace {

TEST(Settings, NumbersAndListsReadBackAndDamagedValuesAreAbsent) {
  MemorySettings settings;
  settings.setNumber("n", -42);
  EXPECT_EQ(settings.number("n"), -42);
  EXPECT_EQ(settings.text("n"), "-42");
  for (const char* damaged : {"", "12abc", "abc", "99999999999999999999999"}) {
    settings.setText("n", damaged);
    EXPECT_EQ(settings.number("n"), std::nullopt) << damaged;
  }
  EXPECT_EQ(settings.number("absent"), std::nullopt);

  settings.setList("l", {"/a b/c.msf", "d.fasta"});
  EXPECT_EQ(settings.list("l"), (std::vector<std::string>{"/a b/c.msf", "d.fasta"}));
  settings.setList("l", {});
  EXPECT_TRUE(settings.list("l").empty());
  EXPECT_TRUE(settings.list("absent").empty());
  settings.remove("l");
  EXPECT_EQ(settings.text("l"), std::nullopt);
}

}  // namespace
}  // namespace tarvelin::platform
