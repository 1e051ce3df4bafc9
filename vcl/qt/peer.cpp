/*
 * Carries out the platform calls on controls with Qt widgets: a ControlPeer is one part of a
 * widget's object, and the calls cast it to the widget class that NewPeer chose for its kind.
 * SetParent records in `scrolled` whether a control lies on a scroll box's content, and SetBounds,
 * SetStacking and DestroyPeer act on that record. A modal showing goes through SetModal(true),
 * ModalRun, ModalQuit and SetModal(false), sharing the loop kept in the FormWidget. Pictures are
 * fetched for a screen scale, cut out if they are glyphs, and shrunk to device pixels before they
 * are handed to a widget.
 */
#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "picture_file.h"
#include "platform.h"
#include "stacking.h"
#include "toolkit.h"
#include "widgets.h"

namespace vcl {

namespace {

// The cast is unchecked: the peer must have been made with kForm.
FormWidget* Form(ControlPeer* peer) {
  return static_cast<FormWidget*>(peer);
}

// The strip with the colour of its lower-left pixel made transparent.
QPixmap CutOutBackground(const QPixmap& strip) {
  // In this format each pixel is one unpremultiplied QRgb, so it can be compared and overwritten
  // as a whole.
  QImage image = strip.toImage().convertToFormat(QImage::Format_ARGB32);
  // The strip must not be null, or the row asked for would be -1; GlyphAt checks that. The colour
  // is read before the loop, which clears this pixel too.
  const QRgb background = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // The match is exact and covers the whole strip, so pixels of that colour inside a glyph
      // become transparent as well.
      if (line[x] == background) {
        line[x] = qRgba(0, 0, 0, 0);
      }
    }
  }
  QPixmap result = QPixmap::fromImage(image);
  // AtScreenScale compares this ratio with the screen's, so the cut strip must carry the ratio of
  // its source.
  result.setDevicePixelRatio(strip.devicePixelRatio());
  return result;
}

// A picture of a scale above the screen's (the sharp set at 1.25, 1.5,
// 1.75) scaled to the screen's pixels smoothly, each of its parts side by
// side on its own, rather than left to the painter, which would drop pixels.
QPixmap AtScreenScale(const QPixmap& picture, int parts, qreal screen) {
  const qreal own = picture.devicePixelRatio();
  // A picture at or below the screen's scale is returned as it is. The check on `parts` also keeps
  // the division below from dividing by zero.
  if (picture.isNull() || own <= screen || parts < 1) {
    return picture;
  }
  // Premultiplied colours already carry the weight of their alpha, so mixing an edge pixel with a
  // cut-out one does not darken the edge.
  const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Whole pixels only: columns left over when the width does not divide evenly are dropped at the
  // right.
  const int partWidth = image.width() / parts;
  // Rounded first to logical pixels, then to the screen's. A part 33 pixels wide at scale 2 is 17
  // logical pixels and so 26 pixels at screen scale 1.5; rounding once would give 25.
  const int toPart = qRound(qRound(partWidth / own) * screen);
  const int toHeight = qRound(qRound(image.height() / own) * screen);
  QImage scaled(toPart * parts, toHeight, QImage::Format_ARGB32_Premultiplied);
  for (int p = 0; p < parts; ++p) {
    // The copy has rows of exactly partWidth pixels of 4 bytes, without the neighbouring parts
    // between them, so its bytes can be passed on as one run.
    const QImage part = image.copy(p * partWidth, 0, partWidth, image.height());
    const std::vector<unsigned char> pixels =
        ScalePixels(std::span(part.constBits(), static_cast<size_t>(part.sizeInBytes())), partWidth,
                    part.height(), toPart, toHeight);
    // Without scaled pixels the whole picture goes back unscaled, including the parts already
    // done, and the painter scales it.
    if (pixels.empty()) {
      return picture;
    }
    for (int row = 0; row < toHeight; ++row) {
      // Both offsets count 4 bytes a pixel. With toPart 20, part 2 starts at byte 160 of the
      // target row, and row 3 of the scaled part starts at byte 240 of `pixels`.
      std::memcpy(scaled.scanLine(row) + size_t{4} * static_cast<size_t>(p * toPart),
                  &pixels[size_t{4} * static_cast<size_t>(row * toPart)],
                  size_t{4} * static_cast<size_t>(toPart));
    }
  }
  QPixmap result = QPixmap::fromImage(scaled);
  // With the screen's ratio the painter can draw the pixels one to one.
  result.setDevicePixelRatio(screen);
  return result;
}

}  // namespace

// Deleting at once could destroy an object whose own code is still on the call stack. deleteLater
// waits until control is back in the event loop.
void DisposeObject(QObject* object) {
  if (HandlerDepth() > 0) {
    object->deleteLater();
  } else {
    delete object;
  }
}

// The cast goes sideways, from the QWidget base to the ControlPeer base of the same object. The
// result is null for a null widget, for a widget that is no peer, and for a peer that DestroyPeer
// has begun to take down.
TControl* ControlOf(const QWidget* widget) {
  const auto* peer = dynamic_cast<const ControlPeer*>(widget);
  return peer != nullptr ? peer->control : nullptr;
}

namespace {

// CreatePeer uses the result without a check, so a new kind needs its own case here.
ControlPeer* NewPeer(platform::PeerKind kind) {
  switch (kind) {
    case platform::PeerKind::kForm:
      return new FormWidget;
    case platform::PeerKind::kPanel:
      return new PanelWidget;
    case platform::PeerKind::kLabel:
      return new LabelWidget;
    case platform::PeerKind::kEdit:
      return new EditWidget;
    case platform::PeerKind::kCheckBox:
      return new CheckBoxWidget;
    case platform::PeerKind::kSpeedButton:
      return new SpeedButtonWidget;
    case platform::PeerKind::kImage:
      return new ImageWidget;
    case platform::PeerKind::kShape:
      return new ShapeWidget;
    case platform::PeerKind::kScrollBox:
      return new ScrollBoxWidget;
  }
  return nullptr;
}

}  // namespace

ControlPeer* platform::CreatePeer(PeerKind kind, TControl* control) {
  ControlPeer* peer = NewPeer(kind);
  // Set before the filter goes on, so ControlOf can answer for the widget from the first filtered
  // event.
  peer->control = control;
  peer->widget->installEventFilter(ControlEvents::Instance());
  return peer;
}

void platform::DestroyPeer(ControlPeer* peer) {
  // Cleared first, so events raised during the rest of the teardown find no control through
  // ControlOf. SetStacking skips such a peer too while its deletion is pending.
  peer->control = nullptr;
  QWidget* widget = peer->widget;
  // The windows that stay above this one outlive it: they leave it before Qt
  // would delete them with it.
  if (widget->isWindow()) {
    // Collected first, since setParent below changes the list of children being walked.
    std::vector<QWidget*> above;
    for (QObject* child : widget->children()) {
      if (child->isWidgetType() && static_cast<QWidget*>(child)->isWindow()) {
        above.push_back(static_cast<QWidget*>(child));
      }
    }
    for (QWidget* window : above) {
      // The type bits are replaced by a plain window's; the other flags, such as the frameless
      // hint, are kept.
      window->setParent(nullptr, (window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
    }
  }
  // Without this, Qt would hand the focus on to the next control of the
  // window and raise its OnEnter while this one is half destroyed.
  if (QWidget* focus = QApplication::focusWidget();
      focus != nullptr && (focus == widget || widget->isAncestorOf(focus))) {
    focus->clearFocus();
  }
  if (peer->scrolled != nullptr) {
    ScrollContentWidget::Leaving(widget);
  }
  if (HandlerDepth() > 0) {
    // The deletion is put off in this case, and the widget would stay on the screen until then.
    widget->hide();
  }
  // The peer goes with the widget and must not be used after this call.
  DisposeObject(widget);
}

void platform::SetParent(ControlPeer* peer, ControlPeer* parent) {
  // Reset first, so a control that leaves a scroll box is no longer placed through its content.
  peer->scrolled = nullptr;
  if (parent == nullptr) {
    // A widget without a parent is a window of its own in Qt; hidden, it does not appear as one.
    peer->widget->hide();
    peer->widget->setParent(nullptr);
  } else if (parent->client != parent->view) {
    // Where client and view differ, the parent is a scroll box, and its children belong on the
    // moving content rather than on the box.
    peer->scrolled = static_cast<ScrollBoxWidget*>(parent)->content;
    peer->scrolled->Place(peer->widget);
  } else {
    peer->widget->setParent(parent->client);
  }
}

void platform::SetBounds(ControlPeer* peer, const Rect& bounds) {
  // Negative sizes count as zero.
  QRect geometry(bounds.left, bounds.top, std::max(0, bounds.width), std::max(0, bounds.height));
  if (peer->scrolled != nullptr) {
    // Bounds are relative to the view, while the content wants places within itself. With the
    // content scrolled to y -40, a control at top 10 lies at 50 in the content.
    peer->scrolled->SetGeometry(peer->widget, geometry.translated(-peer->scrolled->pos()));
  } else if (peer->widget->geometry() != geometry) {
    peer->widget->setGeometry(geometry);
  }
}

void platform::SetVisible(ControlPeer* peer, bool visible) {
  peer->widget->setVisible(visible);
}

bool platform::IsShown(const ControlPeer* peer) {
  // Qt counts a widget as visible only when its ancestors are, so a control set visible on a
  // hidden window gives false.
  return peer->widget->isVisible();
}

void platform::SetEnabled(ControlPeer* peer, bool enabled) {
  peer->widget->setEnabled(enabled);
}

void platform::SetLook(ControlPeer* peer, const TFont& font, TColor color, bool parentColor) {
  QWidget* widget = peer->widget;
  widget->setFont(ToQFont(font));
  QPalette palette = widget->palette();
  const QColor text = ToQColor(font.Color());
  const QColor back = ToQColor(color);
  // The disabled group is left out, so disabled text keeps the colour it had in the palette. The
  // backgrounds below are set for all groups.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, text);
    palette.setColor(group, QPalette::Text, text);
    palette.setColor(group, QPalette::ButtonText, text);
  }
  palette.setColor(QPalette::Window, back);
  palette.setColor(QPalette::Base, back);
  palette.setColor(QPalette::Button, back);
  widget->setPalette(palette);
  // With the parent's colour nothing is painted, so the parent shows through.
  // A window paints its own background (see its widget).
  widget->setAutoFillBackground(!parentColor && !widget->isWindow() && !peer->paintsItself);
  if (peer->paintsItself) {
    widget->update();
  }
}

void platform::SetCursor(ControlPeer* peer, TCursor cursor) {
  if (cursor == crHandPoint) {
    peer->widget->setCursor(Qt::PointingHandCursor);
  } else {
    // Without a cursor of its own the widget shows its parent's.
    peer->widget->unsetCursor();
  }
}

void platform::SetText(ControlPeer* peer, const std::string& text) {
  peer->ShowText(ToQString(text));
}

void platform::SetToolTip(ControlPeer* peer, const std::string& text) {
  peer->widget->setToolTip(ToQString(text));
}

void platform::SetAccessibleName(ControlPeer* peer, const std::string& name) {
  peer->widget->setAccessibleName(ToQString(name));
}

std::string platform::AccessibleName(const ControlPeer* peer) {
  // The interface gives the name that assistive tools are told, which can come from the widget's
  // text when no name was set. The stored name serves where there is no interface.
  if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(peer->widget)) {
    return FromQString(accessible->text(QAccessible::Name));
  }
  return FromQString(peer->widget->accessibleName());
}

void platform::SetStacking(ControlPeer* parent, const std::vector<ControlPeer*>& bottomUp) {
  // Qt keeps the children in stacking order, the lowest first.
  const QList<QWidget*> widgets =
      parent->client != parent->view
          ? static_cast<const ScrollBoxWidget*>(parent)->content->Widgets()
          : parent->client->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  std::vector<ControlPeer*> now;
  for (QWidget* widget : widgets) {
    // Helper widgets that are no peers are passed over, and so are peers already waiting for
    // deletion, whose control is null.
    if (auto* peer = dynamic_cast<ControlPeer*>(widget);
        peer != nullptr && peer->control != nullptr) {
      now.push_back(peer);
    }
  }
  for (const StackMove& move : StackMoves(now, bottomUp)) {
    QWidget* widget = move.peer->widget;
    // Without an `above` the widget goes on top of its siblings; otherwise it goes directly
    // beneath that one.
    if (move.above == nullptr) {
      if (move.peer->scrolled != nullptr) {
        move.peer->scrolled->Raise(widget);
      } else {
        widget->raise();
      }
    } else if (move.peer->scrolled != nullptr) {
      move.peer->scrolled->StackUnder(widget, move.above->widget);
    } else {
      widget->stackUnder(move.above->widget);
    }
  }
}

void platform::SetTabOrder(ControlPeer* form, const std::vector<ControlPeer*>& ring) {
  // Mostly a control joins the chain at its end, or leaves it there: only
  // what follows the part that stays is linked anew.
  std::vector<ControlPeer*>& linked = Form(form)->tabRing;
  // The length of the common beginning. From A B C to A B D it is 2: C leaves the ring, and D is
  // linked after B.
  const size_t kept = static_cast<size_t>(
      std::mismatch(linked.begin(), linked.end(), ring.begin(), ring.end()).first - linked.begin());
  for (size_t i = kept; i < linked.size(); ++i) {
    // Tab now skips the control, though a click can still focus it. One that merely moved within
    // the ring gets its tab stop back in the next loop, so this loop must run first.
    linked[i]->widget->setFocusPolicy(Qt::ClickFocus);
  }
  for (size_t i = kept; i < ring.size(); ++i) {
    ring[i]->widget->setFocusPolicy(Qt::StrongFocus);
    if (i > 0) {
      QWidget::setTabOrder(ring[i - 1]->widget, ring[i]->widget);
    }
  }
  // These are plain pointers that the next call follows, so a peer must be taken out of the ring
  // before it is destroyed.
  linked = ring;
}

void platform::SetFocus(ControlPeer* peer) {
  peer->widget->setFocus(Qt::OtherFocusReason);
}

bool platform::Focused(const ControlPeer* peer) {
  // False while the window is inactive, even for the control that gets the focus when the window
  // is activated.
  return peer->widget->hasFocus();
}

void platform::SetBorderStyle(ControlPeer* form, TBorderStyle style) {
  QWidget* widget = form->widget;
  const bool shown = widget->isVisible();
  widget->setWindowFlag(Qt::FramelessWindowHint, style == bsNone);
  // A change of the window's flags hides it.
  if (shown) {
    widget->show();
  }
}

bool platform::WorkArea(const ControlPeer* form, Rect* area) {
  const QWidget* widget = form->widget;
  QScreen* screen =
      widget->screen() != nullptr ? widget->screen() : QGuiApplication::primaryScreen();
  // With no screen at all, `area` is left untouched.
  if (screen == nullptr) {
    return false;
  }
  const QRect available = screen->availableGeometry();
  *area = {available.x(), available.y(), available.width(), available.height()};
  return true;
}

void platform::MarkMaximized(ControlPeer* form) {
  // This adds to the state and does not show the window; a hidden one comes up maximized when it
  // is shown.
  form->widget->setWindowState(form->widget->windowState() | Qt::WindowMaximized);
}

void platform::PrepareWindow(ControlPeer* form, ControlPeer* popupParent) {
  FormWidget* widget = Form(form);
  QWidget* above = popupParent != nullptr ? popupParent->widget : nullptr;
  if (widget->parentWidget() != above) {
    // The window names its popup parent's native window when it is made;
    // the popup parent may not have been shown yet.
    if (above != nullptr) {
      above->winId();
    }
    const Qt::WindowFlags flags = widget->windowFlags() & ~Qt::WindowType_Mask;
    // A parented Dialog is still a window of its own, kept above its parent. Changing the parent
    // hides the window, so this call belongs before ShowWindow.
    widget->setParent(above, flags | (above != nullptr ? Qt::Dialog : Qt::Window));
  }
  // The outline set while the window was hidden is applied for this showing.
  widget->ApplyOutline();
}

void platform::ShowWindow(ControlPeer* form) {
  QWidget* widget = form->widget;
  widget->show();
  widget->raise();
  widget->activateWindow();
}

void platform::SetModal(ControlPeer* form, bool modal) {
  FormWidget* widget = Form(form);
  if (modal) {
    // Noted before the form is shown, since the form then becomes the active window itself.
    widget->activeBefore = QApplication::activeWindow();
    widget->modalLoop = std::make_unique<QEventLoop>();
    // Qt applies a change of modality when a window is shown, so this has to precede ShowWindow.
    widget->setWindowModality(Qt::ApplicationModal);
    return;
  }
  // This destroys the loop, so ModalRun must have returned. A later ModalQuit then finds no loop
  // and does nothing.
  widget->modalLoop.reset();
  widget->setWindowModality(Qt::NonModal);
  const QPointer<QWidget> previous = widget->activeBefore;
  widget->activeBefore = nullptr;
  // The earlier window may have been deleted or hidden during the modal run; then nothing is
  // activated here.
  if (!previous.isNull() && previous->isVisible()) {
    previous->activateWindow();
  }
}

void platform::ModalRun(ControlPeer* form) {
  // Blocks, handling events, until ModalQuit. SetModal(true) must have made the loop.
  Form(form)->modalLoop->exec(QEventLoop::DialogExec);
}

void platform::ModalQuit(ControlPeer* form) {
  // Quitting has no effect on a loop that is not running yet: a call before ModalRun is lost.
  if (Form(form)->modalLoop != nullptr) {
    Form(form)->modalLoop->quit();
  }
}

void platform::SetOutline(ControlPeer* form, const std::shared_ptr<const TRegion>& outline,
                          bool redraw) {
  FormWidget* widget = Form(form);
  // Kept in the widget because ApplyOutline reads it again at the next showing, which
  // PrepareWindow sees to.
  widget->outline = outline;
  // A hidden window is cut in its logical pixels for now. How it is given
  // its outline asks the display (is it composed, what is the scale), which
  // waits for the display's answers: that is done when the window is shown.
  if (widget->isVisible()) {
    widget->ApplyOutline();
  } else {
    // An empty region removes the mask, so a null outline gives back the full rectangle.
    widget->setMask(outline != nullptr ? qt::OutlinePixels(*outline, 1) : QRegion());
  }
  if (redraw) {
    widget->update();
  }
}

platform::Size platform::TextSize(const ControlPeer* peer, const std::string& text) {
  const QFontMetrics metrics(peer->widget->font());
  // In logical pixels. The height is that of the font's line whatever the text, so an empty text
  // measures 0 wide but a full line high.
  return {metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

void platform::SetPanelFace(ControlPeer* panel, const PanelFace& face) {
  auto* widget = static_cast<PanelWidget*>(panel);
  widget->bevel = face.bevel;
  widget->statusBar = face.statusBar;
  widget->update();
}

std::string platform::EditText(const ControlPeer* edit) {
  return FromQString(static_cast<const EditWidget*>(edit)->text());
}

void platform::SetEditCaret(ControlPeer* edit, int position) {
  // Qt keeps the caret within the text and scrolls the text to show it.
  static_cast<EditWidget*>(edit)->setCursorPosition(std::max(0, position));
}

void platform::SetEditFace(ControlPeer* edit, const EditFace& face) {
  auto* box = static_cast<EditWidget*>(edit);
  box->SetLimit(face.maxLength);
  if (box->isReadOnly() != face.readOnly) {
    box->setReadOnly(face.readOnly);
  }
  if (box->hasFrame() != (face.border != bsNone)) {
    box->setFrame(face.border != bsNone);
  }
  box->SetBevel(face.bevelKind, face.bevelOuter, face.bevelInner);
  // Qt's line edit keeps a margin of its own inside the text margins; the
  // margins asked for are the whole space between the bevel and the text,
  // so that margin is taken off them.
  constexpr int kLineEditMargin = 2;
  // Margins of 5 and 3 become 3 and 1, and 0 becomes -2, which cancels Qt's own margin. Two
  // negative values mean that none were asked for.
  const QMargins margins =
      face.marginLeft < 0 && face.marginRight < 0
          ? QMargins()
          : QMargins(face.marginLeft - kLineEditMargin, 0, face.marginRight - kLineEditMargin, 0);
  if (box->textMargins() != margins) {
    box->setTextMargins(margins);
  }
}

bool platform::CheckBoxChecked(const ControlPeer* box) {
  return static_cast<const CheckBoxWidget*>(box)->isChecked();
}

void platform::SetCheckBoxChecked(ControlPeer* box, bool checked) {
  static_cast<CheckBoxWidget*>(box)->setChecked(checked);
}

// The background goes before the scaling, which mixes colours at the edges so that an exact match
// would miss them. A missing strip gives a null pixmap.
QPixmap qt::GlyphAt(const PictureData* strip, int count, qreal scale) {
  // The transparent colour is cut out once here, not at every paint.
  return strip != nullptr && !strip->pixmap.isNull()
             ? AtScreenScale(CutOutBackground(PictureAt(*strip, scale)), std::max(1, count), scale)
             : QPixmap();
}

QPixmap qt::PictureAtScale(const PictureData* picture, qreal scale) {
  // One part and no cut-out: the picture keeps its lower-left colour.
  return picture != nullptr ? AtScreenScale(PictureAt(*picture, scale), 1, scale) : QPixmap();
}

void platform::SetButtonFace(ControlPeer* button, const ButtonFace& face) {
  auto* widget = static_cast<SpeedButtonWidget*>(button);
  widget->SetFlat(face.flat);
  widget->SetGlyph(face.glyph, face.glyphCount);
}

void platform::SetImagePicture(ControlPeer* image, const PictureData* picture) {
  static_cast<ImageWidget*>(image)->SetPicture(picture);
}

void platform::SetShapeFace(ControlPeer* shape, TShapeType type, TColor penColor, int penWidth,
                            TColor brushColor) {
  auto* widget = static_cast<ShapeWidget*>(shape);
  widget->shape = type;
  widget->penColor = ToQColor(penColor);
  widget->penWidth = penWidth;
  widget->brushColor = ToQColor(brushColor);
  widget->update();
}

int platform::ScrollBarExtent(const ControlPeer* box) {
  const auto* widget = static_cast<const ScrollBoxWidget*>(box);
  // Index 1 is the vertical bar and 0 the horizontal one. The vertical bar's width stands for
  // both.
  return widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget->bars[1]);
}

void platform::SetScrollBoxFace(ControlPeer* box, const ScrollBoxFace& face) {
  auto* widget = static_cast<ScrollBoxWidget*>(box);
  if (widget->frame != face.frame) {
    widget->frame = face.frame;
    widget->update();
  }
  const auto rect = [](const Rect& r) { return QRect(r.left, r.top, r.width, r.height); };
  // Placed before the loop, which reads the viewport's size for the content's extent.
  widget->viewport->setGeometry(rect(face.view));
  widget->bars[1]->setGeometry(rect(face.bars[1].bounds));
  widget->bars[0]->setGeometry(rect(face.bars[0].bounds));
  widget->bars[1]->setVisible(face.bars[1].shown);
  widget->bars[0]->setVisible(face.bars[0].shown);
  for (const bool vertical : {false, true}) {
    const ScrollBoxFace::Bar& wanted = face.bars[vertical];
    QScrollBar* bar = widget->bars[vertical];
    {
      // Keeps the bar from announcing the new value as though the user had scrolled.
      const QSignalBlocker blocker(bar);
      // The range comes before the value, since Qt clamps a value to the range in force: 300 set
      // under an old maximum of 100 would end at 100.
      bar->setRange(0, wanted.maximum);
      bar->setPageStep(wanted.page);
      bar->setValue(wanted.position);
    }
    // The content spans the range, and at least the view.
    QRect content = widget->content->geometry();
    // A maximum of 300 with a page of 200 makes 500 pixels, so at position 300 the last 200 fill
    // the view.
    const int extent = std::max(wanted.maximum + wanted.page,
                                vertical ? widget->viewport->height() : widget->viewport->width());
    if (vertical) {
      // The content's offset is the negated position, which SetBounds takes off again when it
      // places a child.
      content.setRect(content.x(), -wanted.position, content.width(), extent);
    } else {
      content.setRect(-wanted.position, content.y(), extent, content.height());
    }
    widget->content->setGeometry(content);
  }
}

void platform::ScrollView(ControlPeer* box, bool vertical, int delta) {
  // The content moves as a whole, the children's places in it stay.
  QWidget* content = static_cast<ScrollBoxWidget*>(box)->content;
  // A positive delta moves the content up or left: from y -40, a delta of 15 leads to -55. The
  // scroll bar's value is not changed here.
  content->move(content->pos() - (vertical ? QPoint(0, delta) : QPoint(delta, 0)));
}

}  // namespace vcl
