#include "engine/io/number_fields.h"

#include <cstdlib>
#include <string>

namespace tarvelin {
namespace {

// strtof and strtod are what "%g" reads with; they need a NUL after the field.
template <typename Number, Number (*parse)(const char*, char**)>
std::optional<Number> numberField(std::string_view field) {
  if (field.empty() || isBlank(field[0])) return std::nullopt;
  // strtod also reads C's hexadecimal numbers ("0x1p-3"), which no layout
  // writes: every one of them is decimal.
  if (field.find_first_of("xX") != std::string_view::npos) return std::nullopt;
  const std::string text(field);
  char* end = nullptr;
  const Number value = parse(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<float> floatField(std::string_view field) {
  return numberField<float, std::strtof>(field);
}

std::optional<double> doubleField(std::string_view field) {
  return numberField<double, std::strtod>(field);
}

}  // namespace tarvelin
