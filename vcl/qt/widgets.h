// SPDX-License-Identifier: GPL-3.0-or-later
//
// The Qt widgets behind the controls. Each widget keeps what it needs to
// paint itself; the control pushes its settings into it through the
// platform's functions. Private to the layer.
#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QValidator>
#include <QWidget>
#include <memory>

#include "controls.h"
#include "edges.h"
#include "forms.h"
#include "platform.h"
#include "toolkit.h"

class QScrollBar;

namespace vcl {

// Watches every control's widget: size changes, keyboard focus, keys and the
// mouse wheel are reported to the layer here.
class ControlEvents : public QObject {
 public:
  static ControlEvents* Instance();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};

// The painter scales logical pixels to the screen itself: the layer's rules
// are asked for the look at 96 dots per inch.
constexpr int kLogicalDpi = 96;

QRect ToQRect(const PixelRect& rect);
PixelRect ToPixelRect(const QRect& rect);
// Fills the edges' lines in their order, without antialiasing.
void PaintEdges(QPainter& painter, const Edges& edges);

namespace qt {

// The pixels inside a window outline at a device scale, in device pixels:
// those whose centres lie inside it. The four corners mirror each other.
QRegion OutlinePixels(const TRegion& outline, qreal scale);
// The outline as a smooth curve, in logical pixels.
QPainterPath OutlinePath(const TRegion& outline);
// A speed button's strip of `count` glyphs, and an image's picture, as a
// screen of the scale draws them: from that scale's set, in its pixels.
// Null for no picture.
QPixmap GlyphAt(const PictureData* strip, int count, qreal scale);
QPixmap PictureAtScale(const PictureData* picture, qreal scale);

}  // namespace qt

class OutlineWidget;

class FormWidget : public QWidget, public ControlPeer {
 public:
  FormWidget();
  // Gives the window its outline. Where windows are composed, the window is
  // translucent and the part outside the outline is taken off smoothly,
  // once, over whatever its controls painted; elsewhere its shape is cut,
  // in device pixels where the platform allows it.
  void ApplyOutline();
  // Keeps the smooth outline above every control of the window.
  void RaiseOutline();
  void ShowText(const QString& text) override { setWindowTitle(text); }

  std::shared_ptr<const TRegion> outline;
  // While the window is shown modally: its loop, and the window that was
  // active before.
  std::unique_ptr<QEventLoop> modalLoop;
  QPointer<QWidget> activeBefore;
  // The Tab chain as last linked (platform::SetTabOrder).
  std::vector<ControlPeer*> tabRing;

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

// From Qt 6.8 on, a program tells assistive technology a message to speak by
// an accessibility event of the type Announcement whose object is a
// QAccessibleAnnouncementEvent, which the AT-SPI bridge passes on as an
// announcement. A program built against an older Qt runs on these libraries
// too, so it makes that event itself: Qt's binary compatibility within Qt 6
// fixes the class's layout, the event base followed by the message and the
// politeness, which is what the bridge reads. The event's type is 0x80D0,
// QAccessible::Announcement.
constexpr int kAnnouncementType = 0x80D0;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
using AnnouncementEvent = QAccessibleAnnouncementEvent;
#else
class AnnouncementEvent : public QAccessibleEvent {
 public:
  AnnouncementEvent(QObject* object, const QString& message)
      : QAccessibleEvent(object, QAccessible::InvalidEvent), message_(message) {
    m_type = static_cast<QAccessible::Event>(kAnnouncementType);
  }

  QString message() const { return message_; }
  // 0, polite: after what is being spoken.
  int politeness() const { return politeness_; }

 private:
  QString message_;
  int politeness_ = 0;
};
#endif

// Whether the Qt libraries the program runs on, not those it was built
// against, pass announcements on: 6.8 and later, whose list of accessibility
// events names that type; SetQtAnnounces decides the answer from now on, for
// a test on an older Qt.
bool QtAnnounces();
void SetQtAnnounces(bool announces);

// Whether the platform composes windows, so that a translucent window shows
// what lies beneath it: on Wayland, and on X11 while a compositing manager
// runs.
bool WindowsComposed();
// Decides the answer of WindowsComposed from now on, for a platform without
// a compositor of its own (the offscreen one).
void SetWindowsComposed(bool composed);

class PanelWidget : public QWidget, public ControlPeer {
 public:
  PanelWidget() : ControlPeer(this) {}
  void ShowText(const QString& text) override {
    caption = text;
    update();
  }
  QString caption;
  TBevelCut bevel = bvRaised;
  bool statusBar = false;
  AnnouncementWidget* announcement = nullptr;
  // Carries the panel's announcements where Qt passes them on itself.
  QObject* announcer = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class LabelWidget : public QLabel, public ControlPeer {
 public:
  LabelWidget();
  void ShowText(const QString& text) override { setText(text); }
};

class EditWidget : public QLineEdit, public ControlPeer {
 public:
  EditWidget();
  // Text set by the program passes the length limit untouched.
  void ShowText(const QString& text) override { SetTextWhole(text); }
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
  // Whether a bevel was set: until then the box has Qt's contents margins.
  bool bevelSet_ = false;
  TBevelKind bevelKind_ = bkNone;
  TBevelCut bevelOuter_ = bvLowered;
  TBevelCut bevelInner_ = bvRaised;
};

// The whole rectangle of a check box answers a click, not only its box and
// the width of its caption.
class CheckBoxWidget : public QCheckBox, public ControlPeer {
 public:
  CheckBoxWidget();
  void ShowText(const QString& text) override { setText(text); }

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class SpeedButtonWidget : public QAbstractButton, public ControlPeer {
 public:
  SpeedButtonWidget();
  void ShowText(const QString& text) override { setText(text); }
  // The strip of `count` glyphs the button shows; taken again only when it
  // is another strip or count.
  void SetGlyph(std::shared_ptr<const PictureData> strip, int count);
  void SetFlat(bool flat);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Takes the strip at the scale of the button's screen.
  void ChooseGlyph();

  // The strip as the button was given it, kept while it is shown, and
  // taken again at another scale.
  std::shared_ptr<const PictureData> source_;
  int sourceCount_ = 1;
  // The strip as drawn, its transparent colour already cut out.
  QPixmap strip_;
  int count_ = 1;
  bool flat_ = true;
};

class ImageWidget : public QWidget, public ControlPeer {
 public:
  ImageWidget() : ControlPeer(this) {}
  // The picture the control holds.
  void SetPicture(const PictureData* picture);
  // The picture as drawn, at the scale of the image's screen.
  QPixmap picture;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void ChoosePicture();

  const PictureData* source_ = nullptr;
};

// The shape paints only its outline and fill.
class ShapeWidget : public QWidget, public ControlPeer {
 public:
  ShapeWidget() : ControlPeer(this) { paintsItself = true; }
  TShapeType shape = stRectangle;
  QColor penColor;
  int penWidth = 1;
  QColor brushColor;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class ControlGroup;

// The content of a scroll box, where its controls' widgets lie. Panels, such
// as a test's cards, are kept in groups of a few dozen: the toolkit's work
// for a new or changed widget walks its siblings (their stacking, their
// opaque areas), which then does not grow with the number of panels. A group
// is as large as the box around its panels and paints nothing. Its panels
// lie on it, so their places are translated here: callers see every widget
// in the content's coordinates, and in one stacking order.
//
// A group takes the mouse over the whole of its box, also where none of its
// panels lies, so no widget below a group may lie in its box: a panel joins
// the newest group only when the grown box meets no other widget, and a
// group in whose box a widget below it comes to lie gives its panels back to
// the content. Assistive technology sees every control as a child of the
// content, the groups not at all.
class ScrollContentWidget : public QWidget {
 public:
  explicit ScrollContentWidget(QWidget* view);
  // Puts the widget on top of the content's stacking order.
  void Place(QWidget* widget);
  // The widget's place in the content.
  QRect Geometry(const QWidget* widget) const;
  // Moves or resizes the widget. A panel on top of the content with nothing
  // on it yet joins a group here.
  void SetGeometry(QWidget* widget, const QRect& geometry);
  // The controls' widgets, from the bottom of the stacking order to the top.
  QList<QWidget*> Widgets() const;
  // Puts the widget above all others, or right below the sibling.
  void Raise(QWidget* widget);
  void StackUnder(QWidget* widget, QWidget* sibling);
  // The widget's control is going: its group, if any, takes no new panel,
  // and goes with the widget if it was its last control's, so that what
  // follows does not depend on when the widgets are deleted.
  static void Leaving(const QWidget* widget);

 private:
  // The panel on top joins the group below it, or starts a group; it stays
  // by itself where either box would meet another widget.
  void Join(QWidget* panel);
  // Whether the box may be the group's (null: a new one on top) without
  // meeting a widget below the group or another group above it.
  bool Free(const QRect& box, const ControlGroup* group, const QWidget* panel) const;
  // Gives the group the box, keeping its panels where they lie.
  void Fit(ControlGroup* group, const QRect& box);
  // The box around the group's panels, the widget (if one) taken at the
  // given place instead of its own.
  QRect BoxWith(const ControlGroup* group, const QWidget* widget, const QRect& place) const;
  // The groups above the widget whose boxes it lies in give their panels back.
  void ClearAbove(const QWidget* widget);
  // The group's panels go back on the content where the group lay, in their
  // order, each as shown as it was; the window keeps its focused control.
  void Dissolve(ControlGroup* group);
  // The panel goes on top of the content, as shown as it was, keeping the
  // focus; its group shrinks to the panels left.
  void TakeOut(QWidget* panel);
};

// A group of panels on a scroll box's content (see there).
class ControlGroup : public QWidget {
 public:
  explicit ControlGroup(ScrollContentWidget* content);
  // Set once a panel left or is leaving: the group takes no new one.
  bool closed = false;
  // Set once the group lost its last panel (Go): it is hidden and goes.
  bool gone = false;
  void Go();

 protected:
  void childEvent(QChildEvent* event) override;
};

// The frame, the visible part (the view), and the two bars. The children
// live on the content, a widget in the view that is moved as a whole when
// the box scrolls, at minus the scroll positions, and is as large as the
// scroll ranges, or the view where that is larger.
class ScrollBoxWidget : public QWidget, public ControlPeer {
 public:
  ScrollBoxWidget();
  QWidget* viewport;
  ScrollContentWidget* content;
  // Index 0 is the horizontal bar, 1 the vertical one.
  QScrollBar* bars[2];
  int frame = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TimerPeer : public QTimer {
 public:
  explicit TimerPeer(TTimer* timer);
};

}  // namespace vcl
