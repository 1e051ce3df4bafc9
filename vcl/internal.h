// SPDX-License-Identifier: GPL-3.0-or-later
//
// Helpers of the layer's common code. Private to the layer.
#pragma once

#include "controls.h"

namespace vcl {

// Raises an event through the dispatch. The handler is copied first, since
// it may destroy the control that holds it.
void Raise(const TNotifyEvent& event, TObject* sender);

// Notices whether a component is destroyed while the watch lives, so that
// code which runs a handler can tell whether the component survived it.
// Watches nest; each must end before the next older one.
class DestructionWatch {
 public:
  explicit DestructionWatch(TComponent* component);
  ~DestructionWatch();
  DestructionWatch(const DestructionWatch&) = delete;
  DestructionWatch& operator=(const DestructionWatch&) = delete;

  bool Destroyed() const { return component_ == nullptr; }

 private:
  friend class TComponent;
  TComponent* component_;
  DestructionWatch* next_;
};

}  // namespace vcl
