#include "widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "button_layout.h"
#include "wheel.h"

namespace vcl {

namespace {

// The platform's virtual-key number of a key; 0 for a key that has none.
uint16_t VirtualKey(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    // Keypad digits have a range of their own: keypad 5 gives 0x60 + 5 = 0x65, while 5 on the main
    // row keeps Qt's value, 0x35.
    return static_cast<uint16_t>(keypad ? 0x60 + (key - Qt::Key_0) : key);
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    return static_cast<uint16_t>(key);
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
    return static_cast<uint16_t>(0x70 + (key - Qt::Key_F1));
  }
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own. Both give the same number here, and ShiftOf tells
    // them apart.
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_Shift:
      return 0x10;
    case Qt::Key_Control:
      return 0x11;
    case Qt::Key_Alt:
      return 0x12;
    case Qt::Key_PageUp:
      return 0x21;
    case Qt::Key_PageDown:
      return 0x22;
    case Qt::Key_End:
      return 0x23;
    case Qt::Key_Home:
      return 0x24;
    case Qt::Key_Left:
      return 0x25;
    case Qt::Key_Up:
      return 0x26;
    case Qt::Key_Right:
      return 0x27;
    case Qt::Key_Down:
      return 0x28;
    case Qt::Key_Insert:
      return 0x2D;
    case Qt::Key_Delete:
      return 0x2E;
    case Qt::Key_Asterisk:
      // A star typed on the main row gives 0, so the filter lets it through to the widget without
      // calling KeyDown.
      return keypad ? 0x6A : 0;
    case Qt::Key_Plus:
      return keypad ? 0x6B : 0xBB;
    case Qt::Key_Minus:
      return keypad ? 0x6D : 0xBD;
    case Qt::Key_Period:
      return keypad ? 0x6E : 0xBE;
    case Qt::Key_Slash:
      return keypad ? 0x6F : 0xBF;
    case Qt::Key_Comma:
      return 0xBC;
    case Qt::Key_Equal:
      return 0xBB;
    case Qt::Key_Semicolon:
      return 0xBA;
    default:
      return 0;
  }
}

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers) {
  TShiftState shift = 0;
  if ((modifiers & Qt::ShiftModifier) != 0) {
    shift |= ssShift;
  }
  if ((modifiers & Qt::AltModifier) != 0) {
    shift |= ssAlt;
  }
  if ((modifiers & Qt::ControlModifier) != 0) {
    shift |= ssCtrl;
  }
  return shift;
}

}  // namespace

// Made on first use and owned by the application object. The QPointer turns null when that object
// takes the filter with it, so a later application in the same process gets a new filter and not a
// dangling pointer.
ControlEvents* ControlEvents::Instance() {
  static QPointer<ControlEvents> instance;
  if (instance.isNull()) {
    instance = new ControlEvents(qApp);
  }
  return instance;
}

bool ControlEvents::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::Resize && type != QEvent::FocusIn && type != QEvent::KeyPress &&
      type != QEvent::Wheel && type != QEvent::ZOrderChange) {
    return false;
  }
  if (!watched->isWidgetType()) {
    return false;
  }
  auto* widget = static_cast<QWidget*>(watched);
  // A control raised above its siblings stays below its window's outline.
  if (type == QEvent::ZOrderChange) {
    if (!widget->isWindow()) {
      if (auto* form = dynamic_cast<FormWidget*>(widget->parentWidget())) {
        form->RaiseOutline();
      }
    }
    return false;
  }
  TControl* control = ControlOf(widget);
  if (control == nullptr) {
    return false;
  }
  switch (type) {
    case QEvent::Move:
    case QEvent::Resize:
      // The window manager may place and size a window otherwise than asked
      // (maximised, kept on the screen); a control is where it was put.
      if (widget->isWindow()) {
        const QRect geometry = widget->geometry();
        PlatformEvents::Placed(control,
                               {geometry.x(), geometry.y(), geometry.width(), geometry.height()});
      }
      return false;
    case QEvent::FocusIn:
      PlatformEvents::FocusReceived(control);
      return false;
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      const uint16_t code = VirtualKey(*key);
      return code != 0 && PlatformEvents::KeyDown(control, code, ShiftOf(key->modifiers()));
    }
    default: {
      const QPoint angle = static_cast<QWheelEvent*>(event)->angleDelta();
      const int lines = QApplication::wheelScrollLines();
      // Towards the end: down for the vertical wheel, right for the
      // horizontal one.
      if (!PlatformEvents::Wheel(control, -WheelPixels(angle.x(), lines),
                                 -WheelPixels(angle.y(), lines))) {
        return false;
      }
      event->accept();
      return true;
    }
  }
}

QRect ToQRect(const PixelRect& rect) {
  return QRect(rect.left, rect.top, rect.width, rect.height);
}

PixelRect ToPixelRect(const QRect& rect) {
  return {rect.left(), rect.top(), rect.width(), rect.height()};
}

void PaintEdges(QPainter& painter, const Edges& edges) {
  if (edges.lines.empty()) {
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const EdgeLine& line : edges.lines) {
    painter.fillRect(ToQRect(line.rect), ToQColor(line.color));
  }
  painter.restore();
}

FormWidget::FormWidget() : QWidget(nullptr, Qt::Window), ControlPeer(this) {
  // The window paints all of its background itself (see its paintEvent).
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void FormWidget::closeEvent(QCloseEvent* event) {
  // Closing by the window system takes the form's own way of closing.
  if (control != nullptr) {
    // An ignored close event leaves the window open, so whether it closes is up to CloseRequested.
    // Without a control the event stays accepted and Qt closes the window.
    event->ignore();
    PlatformEvents::CloseRequested(control);
  }
}

AnnouncementWidget::AnnouncementWidget(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(0, 0, 0, 0);
  hide();
}

void PanelWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const Edges edges = PanelEdges(ToPixelRect(rect()), bevel, kLogicalDpi);
  PaintEdges(painter, edges);
  if (!caption.isEmpty()) {
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(ToQRect(edges.inside), Qt::AlignCenter | Qt::TextSingleLine, caption);
  }
}

LabelWidget::LabelWidget() : ControlPeer(this) {
  // Left to itself, QLabel guesses whether a text is rich text, and a caption with tags in it
  // would be shown as markup.
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setMargin(0);
  setIndent(0);
  setWordWrap(false);
}

// Cuts what the user types or pastes to the room left under the limit, as
// the platform's edit box does; text set by the program is not limited.
class EditWidget::Limit : public QValidator {
 public:
  explicit Limit(EditWidget* edit) : QValidator(edit), edit_(edit) {}

  // Cuts the text in place and accepts it. With a limit of 5, pasting XYZ into the middle of abcd
  // gives abXYZcd with the cursor at 5: over is 2, inserted is 3, so the two characters before the
  // cursor go and abXcd stays, cursor at 3. Text the program made longer than the limit is not cut
  // back: typing one more character removes just that one, and deleting is accepted as it is.
  State validate(QString& text, int& cursor) const override {
    if (edit_->programmatic_ || edit_->maxLength_ <= 0) {
      return Acceptable;
    }
    const auto length = static_cast<int>(text.size());
    const int over = length - edit_->maxLength_;
    const int inserted = length - edit_->lastLength_;
    if (over <= 0 || inserted <= 0) {
      return Acceptable;
    }
    // The characters just put in end at the cursor; the last ones go.
    const int from = std::max(0, cursor - std::min(over, inserted));
    text.remove(from, cursor - from);
    cursor = from;
    return Acceptable;
  }

 private:
  EditWidget* edit_;
};

EditWidget::EditWidget() : ControlPeer(this) {
  // Tab reaches the box once it is in its window's chain.
  setFocusPolicy(Qt::ClickFocus);
  setValidator(new Limit(this));
  connect(this, &QLineEdit::textChanged, this,
          [this](const QString& text) { lastLength_ = static_cast<int>(text.size()); });
}

void EditWidget::SetTextWhole(const QString& text) {
  // setText runs the validator as well, and the flag makes Limit let the text through whole. It
  // has to be cleared right after, or typing would no longer be limited.
  programmatic_ = true;
  setText(text);
  programmatic_ = false;
}

void EditWidget::SetBevel(TBevelKind kind, TBevelCut outer, TBevelCut inner) {
  if (kind == bevelKind_ && outer == bevelOuter_ && inner == bevelInner_ && bevelSet_) {
    return;
  }
  bevelSet_ = true;
  bevelKind_ = kind;
  bevelOuter_ = outer;
  bevelInner_ = inner;
  const int inset = EditBevelLines(kind, outer, inner);
  setContentsMargins(inset, inset, inset, inset);
  update();
}

void EditWidget::paintEvent(QPaintEvent* event) {
  {
    // The style rounds the corners of the text area; the box is square.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
  }
  QLineEdit::paintEvent(event);
  QPainter painter(this);
  PaintEdges(painter,
             EditBevels(ToPixelRect(rect()), bevelKind_, bevelOuter_, bevelInner_, kLogicalDpi));
}

CheckBoxWidget::CheckBoxWidget() : ControlPeer(this) {
  setFocusPolicy(Qt::ClickFocus);
  // Every change of the state counts as a click, whoever makes it.
  connect(this, &QCheckBox::toggled, this, [this] {
    if (control != nullptr) {
      PlatformEvents::Clicked(control);
    }
  });
}

SpeedButtonWidget::SpeedButtonWidget() : ControlPeer(this) {
  // The button is transparent whatever its colour: its parent shows.
  paintsItself = true;
  setFocusPolicy(Qt::NoFocus);
  // Makes Qt repaint the button when the mouse enters or leaves, which paintEvent needs to show
  // and remove the edge of a flat button.
  setAttribute(Qt::WA_Hover);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (control != nullptr) {
      PlatformEvents::Clicked(control);
    }
  });
}

namespace {

// On another screen, or at another scale, a picture is taken from the set
// of that scale (the toolkit tells each widget of a window).
bool ScaleChange(const QEvent* event) {
  return event->type() == QEvent::ScreenChangeInternal
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
         || event->type() == QEvent::DevicePixelRatioChange
#endif
      ;
}

// The scale of the screen the widget is on. Before its window is made, a
// Qt 5 widget's own scale is the highest of all the screens.
qreal ScreenScale(const QWidget* widget) {
  const QScreen* screen = widget->screen();
  return screen != nullptr ? screen->devicePixelRatio() : widget->devicePixelRatioF();
}

}  // namespace

void SpeedButtonWidget::SetGlyph(std::shared_ptr<const PictureData> strip, int count) {
  if (strip == source_ && count == sourceCount_) {
    return;
  }
  source_ = std::move(strip);
  sourceCount_ = count;
  count_ = std::max(1, count);
  ChooseGlyph();
}

void SpeedButtonWidget::ChooseGlyph() {
  strip_ = qt::GlyphAt(source_.get(), count_, ScreenScale(this));
  update();
}

bool SpeedButtonWidget::event(QEvent* event) {
  if (ScaleChange(event)) {
    ChooseGlyph();
  }
  return QAbstractButton::event(event);
}

void SpeedButtonWidget::SetFlat(bool flat) {
  if (flat != flat_) {
    flat_ = flat;
    update();
  }
}

void SpeedButtonWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The strip is sliced in device pixels; a slice keeps the strip's scale so
  // that it is drawn at its logical size.
  const int deviceWidth = strip_.isNull() ? 0 : strip_.width() / count_;
  const QSizeF glyphSize = strip_.isNull()
                               ? QSizeF(0, 0)
                               : QSizeF(deviceWidth, strip_.height()) / strip_.devicePixelRatio();
  const QString caption = text();
  const ButtonLayout layout =
      LayOutButton({width(), height(), qRound(glyphSize.width()), qRound(glyphSize.height()),
                    count_, caption.isEmpty() ? 0 : QFontMetrics(font()).horizontalAdvance(caption),
                    isEnabled(), isDown(), underMouse(), flat_},
                   kLogicalDpi);
  PaintEdges(painter, layout.frame);
  if (layout.glyphShown) {
    QPixmap glyph = strip_.copy(layout.glyphIndex * deviceWidth, 0, deviceWidth, strip_.height());
    glyph.setDevicePixelRatio(strip_.devicePixelRatio());
    painter.setOpacity(layout.glyphHalfOpaque ? 0.5 : 1.0);
    painter.drawPixmap(QPointF(layout.glyphLeft, layout.glyphTop), glyph);
    painter.setOpacity(1.0);
  }
  if (layout.captionShown) {
    painter.setFont(font());
    painter.setPen(layout.captionGreyed ? ToQColor(kEdgeShadow)
                                        : palette().color(QPalette::ButtonText));
    painter.drawText(ToQRect(layout.caption), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     caption);
  }
}

void ImageWidget::SetPicture(const PictureData* picture) {
  source_ = picture;
  ChoosePicture();
}

void ImageWidget::ChoosePicture() {
  picture = qt::PictureAtScale(source_, ScreenScale(this));
  update();
}

bool ImageWidget::event(QEvent* event) {
  // A widget whose deletion was put off holds a picture that may be gone.
  if (ScaleChange(event) && control != nullptr) {
    ChoosePicture();
  }
  return QWidget::event(event);
}

void ImageWidget::paintEvent(QPaintEvent*) {
  if (!picture.isNull()) {
    QPainter painter(this);
    painter.drawPixmap(QPointF(0, 0), picture);
  }
}

void ShapeWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (penWidth > 0) {
    QPen pen(penColor, penWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
  } else {
    painter.setPen(Qt::NoPen);
  }
  painter.setBrush(brushColor);
  // A pen is drawn centred on the line, so the rectangle is drawn in by half its width to keep the
  // stroke inside the widget. In a widget 10 wide a pen of 3 gives a rectangle from 1 that is 7
  // wide, and the stroke covers 0 to 9.
  const int inset = penWidth / 2;
  const QRect outline(inset, inset, width() - std::max(penWidth, 1),
                      height() - std::max(penWidth, 1));
  if (shape == stRoundRect) {
    // The corner ellipse is a quarter of the shorter side across.
    const qreal radius = (std::min(width(), height()) / 4) / 2.0;
    painter.drawRoundedRect(outline, radius, radius);
  } else {
    painter.drawRect(outline);
  }
}

// The children's widgets go into content, which lies in viewport and is clipped by it; the bars
// are children of the box itself and stay put when content moves. viewport must exist before
// content, whose parent it is. bars is indexed by the vertical flag: 0 is horizontal, 1 is
// vertical.
ScrollBoxWidget::ScrollBoxWidget()
    : ControlPeer(this),
      viewport(new QWidget(this)),
      content(new ScrollContentWidget(viewport)),
      bars{new QScrollBar(Qt::Horizontal, this), new QScrollBar(Qt::Vertical, this)} {
  client = content;
  view = viewport;
  for (const bool vertical : {false, true}) {
    QScrollBar* bar = bars[vertical];
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setSingleStep(8);
    bar->hide();
    // valueChanged also comes when the program sets the bar's value, so ScrollBarMoved is not a
    // sign that the user did it.
    connect(bar, &QScrollBar::valueChanged, this, [this, vertical](int position) {
      if (control != nullptr) {
        PlatformEvents::ScrollBarMoved(control, vertical, position);
      }
    });
  }
}

namespace {

// Panels in a group: the toolkit's work over the groups and within one group
// then stays about as large at a thousand panels.
constexpr int kGroupSize = 40;

// Null for a widget that lies directly in the content, which callers use to tell the two cases
// apart.
ControlGroup* GroupOf(const QWidget* widget) {
  return dynamic_cast<ControlGroup*>(widget->parentWidget());
}

// The group's panels, from the bottom of its stacking order to the top.
QList<QWidget*> Members(const ControlGroup* group) {
  return group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// Keeps the window's focused control focused across a change of its widgets'
// parents, which takes the focus from the widget moved.
class FocusKeeper {
 public:
  explicit FocusKeeper(QWidget* inside) : window_(inside->window()) {
    if (window_ != nullptr) {
      focus_ = window_->focusWidget();
    }
  }
  FocusKeeper(const FocusKeeper&) = delete;
  FocusKeeper& operator=(const FocusKeeper&) = delete;
  // The focus returns when the scope ends, so the keeper must be made before the first Reparent
  // and outlive the last. Both pointers are guarded because either widget may be deleted in
  // between.
  ~FocusKeeper() {
    if (!window_.isNull() && !focus_.isNull() && window_->focusWidget() != focus_) {
      focus_->setFocus(Qt::OtherFocusReason);
    }
  }

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> focus_;
};

// Gives the widget a new parent at a place in it, shown as it was; the new
// parent puts it on top.
void Reparent(QWidget* widget, QWidget* parent, const QRect& place) {
  // A widget taken from its parent is hidden.
  const bool shown = !widget->isHidden();
  widget->setParent(parent);
  widget->setGeometry(place);
  // isHidden asks about the widget alone and not its ancestors, so a panel in a window that is not
  // on screen is also marked as shown again.
  if (shown) {
    widget->show();
  }
}

}  // namespace

ControlGroup::ControlGroup(ScrollContentWidget* content) : QWidget(content) {
  setFocusPolicy(Qt::NoFocus);
}

// Once a panel has left, by reparenting or deletion, Join adds no more panels to the group. When
// its last child leaves, the group goes too.
void ControlGroup::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  if (event->removed()) {
    closed = true;
  }
  if (event->removed() && !gone && children().isEmpty()) {
    Go();
  }
}

// Deletion is put off because this can run from childEvent in the middle of Dissolve, which still
// uses the group. Until then the group remains among the content's children, and gone tells Free
// and ClearAbove to pass over it.
void ControlGroup::Go() {
  gone = true;
  hide();
  deleteLater();
}

ScrollContentWidget::ScrollContentWidget(QWidget* view) : QWidget(view) {}

// The widget becomes a direct child on top; grouping waits for SetGeometry, when its place is
// known. Changing the parent hides it, so it has to be shown afterwards.
void ScrollContentWidget::Place(QWidget* widget) {
  widget->setParent(this);
}

// Measured from the content in either case: a panel at (10, 20) in a group at (100, 50) is at
// (110, 70).
QRect ScrollContentWidget::Geometry(const QWidget* widget) const {
  const ControlGroup* group = GroupOf(widget);
  return group != nullptr ? widget->geometry().translated(group->pos()) : widget->geometry();
}

void ScrollContentWidget::SetGeometry(QWidget* widget, const QRect& geometry) {
  if (Geometry(widget) == geometry) {
    return;
  }
  if (ControlGroup* group = GroupOf(widget)) {
    const QRect box = BoxWith(group, widget, geometry);
    if (group->geometry().contains(box) || Free(box, group, nullptr)) {
      Fit(group, box);
      widget->setGeometry(geometry.translated(-group->pos()));
      return;
    }
    Dissolve(group);
  }
  widget->setGeometry(geometry);
  if (children().back() == widget && dynamic_cast<PanelWidget*>(widget) != nullptr &&
      widget->children().isEmpty()) {
    Join(widget);
  } else {
    ClearAbove(widget);
  }
}

// Lists the widgets from bottom to top as if there were no groups, each group's panels standing
// where the group lies in the order.
QList<QWidget*> ScrollContentWidget::Widgets() const {
  QList<QWidget*> widgets;
  for (QObject* child : children()) {
    if (auto* group = dynamic_cast<ControlGroup*>(child)) {
      widgets.append(Members(group));
    } else if (child->isWidgetType()) {
      widgets.append(static_cast<QWidget*>(child));
    }
  }
  return widgets;
}

// A panel in a lower group has to leave it, because raising it there would only move it above the
// other panels of that group.
void ScrollContentWidget::Raise(QWidget* widget) {
  // The panels of the group on top lie above every other widget already.
  if (ControlGroup* group = GroupOf(widget); group != nullptr && children().back() != group) {
    TakeOut(widget);
  }
  widget->raise();
}

// Qt restacks only widgets with the same parent, so both sides are brought to the level of the
// content first. The sibling's group is looked up after the widget's is dissolved: if they shared
// one, the sibling is by then a direct child.
void ScrollContentWidget::StackUnder(QWidget* widget, QWidget* sibling) {
  if (ControlGroup* group = GroupOf(widget)) {
    Dissolve(group);
  }
  QWidget* below = sibling;
  if (ControlGroup* group = GroupOf(sibling)) {
    // Below the group's lowest panel is below the group; between its panels
    // there is no place for a widget of the content.
    if (group->children().front() == sibling) {
      below = group;
    } else {
      Dissolve(group);
    }
  }
  widget->stackUnder(below);
  ClearAbove(widget);
}

// The widget's own control binding must be cleared before this call, or the loop would find it
// still in use and keep the group.
void ScrollContentWidget::Leaving(const QWidget* widget) {
  ControlGroup* group = GroupOf(widget);
  if (group == nullptr || group->gone) {
    return;
  }
  group->closed = true;
  for (const QWidget* member : Members(group)) {
    if (ControlOf(member) != nullptr) {
      return;
    }
  }
  // Its last control is going: the group goes with its panels, not after the
  // last of them is deleted.
  group->Go();
}

// Expects the panel on top. It joins the group right below it if that is open, holds fewer than 40
// and can grow to take it in: a group at (0, 0) of 200 by 40 and a panel at (0, 40) of the same
// size need 200 by 80. Failing that, it starts a group of its own if its place overlaps nothing,
// and else stays a direct child.
void ScrollContentWidget::Join(QWidget* panel) {
  const QObjectList& placed = children();
  ControlGroup* group =
      placed.size() >= 2 ? dynamic_cast<ControlGroup*>(placed[placed.size() - 2]) : nullptr;
  const QRect place = panel->geometry();
  if (group != nullptr && !group->closed && group->children().size() < kGroupSize &&
      Free(group->geometry() | place, group, panel)) {
    Fit(group, group->geometry() | place);
  } else if (Free(place, nullptr, panel)) {
    group = new ControlGroup(this);
    group->setGeometry(place);
    group->show();
  } else {
    return;
  }
  Reparent(panel, group, place.translated(-group->pos()));
}

// Children come in stacking order. Below the group any overlapping widget counts, above it only
// other live groups do, as a plain widget may cover a group. With a null group, one that would go
// on top, above stays false and everything counts. The panel about to join is left out.
bool ScrollContentWidget::Free(const QRect& box, const ControlGroup* group,
                               const QWidget* panel) const {
  bool above = false;
  for (QObject* child : children()) {
    if (child == group) {
      above = true;
      continue;
    }
    if (child == panel || !child->isWidgetType()) {
      continue;
    }
    auto* other = dynamic_cast<const ControlGroup*>(child);
    if (other != nullptr && other->gone) {
      continue;
    }
    if ((!above || other != nullptr) && static_cast<QWidget*>(child)->geometry().intersects(box)) {
      return false;
    }
  }
  return true;
}

// Panels are placed relative to the group, so they move against it to stay put: when a group at
// (0, 40) grows up to (0, 0), a panel at (0, 0) in it goes to (0, 40).
void ScrollContentWidget::Fit(ControlGroup* group, const QRect& box) {
  if (group->geometry() == box) {
    return;
  }
  const QPoint shift = group->pos() - box.topLeft();
  if (!shift.isNull()) {
    for (QWidget* member : Members(group)) {
      member->move(member->pos() + shift);
    }
  }
  group->setGeometry(box);
}

// Leaves the widget's old place out, so the box can shrink as well as grow. With a null widget and
// an empty rectangle it is the box of the panels as they stand.
QRect ScrollContentWidget::BoxWith(const ControlGroup* group, const QWidget* widget,
                                   const QRect& place) const {
  QRect box = place;
  for (const QWidget* member : Members(group)) {
    if (member != widget) {
      box |= member->geometry().translated(group->pos());
    }
  }
  return box;
}

void ScrollContentWidget::ClearAbove(const QWidget* widget) {
  const QRect place = widget->geometry();
  const QObjectList placed = children();
  for (qsizetype i = placed.indexOf(const_cast<QWidget*>(widget)) + 1; i > 0 && i < placed.size();
       ++i) {
    auto* group = dynamic_cast<ControlGroup*>(placed[i]);
    if (group != nullptr && !group->gone && group->geometry().intersects(place)) {
      Dissolve(group);
    }
  }
}

// Each panel goes right below the group in turn, from the lowest up, which keeps their order and
// their level among the other widgets; Reparent alone would leave them on top. Removing the last
// one makes the group go through childEvent.
void ScrollContentWidget::Dissolve(ControlGroup* group) {
  const FocusKeeper focus(this);
  const QPoint offset = group->pos();
  for (QWidget* member : Members(group)) {
    Reparent(member, this, member->geometry().translated(offset));
    member->stackUnder(group);
  }
}

// Leaves the panel on top of the content and the others grouped. Geometry is worked out while the
// panel is still in the group, whose position it needs. If it was the last panel, the group is
// gone and has no box to fit.
void ScrollContentWidget::TakeOut(QWidget* panel) {
  ControlGroup* group = GroupOf(panel);
  {
    const FocusKeeper focus(this);
    Reparent(panel, this, Geometry(panel));
  }
  if (!group->gone) {
    Fit(group, BoxWith(group, nullptr, QRect()));
  }
}

void ScrollBoxWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintEdges(painter, ScrollBoxFrame(ToPixelRect(rect()), frame, kLogicalDpi));
}

TimerPeer::TimerPeer(TTimer* timer) {
  // A coarse timer may tick a few percent early or late; the clock counts
  // whole periods.
  setTimerType(Qt::PreciseTimer);
  // The connection ends with this peer, which holds the timer by a plain pointer and so must stop
  // or go before it.
  connect(this, &QTimer::timeout, this, [timer] { PlatformEvents::TimerTicked(timer); });
}

}  // namespace vcl
