// Standard error of a batch run without the note on the windows that the
// gap rule left unranked (engine/calculation/unranked_windows.h), for tests
// about the other messages of runs whose fixtures hold gaps.
#pragma once

#include <regex>
#include <sstream>
#include <string>

namespace tarvelin::testing {

inline std::string withoutUnrankedNote(const std::string& err) {
  static const std::regex note_line(
      "Windows? [0-9]+ .*(is|are) not ranked: .*|"
      "[0-9]+ more stretch(es)? of unranked windows (is|are) not listed");
  std::istringstream lines(err);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (!std::regex_match(line, note_line)) kept += line + "\n";
  }
  return kept;
}

}  // namespace tarvelin::testing
