// SPDX-License-Identifier: GPL-3.0-or-later
//
// Draws the program's pictures into a folder: the button glyphs, the answer
// marks, the hourglass and the program's icon, each as "name.png" and as a
// sharper "name@2x.png" drawn at twice the resolution, the icon at the sizes
// of a hicolor icon theme, and the resource file that compiles the pictures
// into the program.
//
//   draw_pictures <folder>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const QRgb kWindow = qRgb(160, 192, 160);    // the main window's strips
const QRgb kCardFace = qRgb(192, 220, 192);  // a task card
const QRgb kSettingsWindow = qRgb(255, 255, 204);

const QString kFontFamily = QStringLiteral("Liberation Sans");

[[noreturn]] void Fail(const QString& message) {
  throw std::runtime_error(message.toStdString());
}

// Which device pixels a shape covers, decided at each pixel's centre. The
// small glyphs are classic toolbar bitmaps: a pixel is in the shape or not,
// so the edges stay crisp at 1x, and at 2x the same outline simply gets twice
// as many pixels.
class Mask {
 public:
  Mask(const QPainterPath& shape, QSize logicalSize, int scale)
      : width_(logicalSize.width() * scale), height_(logicalSize.height() * scale) {
    bits_.resize(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const QPointF centre((x + 0.5) / scale, (y + 0.5) / scale);
        bits_[static_cast<size_t>(y) * width_ + x] = shape.contains(centre);
      }
    }
  }

  bool operator()(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
      return false;
    }
    return bits_[static_cast<size_t>(y) * width_ + x];
  }

  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_;
  int height_;
  std::vector<bool> bits_;
};

// How a raised shape is coloured. Light falls from above: the pixels of the
// shape with open space just above them take the upper colour; the lower
// colour either lines the shape's lower edge or, as a cast shadow, falls on
// the background just below the shape.
struct Relief {
  QRgb body;
  QRgb upper;
  QRgb lower;
  bool castShadow;
};

// Paints a shape into the image at a device-pixel origin; every edge is one
// logical pixel thick, that is `scale` device pixels.
void PaintRelief(QImage& image, QPoint origin, const Mask& mask, const Relief& relief, int scale) {
  // Whether any of the `scale` pixels above (step -1) or below (step +1) the
  // pixel is in the shape (wanted true) or out of it (wanted false).
  const auto near = [&](int x, int y, int step, bool wanted) {
    for (int k = 1; k <= scale; ++k) {
      if (mask(x, y + step * k) == wanted) {
        return true;
      }
    }
    return false;
  };
  for (int y = 0; y < mask.Height(); ++y) {
    for (int x = 0; x < mask.Width(); ++x) {
      QRgb colour;
      if (mask(x, y)) {
        if (near(x, y, -1, false)) {
          colour = relief.upper;
        } else if (!relief.castShadow && near(x, y, 1, false)) {
          colour = relief.lower;
        } else {
          colour = relief.body;
        }
      } else if (relief.castShadow && near(x, y, -1, true)) {
        colour = relief.lower;
      } else {
        continue;
      }
      image.setPixel(origin.x() + x, origin.y() + y, colour);
    }
  }
}

// A rectangle in diagonal coordinates around c: u = dx - dy runs along "/"
// from u0 to u1 and v = dx + dy along "\" from v0 to v1. Crosses and ticks of
// toolbar glyphs are built from such diagonal bars.
QPainterPath DiagonalBox(QPointF c, double u0, double u1, double v0, double v1) {
  const auto point = [c](double u, double v) {
    return QPointF(c.x() + (u + v) / 2, c.y() + (v - u) / 2);
  };
  QPainterPath path;
  path.addPolygon(QPolygonF({point(u0, v0), point(u1, v0), point(u1, v1), point(u0, v1)}));
  path.closeSubpath();
  return path;
}

// A diagonal cross centred on c; each bar reaches `length` either side of c
// and `width` either side of its middle line, in diagonal units. With c on a
// pixel centre and both at x.6, no pixel centre falls on an edge at 1x or 2x.
QPainterPath DiagonalCross(QPointF c, double length, double width) {
  return DiagonalBox(c, -width, width, -length, length)
      .united(DiagonalBox(c, -length, length, -width, width));
}

// A tick bent at p: a short bar rising to the upper left and a long one
// rising to the upper right, `width` either side of their middle lines.
QPainterPath Tick(QPointF p, double shortArm, double longArm, double width) {
  return DiagonalBox(p, -width, width, -shortArm, width)
      .united(DiagonalBox(p, -width, longArm, -width, width));
}

QImage Filled(QSize size, QRgb colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// The exit button's three states in one strip: normal, disabled, pressed.
QImage ExitGlyph(int scale) {
  const QSize cell(16, 16);
  QImage image = Filled(QSize(48, 16) * scale, kWindow);
  const Mask cross(DiagonalCross(QPointF(7.5, 7.5), 10.6, 1.6), cell, scale);
  const QRgb grey = qRgb(160, 160, 160);
  const QRgb lightRed = qRgb(247, 108, 108);
  const QRgb rim = qRgb(255, 255, 255);
  const QRgb shadow = qRgb(88, 85, 86);
  PaintRelief(image, QPoint(0, 0), cross, {grey, rim, shadow, true}, scale);
  PaintRelief(image, QPoint(16 * scale, 0), cross, {lightRed, rim, shadow, true}, scale);
  PaintRelief(image, QPoint(32 * scale, 0), cross, {lightRed, shadow, rim, true}, scale);
  return image;
}

// Shown on a card judged right.
QImage OkMark(int scale) {
  const QSize size(16, 15);
  QImage image = Filled(size * scale, kCardFace);
  const Mask tick(Tick(QPointF(5.5, 10.5), 7.6, 15.6, 1.6), size, scale);
  PaintRelief(image, QPoint(0, 0), tick, {qRgb(0, 130, 0), qRgb(0, 255, 0), qRgb(0, 0, 132), true},
              scale);
  return image;
}

// Shown on a card judged wrong.
QImage ErrorMark(int scale) {
  const QSize size(13, 15);
  QImage image = Filled(size * scale, kCardFace);
  const Mask cross(DiagonalCross(QPointF(6.5, 6.5), 9.6, 1.6), size, scale);
  PaintRelief(image, QPoint(0, 0), cross,
              {qRgb(132, 0, 0), qRgb(255, 0, 0), qRgb(132, 130, 132), true}, scale);
  return image;
}

// The save button's two states: normal and disabled.
QImage SaveGlyph(int scale) {
  const QSize cell(16, 16);
  QImage image = Filled(QSize(32, 16) * scale, kSettingsWindow);
  const Mask tick(Tick(QPointF(5.5, 11.5), 7.6, 15.6, 1.6), cell, scale);
  PaintRelief(image, QPoint(0, 0), tick, {qRgb(0, 130, 0), qRgb(0, 255, 0), qRgb(0, 0, 132), true},
              scale);
  // Disabled: a grey tick pressed into the surface, with light below it.
  const QRgb grey = qRgb(128, 128, 128);
  PaintRelief(image, QPoint(16 * scale, 0), tick, {grey, grey, qRgb(255, 255, 255), true}, scale);
  return image;
}

// A painter that draws in logical pixels on an image of `scale` times the size.
void Begin(QPainter& painter, QImage& image, int scale) {
  painter.begin(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(scale, scale);
}

QImage Hourglass(int scale) {
  QImage image = Filled(QSize(27, 43) * scale, kWindow);
  QPainter painter;
  Begin(painter, image, scale);
  const QColor dark(0, 90, 0);
  const QColor frame(0, 128, 0);
  const QColor sand(40, 190, 40);

  // The glass: two bulbs meeting at a narrow neck in the middle.
  QPainterPath glass;
  glass.moveTo(6, 6);
  glass.lineTo(21, 6);
  glass.cubicTo(21, 15, 16, 17.5, 15.5, 21.5);
  glass.cubicTo(16, 25.5, 21, 28, 21, 37);
  glass.lineTo(6, 37);
  glass.cubicTo(6, 28, 11, 25.5, 11.5, 21.5);
  glass.cubicTo(11, 17.5, 6, 15, 6, 6);
  glass.closeSubpath();
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(226, 244, 226));
  painter.drawPath(glass);

  // Sand: what is left in the upper bulb, the falling thread, the heap below.
  painter.save();
  painter.setClipPath(glass);
  painter.setBrush(sand);
  painter.drawRect(QRectF(0, 14, 27, 8));
  painter.drawRect(QRectF(13, 21, 1, 12));
  QPainterPath heap;
  heap.moveTo(4, 38);
  heap.lineTo(4, 34);
  heap.cubicTo(8, 32, 11, 29, 13.5, 28);
  heap.cubicTo(16, 29, 19, 32, 23, 34);
  heap.lineTo(23, 38);
  heap.closeSubpath();
  painter.drawPath(heap);
  painter.restore();

  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(dark, 1));
  painter.drawPath(glass);
  // A glint on the upper bulb.
  painter.setPen(QPen(QColor(255, 255, 255, 200), 1));
  painter.drawLine(QPointF(8.5, 8), QPointF(8.5, 12));

  // The frame: two caps joined by two posts.
  painter.setPen(Qt::NoPen);
  painter.setBrush(frame);
  painter.drawRect(QRectF(3, 6, 2, 31));
  painter.drawRect(QRectF(22, 6, 2, 31));
  for (double top : {1.0, 37.0}) {
    const QRectF cap(1, top, 25, 5);
    QLinearGradient shade(cap.topLeft(), cap.bottomLeft());
    shade.setColorAt(0, QColor(60, 170, 60));
    shade.setColorAt(1, dark);
    painter.setBrush(shade);
    painter.setPen(QPen(dark, 1));
    painter.drawRoundedRect(cap.adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
  }
  return image;
}

// The rounded tile of the two large buttons of the main window, shaded from
// its rim inwards like a cushion.
QImage Tile(int scale) {
  const QSize size(112, 96);
  QImage image = Filled(size * scale, kWindow);
  const QRectF tile(2, 2, 108, 92);
  const double radius = 14;
  const double depth = 9;  // how far in from the rim the shading reaches
  const QColor rim(166, 197, 166);
  const QColor inner(192, 220, 192);
  const QColor window(kWindow);
  const auto mix = [](const QColor& a, const QColor& b, double t) {
    return qRgb(qRound(a.red() + (b.red() - a.red()) * t),
                qRound(a.green() + (b.green() - a.green()) * t),
                qRound(a.blue() + (b.blue() - a.blue()) * t));
  };
  const QPointF centre = tile.center();
  const double halfWidth = tile.width() / 2 - radius;
  const double halfHeight = tile.height() / 2 - radius;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Signed distance from the tile's outline, negative inside.
      const double qx = std::abs((x + 0.5) / scale - centre.x()) - halfWidth;
      const double qy = std::abs((y + 0.5) / scale - centre.y()) - halfHeight;
      const double distance = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) +
                              std::min(std::max(qx, qy), 0.0) - radius;
      const double coverage = std::clamp(0.5 - distance * scale, 0.0, 1.0);
      if (coverage == 0) {
        continue;
      }
      const double t = std::clamp(-distance / depth, 0.0, 1.0);
      const QColor face(mix(rim, inner, t * t * (3 - 2 * t)));
      image.setPixel(x, y, mix(window, face, coverage));
    }
  }
  return image;
}

QFont CaptionFont(double pixelSize) {
  QFont font(kFontFamily);
  font.setBold(true);
  font.setPixelSize(qRound(pixelSize));
  return font;
}

// The largest caption size at which the longer caption fits on one line.
int CaptionPixelSize() {
  const double room = 104;
  for (int size = 15; size >= 9; --size) {
    if (QFontMetricsF(CaptionFont(size)).horizontalAdvance(QStringLiteral("Новая задача")) <=
        room) {
      return size;
    }
  }
  Fail(QStringLiteral("the button captions do not fit their tiles"));
}

void DrawCaption(QPainter& painter, const QString& text) {
  painter.setFont(CaptionFont(CaptionPixelSize()));
  painter.setPen(Qt::black);
  painter.drawText(QRectF(0, 62, 112, 24), Qt::AlignHCenter | Qt::AlignVCenter, text);
}

// A cog-wheel around c with trapezoid teeth and a round hole in the hub.
QPainterPath CogWheel(QPointF c, double outer, double root, int teeth, double hole, double turn) {
  QPolygonF rimLine;
  const double step = 2 * std::numbers::pi / teeth;
  const auto at = [&](double angle, double r) {
    return QPointF(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle));
  };
  for (int i = 0; i < teeth; ++i) {
    const double a = turn + i * step;
    rimLine << at(a, root) << at(a + 0.12 * step, outer) << at(a + 0.42 * step, outer)
            << at(a + 0.54 * step, root);
  }
  QPainterPath path;
  path.addPolygon(rimLine);
  path.closeSubpath();
  path.addEllipse(c, hole, hole);
  path.setFillRule(Qt::OddEvenFill);
  return path;
}

// Fills a shape with its colour lit from the upper left and outlines it.
void DrawPart(QPainter& painter, const QPainterPath& shape, const QColor& colour) {
  const QRectF box = shape.boundingRect();
  QLinearGradient light(box.topLeft(), box.bottomRight());
  light.setColorAt(0, colour.lighter(112));
  light.setColorAt(1, colour.darker(108));
  painter.setBrush(light);
  painter.setPen(QPen(colour.darker(190), 1));
  painter.drawPath(shape);
}

QImage PreferencesGlyph(int scale) {
  QImage image = Tile(scale);
  QPainter painter;
  Begin(painter, image, scale);
  DrawPart(painter, CogWheel(QPointF(45, 32), 21, 16.5, 12, 5.5, 0.1), QColor(255, 236, 179));
  DrawPart(painter, CogWheel(QPointF(74, 21), 14, 10.5, 9, 4, 0.3), QColor(179, 211, 245));
  DrawPart(painter, CogWheel(QPointF(75, 46), 13, 9.5, 8, 3.5, 0.0), QColor(186, 232, 170));
  DrawCaption(painter, QStringLiteral("Настройка"));
  return image;
}

enum class Side { kFlat, kTab, kBlank };

// A jigsaw piece: a square body whose sides are straight, carry a round tab,
// or have a round blank that the tab of a neighbour fits into. Sides are
// given clockwise from the top.
QPainterPath PuzzlePiece(QRectF body, Side top, Side right, Side bottom, Side left) {
  const double r = body.width() * 0.21;
  const double shift = r * 0.72;  // how far the knob's centre lies beyond the side
  QPainterPath piece;
  piece.addRect(body);
  const std::pair<Side, QPointF> knobs[] = {
      {top, QPointF(body.center().x(), body.top() - shift)},
      {right, QPointF(body.right() + shift, body.center().y())},
      {bottom, QPointF(body.center().x(), body.bottom() + shift)},
      {left, QPointF(body.left() - shift, body.center().y())},
  };
  for (const auto& [side, outside] : knobs) {
    if (side == Side::kFlat) {
      continue;
    }
    QPainterPath knob;
    if (side == Side::kTab) {
      knob.addEllipse(outside, r, r);
      piece = piece.united(knob);
    } else {
      // Mirror the knob's centre to the inside of the side.
      const QPointF mid =
          outside.x() == body.center().x()
              ? QPointF(outside.x(), outside.y() < body.top() ? body.top() : body.bottom())
              : QPointF(outside.x() < body.left() ? body.left() : body.right(), outside.y());
      knob.addEllipse(2 * mid - outside, r, r);
      piece = piece.subtracted(knob);
    }
  }
  return piece;
}

QImage NewTaskGlyph(int scale) {
  QImage image = Tile(scale);
  QPainter painter;
  Begin(painter, image, scale);
  const double side = 22;
  const QRectF left(33, 10, side, side);
  const QRectF right = left.translated(side, 0);
  DrawPart(painter, PuzzlePiece(left, Side::kFlat, Side::kTab, Side::kBlank, Side::kFlat),
           QColor(124, 104, 238));
  DrawPart(painter, PuzzlePiece(right, Side::kFlat, Side::kFlat, Side::kTab, Side::kBlank),
           QColor(240, 98, 122));
  // The third piece is still on its way into place, a little apart and askew.
  painter.save();
  painter.translate(QPointF(48, 46));
  painter.rotate(-12);
  painter.translate(-QPointF(48, 46));
  DrawPart(
      painter,
      PuzzlePiece(QRectF(36, 35, side, side), Side::kTab, Side::kBlank, Side::kFlat, Side::kFlat),
      QColor(92, 186, 92));
  painter.restore();
  DrawCaption(painter, QStringLiteral("Новая задача"));
  return image;
}

// The program's emblem at any pixel size: a rounded green tile with "0,5",
// the decimal comma picked out in yellow.
QImage Icon(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Whole pixels keep the tile's outline sharp at the smallest sizes.
  const double margin = std::floor(size / 32.0);
  const QRectF tile(margin, margin, size - 2 * margin, size - 2 * margin);
  QLinearGradient shade(tile.topLeft(), tile.bottomLeft());
  shade.setColorAt(0, QColor(92, 184, 92));
  shade.setColorAt(1, QColor(30, 110, 40));
  painter.setBrush(shade);
  painter.setPen(QPen(QColor(20, 80, 28), std::max(1.0, size / 64.0)));
  const double border = painter.pen().widthF() / 2;
  painter.drawRoundedRect(tile.adjusted(border, border, -border, -border), size * 0.2, size * 0.2);

  // The digits fill most of the tile's width; at the smallest sizes they get
  // a little more, or the comma is lost.
  QFont font(kFontFamily);
  font.setBold(true);
  font.setPixelSize(100);
  const QString parts[] = {QStringLiteral("0"), QStringLiteral(","), QStringLiteral("5")};
  const QFontMetricsF metrics(font);
  double width = 0;
  for (const QString& part : parts) {
    width += metrics.horizontalAdvance(part);
  }
  const double scale = tile.width() * (size <= 24 ? 0.92 : 0.8) / width;
  const double capHeight = metrics.capHeight() * scale;
  double x = tile.center().x() - width * scale / 2;
  const double baseline = std::round(tile.center().y() + capHeight / 2);
  const QColor colours[] = {Qt::white, QColor(255, 214, 64), Qt::white};
  for (int i = 0; i < 3; ++i) {
    QPainterPath glyph;
    glyph.addText(0, 0, font, parts[i]);
    const QPainterPath placed =
        QTransform::fromTranslate(std::round(x), baseline).scale(scale, scale).map(glyph);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 60, 0, 110));
    painter.drawPath(placed.translated(size / 64.0 + 0.5, size / 64.0 + 0.5));
    painter.setBrush(colours[i]);
    painter.drawPath(placed);
    x += metrics.horizontalAdvance(parts[i]) * scale;
  }
  return image;
}

// Writes the pictures into one folder; app/CMakeLists.txt lists the ones
// compiled into the program.
class Writer {
 public:
  explicit Writer(const QString& folder) : dir_(folder) {
    if (!QDir().mkpath(folder)) {
      Fail(QStringLiteral("cannot create %1").arg(folder));
    }
  }

  // Writes "name.png" and "name@2x.png"; the sharp variant is drawn anew at
  // twice the resolution, not enlarged.
  void Picture(const QString& name, const std::function<QImage(int)>& draw) {
    const QImage normal = draw(1);
    const QImage sharp = draw(2);
    if (sharp.size() != normal.size() * 2) {
      Fail(QStringLiteral("%1@2x is not twice the size of %1").arg(name));
    }
    Save(name + QStringLiteral(".png"), normal);
    Save(name + QStringLiteral("@2x.png"), sharp);
  }

  // Writes a picture without a sharp variant.
  void Extra(const QString& path, const QImage& image) { Save(path, image); }

 private:
  void Save(const QString& path, const QImage& image) {
    const QString full = dir_.filePath(path);
    if (!QDir().mkpath(QFileInfo(full).path()) || !image.save(full, "PNG")) {
      Fail(QStringLiteral("cannot write %1").arg(full));
    }
  }

  QDir dir_;
};

// A glyph strip's lower-left pixel names the colour that its button draws as
// transparent, so it has to be the background the glyph was drawn on.
std::function<QImage(int)> Glyph(QImage (*draw)(int), QRgb background) {
  return [draw, background](int scale) {
    QImage image = draw(scale);
    if (image.pixel(0, image.height() - 1) != background) {
      Fail(QStringLiteral("a glyph's lower-left pixel is not its background"));
    }
    return image;
  };
}

void DrawAll(const QString& folder) {
  const QFont font(kFontFamily);
  if (QFontInfo(font).family() != kFontFamily) {
    Fail(QStringLiteral("the font \"%1\" is not installed").arg(kFontFamily));
  }
  Writer writer(folder);
  writer.Picture(QStringLiteral("exit_glyph"), Glyph(ExitGlyph, kWindow));
  writer.Picture(QStringLiteral("preferences_glyph"), Glyph(PreferencesGlyph, kWindow));
  writer.Picture(QStringLiteral("new_task_glyph"), Glyph(NewTaskGlyph, kWindow));
  writer.Picture(QStringLiteral("save_glyph"), Glyph(SaveGlyph, kSettingsWindow));
  writer.Picture(QStringLiteral("time"), Hourglass);
  writer.Picture(QStringLiteral("ok"), OkMark);
  writer.Picture(QStringLiteral("error"), ErrorMark);
  writer.Picture(QStringLiteral("icon"), [](int scale) { return Icon(256 * scale); });
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    writer.Extra(QStringLiteral("icons/hicolor/%1x%1/apps/cifrozor.png").arg(size), Icon(size));
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  // Fonts need a GUI application, but nothing here is ever shown.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList arguments = QGuiApplication::arguments();
  if (arguments.size() != 2) {
    std::fputs("usage: draw_pictures <folder>\n", stderr);
    return 2;
  }
  try {
    DrawAll(arguments.at(1));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "draw_pictures: %s\n", error.what());
    return 1;
  }
  return 0;
}
