#include "engine/io/printable_text.h"

#include <algorithm>

namespace tarvelin {
namespace {

unsigned char byteAt(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

// The length of the well-formed UTF-8 sequence of two to four bytes that
// `bytes` begins with, 0 when it begins none. The ranges of the second byte
// exclude overlong forms, the UTF-16 surrogates and code points above
// U+10FFFF, which no well-formed text holds.
std::size_t multiByteLength(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const unsigned char lead = byteAt(bytes, 0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byteAt(bytes, i);
    if (next < low || next > high) return 0;
    low = 0x80;
    high = 0xbf;
  }
  return length;
}

bool shownAsIs(unsigned char c) { return c == '\t' || (c >= 0x20 && c < 0x7f); }

}  // namespace

std::string printableText(std::string_view bytes) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = byteAt(bytes, i);
    if (shownAsIs(c)) {
      text += static_cast<char>(c);
      ++i;
      continue;
    }
    if (const std::size_t length = multiByteLength(bytes.substr(i)); length > 0) {
      text += bytes.substr(i, length);
      i += length;
      continue;
    }
    text += "\\x";
    text += kHexDigits[c >> 4];
    text += kHexDigits[c & 0x0f];
    ++i;
  }
  return text;
}

std::string quotedPart(std::string_view line, std::size_t at, bool& cut_at_end) {
  cut_at_end = false;
  if (line.size() <= kLongestWholeQuote) return printableText(line);
  const std::size_t begin =
      std::min(at > kQuoteExcerpt / 2 ? at - kQuoteExcerpt / 2 : 0, line.size() - kQuoteExcerpt);
  const std::size_t end = begin + kQuoteExcerpt;
  cut_at_end = end < line.size();
  std::string part = begin > 0 ? "..." : "";
  part += printableText(line.substr(begin, end - begin));
  if (cut_at_end) part += "...";
  return part;
}

std::size_t characterLength(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const std::size_t length = multiByteLength(bytes);
  return length > 0 ? length : 1;
}

}  // namespace tarvelin
