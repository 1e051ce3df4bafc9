#include <QWidget>
#include <algorithm>
#include <functional>

#include "controls.h"
#include "forms.h"
#include "toolkit.h"
#include "widgets.h"

namespace vcl {

namespace {

// The windowed children in their tab order.
std::vector<TWinControl*> TabList(const std::vector<TControl*>& controls) {
  std::vector<TWinControl*> list;
  for (TControl* control : controls) {
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
      list.push_back(windowed);
    }
  }
  std::stable_sort(list.begin(), list.end(), [](const TWinControl* a, const TWinControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  return list;
}

}  // namespace

TWinControl::TWinControl(TComponent* owner, QWidget* widget)
    : TControl(owner, widget, true),
      clientWidth_(widget->width()),
      clientHeight_(widget->height()) {
  link_->windowed = this;
}

TWinControl::~TWinControl() {
  link_->windowed = nullptr;
  DestroyComponents();
  // Children owned elsewhere stay alive; taking them out keeps the toolkit
  // from deleting their widgets along with this one.
  while (!controls_.empty()) {
    controls_.back()->SetParent(nullptr);
  }
}

void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
    std::vector<TWinControl*> tabs = TabList(controls_);
    tabs.erase(std::remove(tabs.begin(), tabs.end(), windowed), tabs.end());
    const int wanted = windowed->tabOrder_;
    const auto at = (wanted < 0 || wanted > static_cast<int>(tabs.size()))
                        ? static_cast<int>(tabs.size())
                        : wanted;
    tabs.insert(tabs.begin() + at, windowed);
    for (size_t i = 0; i < tabs.size(); ++i) {
      tabs[i]->tabOrder_ = static_cast<int>(i);
    }
    if (tabs.back() == windowed && windowed->controls_.empty()) {
      LinkAtEndOfTabList(windowed);
    } else {
      ApplyTabOrder();
    }
  }
  Restack(control);
}

// A control that comes last in its parent's tab list and holds no children
// (each new card's answer box) only needs linking after its predecessor in
// the window's chain; rebuilding the whole chain would make every new card
// cost more than the one before.
void TWinControl::LinkAtEndOfTabList(TWinControl* windowed) {
  const auto inChain = [](const TWinControl* control) {
    return control->tabStop_ && (control->widget_->focusPolicy() & Qt::TabFocus) != 0;
  };
  // The last widget of the chain within a control's subtree: the chain runs
  // depth first, a container before its children.
  std::function<QWidget*(const TWinControl*)> lastOf = [&](const TWinControl* control) -> QWidget* {
    const std::vector<TWinControl*> tabs = TabList(control->controls_);
    for (auto child = tabs.rbegin(); child != tabs.rend(); ++child) {
      if (QWidget* last = lastOf(*child)) {
        return last;
      }
    }
    return inChain(control) ? control->widget_ : nullptr;
  };
  if (!inChain(windowed)) {
    return;
  }
  QWidget* before = nullptr;
  const TWinControl* from = windowed;
  for (const TWinControl* container = this; container != nullptr && before == nullptr;
       container = container->parent_) {
    const std::vector<TWinControl*> tabs = TabList(container->controls_);
    auto at = std::find(tabs.rbegin(), tabs.rend(), from);
    while (at != tabs.rend() && ++at != tabs.rend() && before == nullptr) {
      before = lastOf(*at);
    }
    if (before == nullptr && inChain(container)) {
      before = container->widget_;
    }
    from = container;
  }
  if (before == nullptr) {
    ApplyTabOrder();
  } else {
    QWidget::setTabOrder(before, windowed->widget_);
  }
}

void TWinControl::RemoveControl(TControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
    windowed->tabOrder_ = -1;
    const std::vector<TWinControl*> tabs = TabList(controls_);
    for (size_t i = 0; i < tabs.size(); ++i) {
      tabs[i]->tabOrder_ = static_cast<int>(i);
    }
  }
  ControlChanged(control);
}

void TWinControl::Restack(TControl* control) {
  QWidget* widget = control->widget_;
  if (control->windowed_) {
    widget->raise();
    return;
  }
  // The toolkit keeps the children in stacking order, the lowest first.
  for (QObject* child : ClientWidget()->children()) {
    if (child == widget || !child->isWidgetType()) {
      continue;
    }
    TControl* sibling = ControlOf(static_cast<QWidget*>(child));
    if (sibling != nullptr && sibling->windowed_ && sibling->parent_ == this) {
      widget->stackUnder(static_cast<QWidget*>(child));
      return;
    }
  }
  widget->raise();
}

void TWinControl::SetTabOrder(int tabOrder) {
  if (parent_ == nullptr) {
    tabOrder_ = tabOrder;
    return;
  }
  std::vector<TWinControl*> tabs = TabList(parent_->controls_);
  tabs.erase(std::remove(tabs.begin(), tabs.end(), this), tabs.end());
  const int at = std::clamp(tabOrder, 0, static_cast<int>(tabs.size()));
  tabs.insert(tabs.begin() + at, this);
  for (size_t i = 0; i < tabs.size(); ++i) {
    tabs[i]->tabOrder_ = static_cast<int>(i);
  }
  ApplyTabOrder();
}

void TWinControl::SetTabStop(bool tabStop) {
  tabStop_ = tabStop;
  ApplyFocusPolicy();
  ApplyTabOrder();
}

void TWinControl::ApplyFocusPolicy() {
  // Containers never take the focus; the others keep taking it by a click.
  if (widget_->focusPolicy() != Qt::NoFocus) {
    widget_->setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

void TWinControl::ApplyTabOrder() {
  TWinControl* top = this;
  while (top->parent_ != nullptr) {
    top = top->parent_;
  }
  // The toolkit's chain runs through the whole window: the tab lists of all
  // containers, depth first.
  std::vector<QWidget*> chain;
  std::function<void(const TWinControl*)> collect = [&](const TWinControl* container) {
    for (TWinControl* child : TabList(container->controls_)) {
      if (child->tabStop_ && (child->widget_->focusPolicy() & Qt::TabFocus) != 0) {
        chain.push_back(child->widget_);
      }
      collect(child);
    }
  };
  collect(top);
  for (size_t i = 1; i < chain.size(); ++i) {
    QWidget::setTabOrder(chain[i - 1], chain[i]);
  }
}

void TWinControl::SetFocus() {
  widget_->setFocus(Qt::OtherFocusReason);
  // In a window that is not active yet the toolkit only notes the focus for
  // later; the control counts as entered all the same.
  FocusEntered();
}

bool TWinControl::Focused() const {
  return widget_->hasFocus();
}

void TWinControl::FocusEntered() {
  TWinControl* top = this;
  while (top->parent_ != nullptr) {
    top = top->parent_;
  }
  auto* form = dynamic_cast<TForm*>(top);
  if (form == nullptr || form == this) {
    return;
  }
  TForm::State& state = *form->state_;
  TWinControl* previous = WindowedOf(state.entered);
  if (previous == this) {
    return;
  }
  state.entered = widget_;
  const QPointer<QWidget> self(widget_);
  if (previous != nullptr) {
    Raise(previous->OnExit, previous);
  }
  if (!self.isNull() && WindowedOf(self) == this) {
    Raise(OnEnter, this);
  }
}

void TWinControl::AlignControls() {
  const int width = ClientWidth();
  const int height = ClientHeight();
  int top = 0;
  int bottom = height;
  int left = 0;
  int right = width;
  const auto each = [this](TAlign align, const std::function<void(TControl*)>& place) {
    for (TControl* control : controls_) {
      if (control->align_ == align && control->visible_) {
        place(control);
      }
    }
  };
  each(alTop, [&](TControl* c) {
    c->PlaceWidget(0, top, width, c->Height());
    top += c->Height();
  });
  each(alBottom, [&](TControl* c) {
    bottom -= c->Height();
    c->PlaceWidget(0, bottom, width, c->Height());
  });
  each(alLeft, [&](TControl* c) {
    c->PlaceWidget(left, top, c->Width(), bottom - top);
    left += c->Width();
  });
  each(alRight, [&](TControl* c) {
    right -= c->Width();
    c->PlaceWidget(right, top, c->Width(), bottom - top);
  });
  each(alClient, [&](TControl* c) { c->PlaceWidget(left, top, right - left, bottom - top); });
}

QWidget* TWinControl::ClientWidget() const {
  return widget_;
}

void TWinControl::ClientResized(int oldWidth, int oldHeight) {
  AlignControls();
  const int width = ClientWidth();
  const int height = ClientHeight();
  for (TControl* control : controls_) {
    control->ParentResized(oldWidth, oldHeight, width, height);
  }
}

void TWinControl::SyncClientSize() {
  const QWidget* client = ClientWidget();
  if (client->width() == clientWidth_ && client->height() == clientHeight_) {
    return;
  }
  const int oldWidth = clientWidth_;
  const int oldHeight = clientHeight_;
  clientWidth_ = client->width();
  clientHeight_ = client->height();
  ClientResized(oldWidth, oldHeight);
}

void TWinControl::BoundsChanged() {
  SyncClientSize();
}

void TWinControl::ControlChanged(TControl* control) {
  if (control->align_ != alNone) {
    AlignControls();
  }
}

}  // namespace vcl
