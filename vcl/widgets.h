// SPDX-License-Identifier: GPL-3.0-or-later
//
// The toolkit widgets behind the controls. Each widget keeps what it needs
// to paint itself; the control pushes its settings into it. Private to the
// layer.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QValidator>
#include <QWidget>

#include "controls.h"
#include "forms.h"
#include "toolkit.h"

class QEventLoop;
class QScrollBar;

namespace vcl {

// Watches every control's widget: size changes, keyboard focus, keys and the
// mouse wheel are turned into the controls' layouts and events here.
class ControlEvents : public QObject {
 public:
  static ControlEvents* Instance();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
  static bool KeyDown(QWidget* widget, TWinControl* control, QKeyEvent* event);
};

// Raises an event through the dispatch. The handler is copied first, since
// it may destroy the control that holds it.
void Raise(const TNotifyEvent& event, TObject* sender);

// A one-pixel edge: the first colour on the top and left sides, the second
// on the bottom and right sides.
void DrawEdge(QPainter& painter, const QRect& rect, const QColor& topLeft,
              const QColor& bottomRight);
QColor HighlightColor();
QColor ShadowColor();

struct TForm::State {
  // The control of this window that last received the keyboard focus.
  QPointer<QWidget> entered;
  QEventLoop* modalLoop = nullptr;
  bool closeRequested = false;
};

// A window outline: a rectangle in logical pixels whose corners are cut
// along ellipses.
struct TRegion {
  QRect rect;
  QSize ellipse;
  // The pixels inside the outline at a device scale, in device pixels: those
  // whose centres lie inside it. The four corners mirror each other.
  QRegion Pixels(qreal scale) const;
  // The outline as a smooth curve, in logical pixels.
  QPainterPath Path() const;
};

class OutlineWidget;

class FormWidget : public QWidget, public ControlLink {
 public:
  FormWidget();
  // Gives the window its outline. Where windows are composed, the window is
  // translucent and the part outside the outline is taken off smoothly,
  // once, over whatever its controls painted; elsewhere its shape is cut,
  // in device pixels where the platform allows it.
  void ApplyOutline();
  // Keeps the smooth outline above every control of the window.
  void RaiseOutline();

  HRGN outline;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void childEvent(QChildEvent* event) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Cuts the shape for the window's present scale, or takes it away.
  void CutShape();
  bool ShapeNatively(const QRegion& pixels);
  OutlineWidget* smooth_ = nullptr;
  bool nativeShape_ = false;
};

// The part of a translucent window outside its outline, taken off after the
// window and its controls have painted: the edge's partly covered pixels
// keep the share of what was painted there that lies inside the curve. It
// covers the window, lies above its controls and takes no input.
class OutlineWidget : public QWidget {
 public:
  explicit OutlineWidget(FormWidget* form);
  // The outline, in the window's coordinates.
  void SetInside(const QPainterPath& inside);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPainterPath inside_;
};

// A notification that only assistive technology sees: it has no size and
// paints nothing; showing it is what a screen reader presents.
class AnnouncementWidget : public QWidget {
 public:
  explicit AnnouncementWidget(QWidget* parent);
};

// Whether the platform composes windows, so that a translucent window shows
// what lies beneath it: on Wayland, and on X11 while a compositing manager
// runs.
bool WindowsComposed();
// Decides the answer of WindowsComposed from now on, for a platform without
// a compositor of its own (the offscreen one).
void SetWindowsComposed(bool composed);

class PanelWidget : public QWidget, public ControlLink {
 public:
  QString caption;
  TBevelCut bevel = bvRaised;
  bool statusBar = false;
  AnnouncementWidget* announcement = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class LabelWidget : public QLabel, public ControlLink {
 public:
  LabelWidget();
};

class EditWidget : public QLineEdit, public ControlLink {
 public:
  EditWidget();
  // Text set by the program passes the length limit untouched.
  void SetTextWhole(const QString& text);
  void SetLimit(int maxLength) { maxLength_ = maxLength; }
  void SetBevel(TBevelKind kind, TBevelCut outer, TBevelCut inner);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  class Limit;
  friend class Limit;
  int maxLength_ = 0;
  bool programmatic_ = false;
  int lastLength_ = 0;
  TBevelKind bevelKind_ = bkNone;
  TBevelCut bevelOuter_ = bvLowered;
  TBevelCut bevelInner_ = bvRaised;
};

// The whole rectangle of a check box answers a click, not only its box and
// the width of its caption.
class CheckBoxWidget : public QCheckBox, public ControlLink {
 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class SpeedButtonWidget : public QAbstractButton, public ControlLink {
 public:
  SpeedButtonWidget();
  // The strip with its transparent colour already cut out.
  void SetGlyph(const QPixmap& strip, int count);
  void SetFlat(bool flat);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap strip_;
  int count_ = 1;
  bool flat_ = true;
};

class ImageWidget : public QWidget, public ControlLink {
 public:
  QPixmap picture;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class ShapeWidget : public QWidget, public ControlLink {
 public:
  TShapeType shape = stRectangle;
  QColor penColor;
  int penWidth = 1;
  QColor brushColor;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The frame, the visible part in which the children live, and the two bars.
class ScrollBoxWidget : public QWidget, public ControlLink {
 public:
  ScrollBoxWidget();
  QWidget* viewport;
  QScrollBar* horizontal;
  QScrollBar* vertical;
  int frame = 2;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vcl
