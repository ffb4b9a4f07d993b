#include "graphics/layout/chart_ticks.h"

#include <cmath>

#include "engine/core/run_host.h"

namespace tarvelin {

int xTickStep(int xr) {
  if (xr <= 50) return 10;
  if (xr <= 100) return 20;
  if (xr <= 10 * 50) return 50;
  // Past ten steps of 50 the labels would run into each other: the step
  // grows along 100, 200, 500, 1000, ... until ten steps cover the range.
  long long decade = 100;
  for (;;) {
    for (const long long factor : {1, 2, 5}) {
      const long long step = factor * decade;
      if (xr <= 10 * step) return static_cast<int>(step);
    }
    decade *= 10;
  }
}

float yTickStep(float range) {
  if (range > 10) return 5;
  if (range > 5) return 2;
  if (range > 2) return 1;
  return 0.2f;
}

long firstXTick(float xmin, int xd) {
  const long start = static_cast<long>(xmin);
  // C++ division truncates, so a negative start leaves a negative remainder
  // and goes to the second rule, as the program has always done.
  if (start % xd == 0) return start;
  return xd * static_cast<long>((static_cast<float>(xd) + xmin) / static_cast<float>(xd));
}

std::vector<Tick> xTicks(const ChartScale& scale) {
  std::vector<Tick> ticks;
  if (!std::isfinite(scale.xmin) || !std::isfinite(scale.xmax)) return ticks;
  const int xd = xTickStep(truncToPixel(scale.xmax - scale.xmin));
  for (long x = firstXTick(scale.xmin, xd); static_cast<double>(x) <= scale.xmax; x += xd) {
    const int px = scale.pixelX(static_cast<float>(x));
    const Point axis{px, scale.y0};
    const Point end{px, scale.y0 + kTickLength};
    ticks.push_back({axis, end, {end, format("%ld", x)}});
  }
  return ticks;
}

std::vector<Tick> yTicks(const ChartScale& scale) {
  std::vector<Tick> ticks;
  const float yd = yTickStep(scale.ymax - scale.ymin);
  const int x = truncToPixel(scale.xawidth);
  const int label_x = truncToPixel(scale.xawidth - kTickLength);
  // A zoom's range starts anywhere; its ticks stand at round values.
  float first = scale.ymin;
  const float rounded = std::ceil(scale.ymin / yd) * yd;
  if (rounded > scale.ymin) first = rounded;
  for (float yf = first; yf <= scale.ymax;) {
    const int yy = scale.pixelY(yf);
    ticks.push_back(
        {{x, yy}, {label_x, yy}, {{label_x, yy}, format("%3.1f", static_cast<double>(yf))}});
    const float next = yf + yd;
    // Far from zero a step of 0.2 can vanish in the rounding; stop rather
    // than repeat the same tick for ever.
    if (!(next > yf)) break;
    yf = next;
  }
  return ticks;
}

}  // namespace tarvelin
