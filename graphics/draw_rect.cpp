#include "graphics/draw_rect.h"

namespace tarvelin {

void DrawRect(platform::DC& DC, const platform::Rect& TheRect, platform::PenStyle PenStyle,
              platform::RasterMode DrawMode) {
  const platform::Pen pen = DC.selectPen({PenStyle, 1, platform::kBlack});
  const platform::RasterMode mode = DC.setRasterMode(DrawMode);
  const platform::Brush brush = DC.selectBrush(platform::Brush::Hollow);
  DC.polygon({{TheRect.left, TheRect.top},
              {TheRect.left, TheRect.bottom},
              {TheRect.right, TheRect.bottom},
              {TheRect.right, TheRect.top}});
  DC.setRasterMode(mode);
  DC.selectPen(pen);
  DC.selectBrush(brush);
}

}  // namespace tarvelin
