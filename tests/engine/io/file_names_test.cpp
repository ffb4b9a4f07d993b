// The path helpers of the main dialog and the batch front end: the name shown for a path, and the
// report path derived from the alignment's.
#include "engine/io/file_names.h"

#include <gtest/gtest.h>

namespace tarvelin {
namespace {

TEST(FileNames, GetNameTakesWhatFollowsTheLastSeparator) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\DATA\\GLOBIN.MSF", "GLOBIN.MSF"},
      {"C:GLOBIN.MSF", "C:GLOBIN.MSF"},  // a drive prefix alone separates nothing
      {"/home/ann/aln/globin.msf", "globin.msf"},
      {"mixed/dir\\name.msf", "name.msf"},
      {"globin.msf", "globin.msf"},
      {"dir/", ""},
      {"", ""},
  };
  for (const auto& [full, name] : cases) EXPECT_EQ(GetName(full), name) << full;
}

TEST(FileNames, ChangeExtReplacesOnlyTheExtensionOfTheFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\DATA\\GLOBIN.MSF", "C:\\DATA\\GLOBIN.out"},
      {"C:\\DATA\\GLOBIN", "C:\\DATA\\GLOBIN.out"},
      {"A:\\X", "A:\\X.out"},
      // A dot in a directory name is no extension.
      {"C:\\DATA.V2\\GLOBIN", "C:\\DATA.V2\\GLOBIN.out"},
      {"/home/ann/data.v2/globin", "/home/ann/data.v2/globin.out"},
      {"../aln/globin.msf", "../aln/globin.out"},
      {"./aln", "./aln.out"},
      {"globin.tar.msf", "globin.tar.out"},
      {"globin.", "globin.out"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ChangeExt(in, "out"), out) << in;
}

TEST(FileNames, LowerExtensionIsThatOfTheFileNameInLowerCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"out/Table.JSON", "json"}, {"graph.Png", "png"},   {"a.tar.GZ", "gz"},
      {"data.v2/table", ""},      {"C:\\DATA.V2\\X", ""}, {"table.", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(lowerExtension(in), out) << in;
}

}  // namespace
}  // namespace tarvelin
