#include "widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace vcl {

namespace {

// The platform's virtual-key number of a key; 0 for a key that has none.
uint16_t VirtualKey(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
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
    case QEvent::Resize:
      PlatformEvents::Resized(control);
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
      const int step = 8 * QApplication::wheelScrollLines();
      if (!PlatformEvents::Wheel(control, -angle.x() * step / 120, -angle.y() * step / 120)) {
        return false;
      }
      event->accept();
      return true;
    }
  }
}

QColor HighlightColor() {
  return QColor(255, 255, 255);
}
QColor ShadowColor() {
  return QColor(160, 160, 160);
}

void DrawEdge(QPainter& painter, const QRect& rect, const QColor& topLeft,
              const QColor& bottomRight) {
  if (rect.width() <= 0 || rect.height() <= 0) {
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), topLeft);
  painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), topLeft);
  painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
  painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
  painter.restore();
}

FormWidget::FormWidget() : QWidget(nullptr, Qt::Window), ControlPeer(this) {
  // The window paints all of its background itself (see its paintEvent).
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void FormWidget::closeEvent(QCloseEvent* event) {
  // Closing by the window system takes the form's own way of closing.
  if (control != nullptr) {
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
  QRect area = rect();
  if (bevel != bvNone) {
    const bool raised = bevel == bvRaised;
    DrawEdge(painter, area, raised ? HighlightColor() : ShadowColor(),
             raised ? ShadowColor() : HighlightColor());
    area.adjust(1, 1, -1, -1);
  }
  if (!caption.isEmpty()) {
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, caption);
  }
}

LabelWidget::LabelWidget() : ControlPeer(this) {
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
  setValidator(new Limit(this));
  connect(this, &QLineEdit::textChanged, this,
          [this](const QString& text) { lastLength_ = static_cast<int>(text.size()); });
}

void EditWidget::SetTextWhole(const QString& text) {
  programmatic_ = true;
  setText(text);
  programmatic_ = false;
}

void EditWidget::SetBevel(TBevelKind kind, TBevelCut outer, TBevelCut inner) {
  bevelKind_ = kind;
  bevelOuter_ = outer;
  bevelInner_ = inner;
  const int inset = kind == bkNone ? 0 : (outer != bvNone ? 1 : 0) + (inner != bvNone ? 1 : 0);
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
  if (bevelKind_ == bkNone) {
    return;
  }
  QPainter painter(this);
  QRect area = rect();
  for (const TBevelCut cut : {bevelOuter_, bevelInner_}) {
    if (cut == bvNone) {
      continue;
    }
    if (bevelKind_ == bkFlat) {
      DrawEdge(painter, area, ShadowColor(), ShadowColor());
    } else {
      const bool raised = cut == bvRaised;
      DrawEdge(painter, area, raised ? HighlightColor() : ShadowColor(),
               raised ? ShadowColor() : HighlightColor());
    }
    area.adjust(1, 1, -1, -1);
  }
}

CheckBoxWidget::CheckBoxWidget() : ControlPeer(this) {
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
  setAttribute(Qt::WA_Hover);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (control != nullptr) {
      PlatformEvents::Clicked(control);
    }
  });
}

void SpeedButtonWidget::SetGlyph(const QPixmap& strip, int count) {
  strip_ = strip;
  count_ = std::max(1, count);
  update();
}

void SpeedButtonWidget::SetFlat(bool flat) {
  flat_ = flat;
  update();
}

void SpeedButtonWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool down = isDown();
  const bool hover = underMouse() && isEnabled();
  if (down) {
    DrawEdge(painter, rect(), ShadowColor(), HighlightColor());
  } else if (hover || !flat_) {
    DrawEdge(painter, rect(), HighlightColor(), ShadowColor());
  }
  int index = 0;
  if (!isEnabled() && count_ >= 2) {
    index = 1;
  } else if (down && count_ >= 3) {
    index = 2;
  }
  QPixmap glyph;
  QSizeF glyphSize(0, 0);
  if (!strip_.isNull()) {
    // The strip is sliced in device pixels; the slice keeps the strip's
    // scale so that it is drawn at its logical size.
    const int deviceWidth = strip_.width() / count_;
    glyph = strip_.copy(index * deviceWidth, 0, deviceWidth, strip_.height());
    glyph.setDevicePixelRatio(strip_.devicePixelRatio());
    glyphSize = glyph.deviceIndependentSize();
  }
  const QString caption = text();
  const QFontMetrics metrics(font());
  const int textWidth = caption.isEmpty() ? 0 : metrics.horizontalAdvance(caption);
  const int spacing = (!glyph.isNull() && textWidth > 0) ? 4 : 0;
  const int glyphWidth = qRound(glyphSize.width());
  const int offset = down ? 1 : 0;
  const int left = (width() - (glyphWidth + spacing + textWidth)) / 2 + offset;
  if (!glyph.isNull()) {
    const int top = (height() - qRound(glyphSize.height())) / 2 + offset;
    if (!isEnabled() && count_ < 2) {
      painter.setOpacity(0.5);
    }
    painter.drawPixmap(QPointF(left, top), glyph);
    painter.setOpacity(1.0);
  }
  if (textWidth > 0) {
    painter.setFont(font());
    painter.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : ShadowColor());
    painter.drawText(QRect(left + glyphWidth + spacing, offset, textWidth, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
  }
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

ScrollBoxWidget::ScrollBoxWidget()
    : ControlPeer(this),
      viewport(new QWidget(this)),
      content(new QWidget(viewport)),
      bars{new QScrollBar(Qt::Horizontal, this), new QScrollBar(Qt::Vertical, this)} {
  client = content;
  view = viewport;
  for (const bool vertical : {false, true}) {
    QScrollBar* bar = bars[vertical];
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setSingleStep(8);
    bar->hide();
    connect(bar, &QScrollBar::valueChanged, this, [this, vertical](int position) {
      if (control != nullptr) {
        PlatformEvents::ScrollBarMoved(control, vertical, position);
      }
    });
  }
}

void ScrollBoxWidget::paintEvent(QPaintEvent*) {
  if (frame <= 0) {
    return;
  }
  QPainter painter(this);
  DrawEdge(painter, rect(), ShadowColor(), HighlightColor());
  DrawEdge(painter, rect().adjusted(1, 1, -1, -1), QColor(105, 105, 105), QColor(227, 227, 227));
}

TimerPeer::TimerPeer(TTimer* timer) {
  // A coarse timer may tick a few percent early or late; the clock counts
  // whole periods.
  setTimerType(Qt::PreciseTimer);
  connect(this, &QTimer::timeout, this, [timer] { PlatformEvents::TimerTicked(timer); });
}

}  // namespace vcl
