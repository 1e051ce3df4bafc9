/*
 * Drives a platform timer held from constructor to destructor; an interval of 0 is what a disabled
 * one gets.
 */
#include "controls.h"
#include "platform.h"

namespace vcl {

TTimer::TTimer(TComponent* owner) : TComponent(owner), peer_(platform::CreateTimer(this)) {
  platform::SetTimer(peer_, enabled_ ? interval_ : 0);
}

TTimer::~TTimer() {
  platform::DestroyTimer(peer_);
}

void TTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) {
    return;
  }
  interval_ = milliseconds;
  // While disabled, the new interval is only stored; SetEnabled hands it over later.
  if (enabled_) {
    platform::SetTimer(peer_, interval_);
  }
}

void TTimer::SetEnabled(bool enabled) {
  // Enabling a running timer must not begin a new period.
  if (enabled == enabled_) {
    return;
  }
  enabled_ = enabled;
  platform::SetTimer(peer_, enabled_ ? interval_ : 0);
}

}  // namespace vcl
