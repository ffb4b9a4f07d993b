// THE_ICON, the program's icon: a short probe (orange) paired base by base
// with a longer target strand of DNA (blue), on a light tile.
#pragma once

#include "platform/geometry.h"

namespace tarvelin::resources {

inline constexpr int kIconSize = 48;

// The window icon, kIconSize pixels square; drawn once, on first use.
const platform::Image& THE_ICON();

// The same picture drawn `size` pixels square, for the icon files of the
// desktop's icon theme.
platform::Image drawTheIcon(int size);

}  // namespace tarvelin::resources
