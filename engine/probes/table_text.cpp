#include "engine/probes/table_text.h"

#include <charconv>
#include <cstdio>

namespace tarvelin {

std::string shortestNumber(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string fixedNumber(double value, int decimals) {
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

std::string commentText(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string conditionsComment(const MeltConditions& c) {
  return "# melting temperature: SantaLucia 1998 nearest-neighbour parameters; Na+ " +
         shortestNumber(c.na_mM) + " mM, Mg2+ " + shortestNumber(c.mg_mM) + " mM, dNTP " +
         shortestNumber(c.dntp_mM) + " mM, oligo " + shortestNumber(c.oligo_nM) + " nM\n";
}

}  // namespace tarvelin
