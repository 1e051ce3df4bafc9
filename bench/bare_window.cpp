// SPDX-License-Identifier: GPL-3.0-or-later
//
// The floor for the start-up benchmark: the least a Qt Widgets program does
// to show what the drill shows first. A frameless window fills the screen's
// available area (there may be no window manager to maximise it), with a
// label and an edit that has the keyboard focus, in the look the drill uses.
//
//   bare_window [--faces]
//
// --faces also does what the drill's first screen cannot do without: it
// draws the heading, the clock and the card's text and answer box in the
// faces and sizes the drill draws them in (each face and size is a font of
// its own that the toolkit looks up and loads), and gives the window an icon
// of the sizes the drill's icon has. Everything else the drill does on its
// way to the first card (its other controls, pictures, the settings window)
// is left out, so that the drill against this floor shows what the program
// itself costs.
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QStyleFactory>
#include <QWidget>
#include <cstring>
#include <memory>

namespace {

QFont Face(const char* family, int pixels, bool bold) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

}  // namespace

int main(int argc, char** argv) {
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
  // As the drill does on Qt 5: Qt 6's high density and its 96 dots per inch
  // on a desktop without Xft.dpi, as the benchmark's Xvfb is, and no OpenGL
  // loaded at start.
  qputenv("QT_FONT_DPI", "96");
  qputenv("QT_XCB_GL_INTEGRATION", "none");
  QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
  QApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
  QApplication application(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  const bool faces = argc > 1 && std::strcmp(argv[1], "--faces") == 0;

  QWidget window(nullptr, Qt::FramelessWindowHint);
  window.setWindowTitle(QStringLiteral("Цифрозор"));
  window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
  QLabel label(QStringLiteral("Задание 1: 7,18 + 3,25 ="), &window);
  label.move(20, 60);
  QLineEdit edit(&window);
  edit.setGeometry(200, 58, 65, 26);
  edit.setFocus();

  // Without --faces the window has the label and the edit alone.
  std::unique_ptr<QLabel> heading;
  std::unique_ptr<QLabel> clock;
  if (faces) {
    heading = std::make_unique<QLabel>(QStringLiteral("Действия с десятичными дробями"), &window);
    heading->setFont(Face("Times New Roman", 32, true));
    heading->move(241, 0);
    clock = std::make_unique<QLabel>(QStringLiteral("00:00"), &window);
    clock->setFont(Face("Arial", 13, false));
    clock->move(903, 680);
    label.setFont(Face("Times New Roman", 19, false));
    edit.setFont(label.font());
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
      QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
      image.fill(QColor(30, 90, 160, 200));
      icon.addPixmap(QPixmap::fromImage(image));
    }
    QApplication::setWindowIcon(icon);
  }

  window.show();
  window.raise();
  window.activateWindow();
  return QApplication::exec();
}
