// A program of its own for what can be seen only from a fresh process: how
// the application object treats the command line, and what it does where no
// display exists.
//   vcl_probe args ARG...   prints the arguments as the program sees them
//   vcl_probe picture PATH  prints the logical size, the scale and the first
//                           pixel of the loaded picture
#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <iostream>

#include "forms.h"
#include "toolkit.h"

int main(int argc, char** argv) {
  std::string why;
  if (!vcl::TApplication::DisplayAvailable(&why)) {
    std::cerr << why << '\n';
    return 2;
  }
  vcl::TApplication application(argc, argv);
  if (application.ParamStr(1) == "picture") {
    vcl::TPicture picture;
    picture.LoadFromFile(application.ParamStr(2));
    const QPixmap& pixmap = picture.Data()->pixmap;
    std::cout << picture.Width() << ' ' << picture.Height() << ' ' << pixmap.devicePixelRatio()
              << ' ' << pixmap.toImage().pixelColor(0, 0).name().toStdString() << '\n';
    return 0;
  }
  std::cout << "count=" << application.ParamCount() << '\n';
  for (int i = 1; i <= application.ParamCount() + 1; ++i) {
    std::cout << i << '=' << application.ParamStr(i) << '\n';
  }
  std::cout << "toolkit=" << QCoreApplication::arguments().size() << '\n';
  std::cout << "direction=" << (QGuiApplication::isRightToLeft() ? "rtl" : "ltr") << '\n';
  return 0;
}
