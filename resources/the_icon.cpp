#include "resources/the_icon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tarvelin::resources {
namespace {

struct Rgb {
  float r, g, b;
};

// One filled shape: a capsule (a segment thickened by `radius`) or, with
// corner > 0, a rounded rectangle given by its segment's end points.
struct Shape {
  float x0, y0, x1, y1;
  float radius;
  Rgb color;
  float corner = 0;
};

bool inside(const Shape& s, float x, float y) {
  if (s.corner > 0) {
    const float cx = std::clamp(x, s.x0 + s.corner, s.x1 - s.corner);
    const float cy = std::clamp(y, s.y0 + s.corner, s.y1 - s.corner);
    return std::hypot(x - cx, y - cy) <= s.corner;
  }
  const float dx = s.x1 - s.x0;
  const float dy = s.y1 - s.y0;
  const float length2 = dx * dx + dy * dy;
  const float t =
      length2 > 0 ? std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / length2, 0.f, 1.f) : 0.f;
  return std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy)) <= s.radius;
}

std::vector<Shape> picture() {
  const Rgb tile{0.96f, 0.97f, 0.99f};
  const Rgb edge{0.62f, 0.69f, 0.78f};
  const Rgb target{0.12f, 0.31f, 0.61f};
  const Rgb probe{0.91f, 0.45f, 0.10f};
  const Rgb loose{0.55f, 0.60f, 0.68f};
  // The colours of the four bases; a pair is a base and its complement.
  const Rgb a{0.18f, 0.62f, 0.31f};
  const Rgb t{0.82f, 0.23f, 0.23f};
  const Rgb c{0.20f, 0.55f, 0.85f};
  const Rgb g{0.95f, 0.75f, 0.15f};

  std::vector<Shape> shapes;
  shapes.push_back({1, 1, 47, 47, 0, edge, 8});
  shapes.push_back({2, 2, 46, 46, 0, tile, 7});
  // Bases of the target that the probe does not cover.
  for (float x : {8.f, 40.f}) shapes.push_back({x, 27, x, 34, 1.4f, loose});
  // Base pairs: the probe's half above, the target's below.
  const Rgb pairs[4][2] = {{a, t}, {g, c}, {t, a}, {c, g}};
  for (int i = 0; i < 4; ++i) {
    const float x = 15.5f + 5.7f * static_cast<float>(i);
    shapes.push_back({x, 15, x, 23, 1.5f, pairs[i][0]});
    shapes.push_back({x, 25.5f, x, 33, 1.5f, pairs[i][1]});
  }
  shapes.push_back({5, 35, 43, 35, 3.2f, target});
  shapes.push_back({12.5f, 14, 35.5f, 14, 3.2f, probe});
  return shapes;
}

}  // namespace

platform::Image drawTheIcon(int size) {
  const std::vector<Shape> shapes = picture();
  // The picture is laid out on a kIconSize grid; every sample point is
  // mapped onto it, so any size shows the same drawing (at kIconSize the
  // factor is exactly 1).
  const float grid = static_cast<float>(kIconSize) / static_cast<float>(size);
  platform::Image image{size, size, {}};
  image.pixels.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  constexpr int kSamples = 4;  // per axis, for smooth edges
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, alpha = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const float x =
              grid * (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples);
          const float y =
              grid * (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples);
          for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
            if (inside(*it, x, y)) {
              r += it->color.r;
              g += it->color.g;
              b += it->color.b;
              alpha += 1;
              break;
            }
          }
        }
      }
      std::uint32_t pixel = 0;
      if (alpha > 0) {
        const auto channel = [alpha](float sum) {
          return static_cast<std::uint32_t>(std::lround(255.f * sum / alpha));
        };
        const auto a8 =
            static_cast<std::uint32_t>(std::lround(255.f * alpha / (kSamples * kSamples)));
        pixel = (a8 << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
      }
      image.pixels.push_back(pixel);
    }
  }
  return image;
}

const platform::Image& THE_ICON() {
  static const platform::Image icon = drawTheIcon(kIconSize);
  return icon;
}

}  // namespace tarvelin::resources
