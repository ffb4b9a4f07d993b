// Small path helpers of the main dialog and the batch front end. Paths may
// use '/' or '\' as the directory separator.
#pragma once

#include <string>

namespace tarvelin {

// The part of `full` after its last '/' or '\', or all of it.
std::string GetName(const std::string& full);

// `in` with its extension replaced by `ext`: the last dot after the last
// directory separator starts the extension; without one, "." and `ext` are
// appended. C:\DATA\GLOBIN.MSF gives C:\DATA\GLOBIN.out.
std::string ChangeExt(const std::string& in, const std::string& ext);

// The extension of `full`'s name (after its last dot), in lower case; empty
// when the name has no dot. "Out/Table.JSON" gives "json".
std::string lowerExtension(const std::string& full);

}  // namespace tarvelin
