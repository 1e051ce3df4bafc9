/*
 * Builds rounded window outlines from unions of rectangles and ellipses, and applies them to a
 * form's widget as its mask.
 */
#include <QRegion>
#include <QWidget>

#include "forms.h"

namespace vcl {

struct TRegion {
  QRegion region;
};

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight) {
  const int width = right - left;
  const int height = bottom - top;
  // A corner ellipse is never larger than the rectangle: for a width of 20, an ellipse width of 30
  // becomes 20, and the upright band shrinks to nothing.
  const int ew = std::min(ellipseWidth, width);
  const int eh = std::min(ellipseHeight, height);
  // Two crossing bands plus a whole ellipse in each corner.
  QRegion region(left + ew / 2, top, width - ew / 2 * 2, height);
  region += QRegion(left, top + eh / 2, width, height - eh / 2 * 2);
  region += QRegion(left, top, ew, eh, QRegion::Ellipse);
  region += QRegion(right - ew, top, ew, eh, QRegion::Ellipse);
  region += QRegion(left, bottom - eh, ew, eh, QRegion::Ellipse);
  region += QRegion(right - ew, bottom - eh, ew, eh, QRegion::Ellipse);
  return std::make_shared<TRegion>(TRegion{region});
}

void SetWindowRgn(TForm* form, const HRGN& region, bool redraw) {
  QWidget* widget = form->Handle();
  // A null region takes the mask away, so the window is a full rectangle again.
  if (region) {
    widget->setMask(region->region);
  } else {
    widget->clearMask();
  }
  if (redraw) {
    widget->update();
  }
}

}  // namespace vcl
