#include "graphics/layout/chart_titles.h"

#include <string_view>

#include "graphics/layout/chart_ticks.h"

namespace tarvelin {
namespace {

std::vector<PlacedText> verticalLetters(int x, int y0, int char_height) {
  std::vector<PlacedText> letters;
  const int top = yTitleTop(y0, char_height);
  int k = 0;
  for (const char c : std::string_view(kYAxisTitle)) {
    letters.push_back({{x, top + k * char_height}, std::string(1, c)});
    ++k;
  }
  return letters;
}

}  // namespace

std::string graphTitle(const std::string& msffile) {
  return "Cumulative probability in window - " + msffile;
}

PlacedText graphPageTitle(const std::string& msffile, int page_width) {
  return {{page_width / 2, 0}, graphTitle(msffile)};
}

int yTitleTop(int y0, int char_height) {
  const int letters = static_cast<int>(std::string_view(kYAxisTitle).size());
  return (y0 - letters * char_height) / 2;
}

AxisTitles screenAxisTitles(const ChartScale& scale, int width, int height, int char_height) {
  return {{{width / 2, height}, kXAxisTitle}, verticalLetters(0, scale.y0, char_height)};
}

AxisTitles pageAxisTitles(const ChartScale& scale, int page_width, int char_height,
                          int ave_char_width) {
  const int tick_label_top = scale.y0 + kTickLength;
  const int x_title_top = truncToPixel(tick_label_top + 1.5 * char_height);
  const int letters_right = truncToPixel(scale.xawidth) - kTickLength - 7 * ave_char_width;
  return {{{page_width / 2, x_title_top}, kXAxisTitle},
          verticalLetters(letters_right, scale.y0, char_height)};
}

}  // namespace tarvelin
