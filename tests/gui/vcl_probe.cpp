// SPDX-License-Identifier: GPL-3.0-or-later
//
// A program of its own for what can be seen only from a fresh process: how
// the application object treats the command line, and what it does where no
// display exists.
//   vcl_probe args ARG...   prints the arguments as the program sees them
//   vcl_probe picture PATH  prints the logical size, the scale and the first
//                           pixel of the loaded picture
//   vcl_probe caret TEXT    types TEXT into a focused 65 x 26 box with a
//                           one-pixel soft bevel and margins of 3, and prints
//                           the first and last device-pixel columns of its
//                           caret, counted from the box's left edge
#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <iostream>

#include "forms.h"
#include "toolkit.h"

namespace {

class ProbeForm : public vcl::TForm {
 public:
  ProbeForm() : TForm(nullptr) {}
};

int PrintCaret(const std::string& text) {
  // A caret that does not blink is there whenever the box is drawn.
  QApplication::setCursorFlashTime(0);
  ProbeForm form;
  form.SetClientWidth(120);
  form.SetClientHeight(60);
  auto* edit = new vcl::TEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(20, 10, 65, 26);
  edit->Font()->SetName("Times New Roman");
  edit->Font()->SetHeight(-19);
  edit->SetColor(vcl::clSkyBlue);
  edit->SetBorderStyle(vcl::bsNone);
  edit->SetBevelKind(vcl::bkSoft);
  edit->SetBevelOuter(vcl::bvLowered);
  edit->SetBevelInner(vcl::bvNone);
  edit->SetMargins(3, 3);
  form.ShowForm();
  edit->SetFocus();
  if (!QTest::qWaitFor([&] { return edit->Focused(); })) {
    std::cerr << "the box did not take the focus\n";
    return 1;
  }
  QTest::keyClicks(vcl::qt::WidgetOf(edit), QString::fromStdString(text));
  // The caret inverts what lies under it: the box colour turns into this.
  const QColor caret(255 - 166, 255 - 202, 255 - 240);
  const QImage image = vcl::qt::WidgetOf(edit)->grab().toImage();
  int first = -1;
  int last = -1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (image.pixelColor(x, y) == caret) {
        first = first < 0 ? x : first;
        last = x;
        break;
      }
    }
  }
  std::cout << first << ' ' << last << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string why;
  if (!vcl::TApplication::DisplayAvailable(&why)) {
    std::cerr << why << '\n';
    return 2;
  }
  vcl::TApplication application(argc, argv);
  if (application.ParamStr(1) == "caret") {
    return PrintCaret(application.ParamStr(2));
  }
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
