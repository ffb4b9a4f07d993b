// The font of the result windows that list sequences: fixed pitch, so that
// the bases of one window stand in columns under those of the next, at the
// backend's default size.
#pragma once

#include "platform/logical_font.h"

namespace tarvelin {

inline platform::LogFont fixedPitchFont() {
  platform::LogFont font;
  font.pitchAndFamily = platform::kFixedPitch | platform::kFamilyModern;
  return font;
}

}  // namespace tarvelin
