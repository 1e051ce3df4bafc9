/*
 * Runs a platform timer while the component is enabled and its interval is positive; the peer
 * lives from constructor to destructor.
 */
#include "controls.h"
#include "platform.h"

namespace vcl {

TTimer::TTimer(TComponent* owner) : TComponent(owner), peer_(platform::CreateTimer(this)) {
  if (enabled_ && interval_ > 0) {
    platform::StartTimer(peer_, interval_);
  }
}

TTimer::~TTimer() {
  platform::DestroyTimer(peer_);
}

void TTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) {
    return;
  }
  interval_ = milliseconds;
  if (enabled_) {
    // A new interval restarts the period from now. Zero or less leaves the timer stopped though
    // still enabled.
    platform::StopTimer(peer_);
    if (interval_ > 0) {
      platform::StartTimer(peer_, interval_);
    }
  }
}

void TTimer::SetEnabled(bool enabled) {
  // Enabling a running timer must not begin a new period.
  if (enabled == enabled_) {
    return;
  }
  enabled_ = enabled;
  if (enabled_ && interval_ > 0) {
    platform::StartTimer(peer_, interval_);
  } else {
    platform::StopTimer(peer_);
  }
}

}  // namespace vcl
