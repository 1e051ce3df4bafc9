// SPDX-License-Identifier: GPL-3.0-or-later
//
// A program of its own for what can be seen only from a fresh process: how
// the application object treats the command line, and what it does where no
// display exists.
//   vcl_probe args ARG...   prints the arguments as the program sees them
//   vcl_probe picture PATH  prints the logical size, the scale and the first
//                           pixel of the loaded picture
//   vcl_probe caret TEXT    types TEXT into a focused answer box of the
//                           program's cards (65 x 26, a one-pixel soft bevel,
//                           margins of 3), and prints the first and last
//                           device-pixel columns of its caret, counted from
//                           the box's left edge
//   vcl_probe outline       on an X server with two screens: gives the
//                           second twice the scale, cuts a 450 x 261 window
//                           with corners of 64 x 64, shows it on the first
//                           screen, then on the second; prints, for each
//                           showing, the size of the window's X shape and
//                           the device-pixel insets of the outermost 12 rows
//                           of its four corners
//   vcl_probe pictures PATH on an X server with two screens, the second at
//                           twice the scale: shows a window with an image
//                           of the picture on the first screen, then on the
//                           second; prints, for each showing, the scale
//                           and the first pixel of what the image paints
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QWindow>
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <qpa/qplatformnativeinterface.h>
#endif
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "answer_box.h"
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
  vcl::TEdit* edit = MakeAnswerBox(&form, 20, 10);
  form.ShowForm();
  edit->SetFocus();
  if (!QTest::qWaitFor([&] { return edit->Focused(); })) {
    std::cerr << "the box did not take the focus\n";
    return 1;
  }
  QTest::keyClicks(vcl::qt::WidgetOf(edit), QString::fromStdString(text));
  // The caret inverts what lies under it: the box colour turns into this.
  const QColor box = vcl::ToQColor(edit->Color());
  const QColor caret(255 - box.red(), 255 - box.green(), 255 - box.blue());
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

// The window's shape on the X server, in device pixels.
QRegion XShape(QWidget* window) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11->connection();
#else
  // Qt 5 hands out the X11 connection by name.
  auto* connection = static_cast<xcb_connection_t*>(
      QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("connection"));
#endif
  const std::unique_ptr<xcb_shape_get_rectangles_reply_t, decltype(&std::free)> reply(
      xcb_shape_get_rectangles_reply(
          connection,
          xcb_shape_get_rectangles(connection, static_cast<xcb_window_t>(window->winId()),
                                   XCB_SHAPE_SK_BOUNDING),
          nullptr),
      &std::free);
  QRegion shape;
  if (reply != nullptr) {
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i) {
      shape += QRect(r[i].x, r[i].y, r[i].width, r[i].height);
    }
  }
  return shape;
}

// The first pixel inside the shape counted from the left and from the right,
// on the outermost rows from the top and from the bottom.
void PrintCorners(const QRegion& shape, int rows) {
  const QRect bounds = shape.boundingRect();
  const auto inset = [&](int y, bool fromLeft) {
    for (int i = 0; i < bounds.width(); ++i) {
      if (shape.contains(QPoint(fromLeft ? i : bounds.width() - 1 - i, y))) {
        return i;
      }
    }
    return -1;
  };
  std::cout << bounds.width() << 'x' << bounds.height();
  for (const bool top : {true, false}) {
    for (const bool left : {true, false}) {
      std::cout << ' ';
      for (int row = 0; row < rows; ++row) {
        std::cout << (row > 0 ? "," : "") << inset(top ? row : bounds.height() - 1 - row, left);
      }
    }
  }
  std::cout << '\n';
}

// Gives the second screen of the X server twice the scale, through the
// font resolution the toolkit reads from each screen's resources, as a
// desktop sets it on every screen (96 on the first). The
// connection that sets them is returned, to be closed once the toolkit has
// connected: the server forgets them when its last client goes.
xcb_connection_t* DoubleSecondScreen() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
  if (xcb_connection_has_error(connection) != 0 || screen.rem < 2) {
    xcb_disconnect(connection);
    return nullptr;
  }
  for (const std::string resources : {"Xft.dpi:\t96\n", "Xft.dpi:\t192\n"}) {
    const xcb_void_cookie_t set = xcb_change_property_checked(
        connection, XCB_PROP_MODE_REPLACE, screen.data->root, XCB_ATOM_RESOURCE_MANAGER,
        XCB_ATOM_STRING, 8, static_cast<uint32_t>(resources.size()), resources.data());
    xcb_generic_error_t* error = xcb_request_check(connection, set);
    if (error != nullptr) {
      std::free(error);
      xcb_disconnect(connection);
      return nullptr;
    }
    xcb_screen_next(&screen);
  }
  return connection;
}

// The two screens of the probe's X server, or none (saying so) where it has
// fewer.
QList<QScreen*> TwoScreens() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.size() < 2 || QGuiApplication::platformName() != QLatin1String("xcb")) {
    std::cerr << "needs an X server with two screens\n";
    return {};
  }
  return screens.mid(0, 2);
}

// Shows the form on the screen; false (saying so) if it did not appear.
bool ShowOnScreen(ProbeForm& form, QScreen* screen) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
  vcl::qt::WidgetOf(&form)->setScreen(screen);
#else
  // A Qt 5 widget is moved to a screen through its window.
  vcl::qt::WidgetOf(&form)->winId();
  vcl::qt::WidgetOf(&form)->windowHandle()->setScreen(screen);
#endif
  form.ShowForm();
  if (!QTest::qWaitForWindowExposed(vcl::qt::WidgetOf(&form))) {
    std::cerr << "the window was not shown\n";
    return false;
  }
  return true;
}

int PrintOutlines() {
  const QList<QScreen*> screens = TwoScreens();
  if (screens.isEmpty()) {
    return 1;
  }
  ProbeForm form;
  form.SetBorderStyle(vcl::bsNone);
  form.SetClientWidth(450);
  form.SetClientHeight(261);
  vcl::SetWindowRgn(&form, vcl::CreateRoundRectRgn(0, 0, 450, 261, 64, 64), false);
  for (QScreen* screen : screens) {
    if (!ShowOnScreen(form, screen)) {
      return 1;
    }
    PrintCorners(XShape(vcl::qt::WidgetOf(&form)), 12);
    form.Hide();
    QTest::qWait(50);
  }
  return 0;
}

int PrintPictures(const std::string& path) {
  const QList<QScreen*> screens = TwoScreens();
  if (screens.isEmpty()) {
    return 1;
  }
  ProbeForm form;
  form.SetClientWidth(100);
  form.SetClientHeight(60);
  auto* image = new vcl::TImage(&form);
  image->SetParent(&form);
  image->SetBounds(10, 10, 40, 40);
  image->Picture()->LoadFromFile(path);
  for (QScreen* screen : screens) {
    if (!ShowOnScreen(form, screen)) {
      return 1;
    }
    // What the image paints, in the device pixels of its screen.
    const QImage drawn = vcl::qt::WidgetOf(image)->grab().toImage();
    std::cout << drawn.devicePixelRatio() << ' ' << drawn.pixelColor(0, 0).name().toStdString()
              << '\n';
    form.Hide();
    QTest::qWait(50);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string why;
  if (!vcl::TApplication::DisplayAvailable(&why)) {
    std::cerr << why << '\n';
    return 2;
  }
  xcb_connection_t* resources = nullptr;
  if (argc > 1 && (std::string(argv[1]) == "outline" || std::string(argv[1]) == "pictures")) {
    resources = DoubleSecondScreen();
    if (resources == nullptr) {
      std::cerr << "needs an X server with two screens\n";
      return 1;
    }
  }
  vcl::TApplication application(argc, argv);
  if (resources != nullptr) {
    xcb_disconnect(resources);
  }
  if (application.ParamStr(1) == "caret") {
    return PrintCaret(application.ParamStr(2));
  }
  if (application.ParamStr(1) == "outline") {
    return PrintOutlines();
  }
  if (application.ParamStr(1) == "pictures") {
    return PrintPictures(application.ParamStr(2));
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
