/*
 * Keeps the ownership tree: an owner lists its components and deletes them along with itself,
 * newest first, while watches learn when their component has gone.
 */
#include <algorithm>

#include "controls.h"
#include "internal.h"

namespace vcl {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) {
    owner_->components_.push_back(this);
  }
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_ != nullptr) {
    auto& siblings = owner_->components_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  for (DestructionWatch* watch = watches_; watch != nullptr; watch = watch->next_) {
    watch->component_ = nullptr;
  }
}

DestructionWatch::DestructionWatch(TComponent* component)
    : component_(component), next_(component->watches_) {
  component->watches_ = this;
}

// Only the list's head is reset, so watches on one component must end in reverse order of their
// creation. Once the component is gone there is nothing to unlink.
DestructionWatch::~DestructionWatch() {
  if (component_ != nullptr) {
    component_->watches_ = next_;
  }
}

void TComponent::DestroyComponents() {
  // Each destructor takes its component off the list.
  while (!components_.empty()) {
    delete components_.back();
  }
}

}  // namespace vcl
