#include <algorithm>
#include <functional>

#include "controls.h"
#include "forms.h"
#include "internal.h"
#include "platform.h"

namespace vcl {

// The children keep their orders in the order of insertion unless an order
// was set (a new control mostly comes last and takes the next number), so the
// list is sorted as it stands: a scroll box with a thousand children is then
// only read.
std::vector<TWinControl*> TWinControl::TabList(const std::vector<TControl*>& controls) {
  std::vector<TWinControl*> list;
  list.reserve(controls.size());
  for (TControl* control : controls) {
    if (control->windowed_) {
      list.push_back(static_cast<TWinControl*>(control));
    }
  }
  const auto byOrder = [](const TWinControl* a, const TWinControl* b) {
    return a->TabOrder() < b->TabOrder();
  };
  if (!std::is_sorted(list.begin(), list.end(), byOrder)) {
    std::stable_sort(list.begin(), list.end(), byOrder);
  }
  return list;
}

TWinControl::TWinControl(TComponent* owner, platform::PeerKind kind) : TControl(owner, kind) {
  windowed_ = true;
}

TWinControl::~TWinControl() {
  windowed_ = false;
  ForgetEntered();
  DestroyComponents();
  // Children owned elsewhere stay alive; taking them out keeps the platform
  // from deleting their peers along with this one.
  while (!controls_.empty()) {
    controls_.back()->SetParent(nullptr);
  }
}

void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
    const int wanted = windowed->tabOrder_;
    if (wanted < 0 || wanted >= windowedCount_) {
      // The usual case, each new card: last, with the next number; the
      // siblings keep theirs, so none of them is read.
      windowed->tabOrder_ = windowedCount_++;
    } else {
      std::vector<TWinControl*> tabs = TabList(controls_);
      tabs.erase(std::remove(tabs.begin(), tabs.end(), windowed), tabs.end());
      tabs.insert(tabs.begin() + wanted, windowed);
      NumberTabList(tabs);
    }
    if (windowed->tabOrder_ == windowedCount_ - 1 && windowed->controls_.empty()) {
      LinkAtEndOfTabList(windowed);
    } else {
      ApplyTabOrder();
    }
  }
  Restack(control, true);
}

TWinControl* TWinControl::ChildWithOrder(int order) const {
  for (auto child = controls_.rbegin(); child != controls_.rend(); ++child) {
    if ((*child)->windowed_ && static_cast<TWinControl*>(*child)->tabOrder_ == order) {
      return static_cast<TWinControl*>(*child);
    }
  }
  return nullptr;
}

void TWinControl::NumberTabList(const std::vector<TWinControl*>& tabs) {
  for (size_t i = 0; i < tabs.size(); ++i) {
    tabs[i]->tabOrder_ = static_cast<int>(i);
  }
  windowedCount_ = static_cast<int>(tabs.size());
}

// A control that comes last in its parent's tab list and holds no children
// (each new card's answer box) only needs linking after its predecessor in
// the window's chain; rebuilding the whole chain would make every new card
// cost more than the one before.
void TWinControl::LinkAtEndOfTabList(TWinControl* windowed) {
  // The last control of the chain within a control's subtree: the chain runs
  // depth first, a container before its children.
  std::function<const TWinControl*(const TWinControl*)> lastOf =
      [&](const TWinControl* control) -> const TWinControl* {
    const std::vector<TWinControl*> tabs = TabList(control->controls_);
    for (auto child = tabs.rbegin(); child != tabs.rend(); ++child) {
      if (const TWinControl* last = lastOf(*child)) {
        return last;
      }
    }
    return control->InTabChain() ? control : nullptr;
  };
  TForm* form = Window();
  if (form == nullptr || !windowed->InTabChain()) {
    return;
  }
  const TWinControl* before = nullptr;
  const TWinControl* from = windowed;
  for (const TWinControl* container = this; container != nullptr && before == nullptr;
       container = container->parent_) {
    // The sibling just before is mostly the child made just before, found at
    // the end of the list; the whole list is read only when that one holds
    // nothing of the chain.
    std::vector<TWinControl*> tabs;
    for (int order = from->tabOrder_ - 1; order >= 0 && before == nullptr; --order) {
      const TWinControl* sibling =
          order == from->tabOrder_ - 1 ? container->ChildWithOrder(order) : nullptr;
      if (sibling == nullptr) {
        if (tabs.empty()) {
          tabs = TabList(container->controls_);
        }
        sibling = tabs[static_cast<size_t>(order)];
      }
      before = lastOf(sibling);
    }
    if (before == nullptr && container->InTabChain()) {
      before = container;
    }
    from = container;
  }
  // The one before is mostly the last of the ring.
  std::vector<ControlPeer*>& ring = form->tabRing_;
  const auto at =
      before != nullptr ? std::find(ring.rbegin(), ring.rend(), before->peer_) : ring.rend();
  if (at == ring.rend()) {
    ApplyTabOrder();
    return;
  }
  ring.insert(at.base(), windowed->peer_);
  platform::SetTabOrder(form->peer_, ring);
}

void TWinControl::LeaveTabRing(TControl* control) {
  TForm* form = Window();
  if (form == nullptr) {
    return;
  }
  // A control that goes has no children left by now; one taken out may take
  // a part of the chain with it.
  if (control->windowed_ && !static_cast<TWinControl*>(control)->controls_.empty()) {
    ApplyTabOrder();
    return;
  }
  std::vector<ControlPeer*>& ring = form->tabRing_;
  const auto at = std::find(ring.rbegin(), ring.rend(), control->peer_);
  if (at != ring.rend()) {
    ring.erase(std::next(at).base());
    platform::SetTabOrder(form->peer_, ring);
  }
}

TForm* TWinControl::Window() {
  TWinControl* top = this;
  while (top->parent_ != nullptr) {
    top = top->parent_;
  }
  return dynamic_cast<TForm*>(top);
}

bool TWinControl::InTabChain() const {
  return tabStop_ && AcceptsFocus();
}

void TWinControl::RemoveControl(TControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), control), stacking_.end());
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
    windowed->tabOrder_ = -1;
  }
  // A windowed control that is being destroyed no longer casts as one, so the
  // siblings are numbered again whatever left: no gap stays in their orders.
  NumberTabList(TabList(controls_));
  LeaveTabRing(control);
  ControlChanged(control);
}

void TWinControl::Restack(TControl* control, bool placed) {
  size_t index = stacking_.size();
  if (!placed) {
    const auto was = std::find(stacking_.begin(), stacking_.end(), control);
    index = static_cast<size_t>(was - stacking_.begin());
    stacking_.erase(was);
  }
  // A drawn control goes below the lowest windowed sibling.
  auto at = stacking_.end();
  if (!control->windowed_) {
    at = std::find_if(stacking_.begin(), stacking_.end(),
                      [](const TControl* sibling) { return sibling->windowed_; });
  }
  const auto to = static_cast<size_t>(at - stacking_.begin());
  stacking_.insert(at, control);
  // The platform put a control it placed on top of its siblings.
  if (placed ? to + 1 == stacking_.size() : to == index) {
    return;
  }
  std::vector<ControlPeer*> peers;
  peers.reserve(stacking_.size());
  for (const TControl* child : stacking_) {
    peers.push_back(child->peer_);
  }
  platform::SetStacking(peer_, peers);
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
  parent_->NumberTabList(tabs);
  ApplyTabOrder();
}

void TWinControl::SetTabStop(bool tabStop) {
  tabStop_ = tabStop;
  ApplyTabOrder();
}

void TWinControl::ApplyTabOrder() {
  TForm* form = Window();
  if (form == nullptr) {
    return;
  }
  // The platform's chain runs through the whole window: the tab lists of
  // all containers, depth first.
  std::vector<ControlPeer*> ring;
  std::function<void(const TWinControl*)> collect = [&](const TWinControl* container) {
    for (TWinControl* child : TabList(container->controls_)) {
      if (child->InTabChain()) {
        ring.push_back(child->peer_);
      }
      collect(child);
    }
  };
  collect(form);
  if (ring != form->tabRing_) {
    form->tabRing_ = std::move(ring);
    platform::SetTabOrder(form->peer_, form->tabRing_);
  }
}

void TWinControl::SetFocus() {
  platform::SetFocus(peer_);
  // In a window that is not active yet the platform only notes the focus for
  // later; the control counts as entered all the same.
  FocusEntered();
}

bool TWinControl::Focused() const {
  return platform::Focused(peer_);
}

void TWinControl::FocusEntered() {
  TForm* form = Window();
  if (form == nullptr || form == this) {
    return;
  }
  TWinControl* previous = form->entered_;
  if (previous == this) {
    return;
  }
  form->entered_ = this;
  const DestructionWatch self(this);
  if (previous != nullptr) {
    Raise(previous->OnExit, previous);
  }
  if (!self.Destroyed() && windowed_) {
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
    c->PlaceControl(0, top, width, c->Height());
    top += c->Height();
  });
  each(alBottom, [&](TControl* c) {
    bottom -= c->Height();
    c->PlaceControl(0, bottom, width, c->Height());
  });
  each(alLeft, [&](TControl* c) {
    c->PlaceControl(left, top, c->Width(), bottom - top);
    left += c->Width();
  });
  each(alRight, [&](TControl* c) {
    right -= c->Width();
    c->PlaceControl(right, top, c->Width(), bottom - top);
  });
  each(alClient, [&](TControl* c) { c->PlaceControl(left, top, right - left, bottom - top); });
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
  const int width = ClientWidth();
  const int height = ClientHeight();
  if (width == clientWidth_ && height == clientHeight_) {
    return;
  }
  const int oldWidth = clientWidth_;
  const int oldHeight = clientHeight_;
  clientWidth_ = width;
  clientHeight_ = height;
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
