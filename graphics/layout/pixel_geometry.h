// Plain pixel values that the chart, list and page layouts hand to whoever
// draws them: points, rectangles and placed texts, in the device pixels of a
// window's client area or of a printer's printable area.
#pragma once

#include <cmath>
#include <limits>
#include <string>

#include "platform/geometry.h"

namespace tarvelin {

// The platform layer's plain value types (they carry no toolkit), so that
// what the layouts compute goes to a device context as it is.
using platform::Point;
using platform::Rect;

// A text and the point that its alignment refers to; each layout says which
// alignment that is.
struct PlacedText {
  Point at;
  std::string text;
  friend bool operator==(const PlacedText&, const PlacedText&) = default;
};

// Drops the fraction, rounding toward zero, as every pixel of the layouts is
// computed. A zoom on a narrow score range can throw a far dot beyond the
// range of int; such values stick at its limits instead of overflowing.
inline int truncToPixel(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(v);
}

}  // namespace tarvelin
