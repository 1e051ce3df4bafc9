#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <qpa/qplatformnativeinterface.h>
#endif
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms.h"
#include "widgets.h"

namespace vcl {

namespace qt {

QRegion OutlinePixels(const TRegion& outline, qreal scale) {
  const int left = qRound(outline.left * scale);
  const int top = qRound(outline.top * scale);
  const int width = qRound(outline.width * scale);
  const int height = qRound(outline.height * scale);
  // The corner ellipse's half axes, at most half the rectangle.
  const qreal a = std::min(outline.ellipseWidth * scale, qreal(width)) / 2;
  const qreal b = std::min(outline.ellipseHeight * scale, qreal(height)) / 2;
  const int rows = static_cast<int>(std::ceil(b));
  QRegion region(left, top + rows, width, std::max(0, height - 2 * rows));
  // Each of the top rows holds the pixels whose centres lie inside the
  // ellipse; the bottom rows mirror them, and each row is symmetric, so the
  // four corners are mirror images of each other.
  for (int row = 0; row < rows; ++row) {
    const qreal dy = (b - (row + 0.5)) / b;
    const qreal dx = dy >= 1 ? 0 : a * std::sqrt(1 - dy * dy);
    const int inset = std::max(0, static_cast<int>(std::ceil(a - dx - 0.5)));
    if (width - 2 * inset <= 0) {
      continue;
    }
    region += QRect(left + inset, top + row, width - 2 * inset, 1);
    region += QRect(left + inset, top + height - 1 - row, width - 2 * inset, 1);
  }
  return region;
}

QPainterPath OutlinePath(const TRegion& outline) {
  QPainterPath path;
  path.addRoundedRect(QRectF(outline.left, outline.top, outline.width, outline.height),
                      std::min(outline.ellipseWidth, outline.width) / 2.0,
                      std::min(outline.ellipseHeight, outline.height) / 2.0);
  return path;
}

}  // namespace qt

namespace {

std::optional<bool> composedOverride;

xcb_connection_t* X11Connection() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
#else
  // Qt 5 has no native interface of the X11 application: its platform
  // hands out the connection by name, and only the X11 platform has one.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    return nullptr;
  }
  return static_cast<xcb_connection_t*>(
      QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("connection"));
#endif
}

// A compositing manager owns the selection _NET_WM_CM_S<n> of the screen it
// composes; a display with several screens counts as composed when one is.
bool X11CompositingManager(xcb_connection_t* connection) {
  const int screens = xcb_setup_roots_length(xcb_get_setup(connection));
  for (int screen = 0; screen < screens; ++screen) {
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.c_str()),
            nullptr),
        &std::free);
    if (atom == nullptr || atom->atom == XCB_NONE) {
      continue;
    }
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    if (owner != nullptr && owner->owner != XCB_NONE) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool WindowsComposed() {
  if (composedOverride.has_value()) {
    return *composedOverride;
  }
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    return true;
  }
  xcb_connection_t* connection = X11Connection();
  return connection != nullptr && X11CompositingManager(connection);
}

void SetWindowsComposed(bool composed) {
  composedOverride = composed;
}

OutlineWidget::OutlineWidget(FormWidget* form) : QWidget(form) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(form->rect());
  show();
}

void OutlineWidget::SetInside(const QPainterPath& inside) {
  inside_ = inside;
  update();
}

void OutlineWidget::paintEvent(QPaintEvent*) {
  // The window's rectangle and the outline within it, filled by the
  // odd-even rule: what lies outside the curve.
  QPainterPath outside;
  outside.addRect(QRectF(rect()));
  outside.addPath(inside_);
  outside.setFillRule(Qt::OddEvenFill);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // What lies outside goes, in the share of each pixel it covers.
  painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
  painter.fillPath(outside, Qt::black);
}

void FormWidget::ApplyOutline() {
  const bool smooth = outline != nullptr && WindowsComposed();
  if (smooth) {
    if (smooth_ == nullptr) {
      smooth_ = new OutlineWidget(this);
    }
    smooth_->SetInside(qt::OutlinePath(*outline));
    smooth_->raise();
  } else {
    delete smooth_;
    smooth_ = nullptr;
  }
  // Translucency is chosen when the native window is made: a window made
  // the other way is made again when it is next shown.
  if (smooth != testAttribute(Qt::WA_TranslucentBackground)) {
    if (testAttribute(Qt::WA_WState_Created) && !isVisible()) {
      destroy();
    }
    setAttribute(Qt::WA_TranslucentBackground, smooth);
  }
  CutShape();
}

void FormWidget::CutShape() {
  const bool cut = outline != nullptr && smooth_ == nullptr;
  // The toolkit cuts a shape in logical pixels: at a higher scale its curves
  // would be steps of several device pixels, so the native window is cut in
  // device pixels where the platform allows it. The toolkit's own mask goes
  // first, since clearing it afterwards would uncut the native window.
  const qreal scale = devicePixelRatioF();
  if (cut && scale != 1 && X11Connection() != nullptr) {
    clearMask();
    if (ShapeNatively(qt::OutlinePixels(*outline, scale))) {
      return;
    }
  }
  if (nativeShape_) {
    ShapeNatively(QRegion());
  }
  if (cut) {
    setMask(qt::OutlinePixels(*outline, 1));
  } else {
    clearMask();
  }
}

void FormWidget::RaiseOutline() {
  if (smooth_ != nullptr) {
    smooth_->raise();
  }
}

void FormWidget::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  // A control added later would lie above the outline.
  if (event->added() && event->child() != smooth_) {
    RaiseOutline();
  }
}

bool FormWidget::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::Resize && smooth_ != nullptr) {
    smooth_->setGeometry(rect());
  }
  // On another screen, or at another scale, the shape is cut anew in the
  // device pixels there.
  if (event->type() == QEvent::ScreenChangeInternal
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
      || event->type() == QEvent::DevicePixelRatioChange
#endif
  ) {
    if (outline != nullptr) {
      CutShape();
    }
  }
  return handled;
}

// Cuts the X11 window's shape to the pixels; an empty region uncuts it.
bool FormWidget::ShapeNatively(const QRegion& pixels) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) {
    return false;
  }
  const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
  if (shape == nullptr || shape->present == 0) {
    return false;
  }
  const auto window = static_cast<xcb_window_t>(winId());
  if (pixels.isEmpty()) {
    xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_NONE);
  } else {
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& r : pixels) {
      rectangles.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                            static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())});
    }
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                         XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                         static_cast<uint32_t>(rectangles.size()), rectangles.data());
  }
  xcb_flush(connection);
  nativeShape_ = !pixels.isEmpty();
  return true;
}

void FormWidget::paintEvent(QPaintEvent*) {
  // A translucent window gets no background from the toolkit.
  QPainter painter(this);
  painter.fillRect(rect(), palette().brush(QPalette::Window));
}

}  // namespace vcl
