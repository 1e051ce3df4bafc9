// SPDX-License-Identifier: GPL-3.0-or-later
//
// The Qt platform's peers and the conversions between the layer's values and
// Qt's. Private to the layer, and to tests that look at the widgets.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <string>

#include "controls.h"
#include "graphics.h"

class QObject;
class QWidget;

namespace vcl {

class ScrollContentWidget;

struct PictureData {
  // The set the application's scale draws from, read as it is loaded.
  QPixmap pixmap;
  // Where it was loaded from, and the plain and the sharp set (scale 2) as
  // a window of another scale first asks for them (PictureAt).
  std::string path;
  mutable QPixmap sets[2];
  mutable bool tried[2] = {false, false};
};

// The picture from the set a screen of the scale draws from; the set read
// at loading where that one is missing.
QPixmap PictureAt(const PictureData& picture, qreal scale);

// The widget behind a control. Every widget of a control derives from it;
// the binding is cleared when the control goes, so that a widget whose
// deletion was put off ignores events.
class ControlPeer {
 public:
  explicit ControlPeer(QWidget* self) : widget(self), client(self), view(self) {}
  ControlPeer(const ControlPeer&) = delete;
  ControlPeer& operator=(const ControlPeer&) = delete;
  virtual ~ControlPeer() = default;

  // Shows the text (platform::SetText) where the kind shows one.
  virtual void ShowText(const QString& /*text*/) {}

  QWidget* const widget;
  // Where the children's widgets are placed.
  QWidget* client;
  // The part of the widget the children are seen in; its size is the
  // control's client size.
  QWidget* view;
  // The content of the scroll box the control lies in, which moves as a
  // whole when the box scrolls; null elsewhere. The control's bounds are
  // measured from the box's view, its widget's geometry from the content.
  ScrollContentWidget* scrolled = nullptr;
  TControl* control = nullptr;
  // The widget paints its whole face itself, its background included.
  bool paintsItself = false;
};

QString ToQString(const std::string& text);
std::string FromQString(const QString& text);

// A picture file: one compiled into the program is its ready bitmap, any
// other is decoded by its format. Null when it is missing or unreadable.
QImage ReadPicture(const QString& path);
// Its size in pixels, without reading its pixels where it can; invalid when
// it is missing or unreadable.
QSize PictureFileSize(const QString& path);

// A picture's size in logical pixels.
inline QSizeF DeviceIndependentSize(const QPixmap& pixmap) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
  return pixmap.deviceIndependentSize();
#else
  // Qt 5's pixmap does not tell it.
  return QSizeF(pixmap.size()) / pixmap.devicePixelRatioF();
#endif
}

QColor ToQColor(TColor color);
// Pixel-exact font: a negative height is the em size in logical pixels, and
// faces missing here are replaced by faces of the same widths.
QFont ToQFont(const TFont& font);

// Deletes a Qt object now, or once control is back in the event loop if a
// handler is running.
void DisposeObject(QObject* object);

// The control a widget stands for; null for other widgets and once the
// control has gone.
TControl* ControlOf(const QWidget* widget);

namespace qt {

// The widget behind a control (for tests).
inline QWidget* WidgetOf(const TControl* control) {
  return control->Peer()->widget;
}

}  // namespace qt

}  // namespace vcl
