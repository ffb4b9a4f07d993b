// Input bytes as the program's messages show them. Messages quote lines and
// codes from the user's files; a control character or a stray byte of a
// broken encoding would vanish in a message box, garble a terminal, or (a
// NUL) cut the message short, so such a byte is written as \xNN instead.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvelin {

// `bytes` with printable ASCII, TAB and every well-formed UTF-8 sequence kept
// as they are; every other byte (the control characters 0x00 to 0x1f and
// 0x7f, and a byte from 0x80 on that is not part of a well-formed UTF-8
// sequence) becomes \xNN, with two lower-case hex digits.
std::string printableText(std::string_view bytes);

// The longest line that a message quotes whole (a codon usage table's line
// of codon groups among them); of a longer line it quotes the kQuoteExcerpt
// bytes around the place it is about.
inline constexpr std::size_t kLongestWholeQuote = 200;
inline constexpr std::size_t kQuoteExcerpt = 60;

// The part of `line` that a message quotes, as printableText shows it: all of
// it when it holds at most kLongestWholeQuote bytes, else the kQuoteExcerpt
// bytes around byte `at` (from 0), with "..." where the line was cut.
// `cut_at_end` tells whether the quote stops before the line's end.
std::string quotedPart(std::string_view line, std::size_t at, bool& cut_at_end);

// The number of bytes of the character that `bytes` begins with: the length
// of the well-formed UTF-8 sequence there, 1 for a byte that begins none (an
// ASCII byte among them), 0 when `bytes` is empty.
std::size_t characterLength(std::string_view bytes);

}  // namespace tarvelin
