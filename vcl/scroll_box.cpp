#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "controls.h"
#include "toolkit.h"
#include "widgets.h"

namespace vcl {

// Index 0 is the horizontal direction, 1 the vertical one.
struct TScrollBox::Scrolling {
  ScrollBoxWidget* widget;
  QScrollBar* bars[2];
  int range[2] = {0, 0};
  int position[2] = {0, 0};
  bool updating = false;
};

TScrollBox::TScrollBox(TComponent* owner) : TWinControl(owner, new ScrollBoxWidget) {
  auto* widget = static_cast<ScrollBoxWidget*>(Handle());
  scrolling_ =
      std::make_unique<Scrolling>(Scrolling{widget, {widget->horizontal, widget->vertical}});
  for (const bool vertical : {false, true}) {
    QObject::connect(scrolling_->bars[vertical], &QScrollBar::valueChanged, widget,
                     [widget, vertical](int position) {
                       if (auto* box = static_cast<TScrollBox*>(ControlOf(widget))) {
                         box->ScrollTo(vertical, position);
                       }
                     });
  }
  SetTabStop(false);
  SetBounds(0, 0, 185, 41);
  UpdateScrolling();
}

TScrollBox::~TScrollBox() {
  // The children go while the box can still scroll and lay them out.
  DestroyComponents();
}

void TScrollBox::SetAutoScroll(bool autoScroll) {
  autoScroll_ = autoScroll;
  UpdateScrolling();
}

void TScrollBox::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  scrolling_->widget->frame = style == bsNone ? 0 : 2;
  scrolling_->widget->update();
  UpdateScrolling();
}

int TScrollBox::ClientWidth() const {
  return scrolling_->widget->viewport->width();
}
int TScrollBox::ClientHeight() const {
  return scrolling_->widget->viewport->height();
}

QWidget* TScrollBox::ClientWidget() const {
  return scrolling_->widget->viewport;
}

void TScrollBox::ControlChanged(TControl* control) {
  TWinControl::ControlChanged(control);
  UpdateScrolling();
}

void TScrollBox::BoundsChanged() {
  UpdateScrolling();
}

int TScrollBox::ContentExtent(bool vertical) const {
  int extent = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    const TControl* child = Controls(i);
    if (child->Visible()) {
      extent =
          std::max(extent, vertical ? child->Top() + child->Height() + scrolling_->position[1]
                                    : child->Left() + child->Width() + scrolling_->position[0]);
    }
  }
  return extent;
}

int TScrollBox::VisibleSize(bool vertical) const {
  return vertical ? ClientHeight() : ClientWidth();
}

int TScrollBox::MaxPosition(bool vertical) const {
  return std::max(0, scrolling_->range[vertical] - VisibleSize(vertical));
}

void TScrollBox::UpdateScrolling() {
  Scrolling& s = *scrolling_;
  if (s.updating) {
    return;
  }
  s.updating = true;
  ScrollBoxWidget* widget = s.widget;
  const int extent = widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, s.bars[1]);
  // Showing one bar narrows the room of the other direction, and laying out
  // the children again may change the content: repeat until nothing moves.
  for (int pass = 0; pass < 3; ++pass) {
    const int before[2] = {s.range[0], s.range[1]};
    if (autoScroll_) {
      s.range[0] = ContentExtent(false);
      s.range[1] = ContentExtent(true);
    }
    const int areaWidth = std::max(0, widget->width() - 2 * widget->frame);
    const int areaHeight = std::max(0, widget->height() - 2 * widget->frame);
    bool vertical = s.range[1] > areaHeight;
    const bool horizontal = s.range[0] > areaWidth - (vertical ? extent : 0);
    vertical = s.range[1] > areaHeight - (horizontal ? extent : 0);
    const int viewWidth = std::max(0, areaWidth - (vertical ? extent : 0));
    const int viewHeight = std::max(0, areaHeight - (horizontal ? extent : 0));
    widget->viewport->setGeometry(widget->frame, widget->frame, viewWidth, viewHeight);
    s.bars[1]->setGeometry(widget->frame + viewWidth, widget->frame, extent, viewHeight);
    s.bars[0]->setGeometry(widget->frame, widget->frame + viewHeight, viewWidth, extent);
    s.bars[1]->setVisible(vertical);
    s.bars[0]->setVisible(horizontal);
    SyncClientSize();
    for (const bool direction : {false, true}) {
      ScrollTo(direction, s.position[direction]);
    }
    if (!autoScroll_ || (before[0] == ContentExtent(false) && before[1] == ContentExtent(true) &&
                         before[0] == s.range[0] && before[1] == s.range[1])) {
      break;
    }
  }
  s.updating = false;
}

void TScrollBox::ScrollTo(bool vertical, int position) {
  Scrolling& s = *scrolling_;
  position = std::clamp(position, 0, MaxPosition(vertical));
  const int delta = position - s.position[vertical];
  s.position[vertical] = position;
  // Scrolling moves the children, so that their positions stay measured
  // from the visible part.
  if (delta != 0) {
    for (int i = 0; i < ControlCount(); ++i) {
      QWidget* child = Controls(i)->Handle();
      child->move(child->x() - (vertical ? 0 : delta), child->y() - (vertical ? delta : 0));
    }
  }
  QScrollBar* bar = s.bars[vertical];
  const QSignalBlocker blocker(bar);
  bar->setRange(0, MaxPosition(vertical));
  bar->setPageStep(std::max(1, VisibleSize(vertical)));
  bar->setValue(position);
}

int TControlScrollBar::Range() const {
  return box_->scrolling_->range[vertical_];
}

void TControlScrollBar::SetRange(int range) {
  box_->autoScroll_ = false;
  box_->scrolling_->range[vertical_] = std::max(0, range);
  box_->UpdateScrolling();
}

int TControlScrollBar::Position() const {
  return box_->scrolling_->position[vertical_];
}

void TControlScrollBar::SetPosition(int position) {
  box_->ScrollTo(vertical_, position);
}

}  // namespace vcl
