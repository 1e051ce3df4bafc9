#include <QTimer>

#include "controls.h"
#include "toolkit.h"
#include "widgets.h"

namespace vcl {

struct TTimer::Ticker {
  QTimer* timer = new QTimer;
};

TTimer::TTimer(TComponent* owner) : TComponent(owner), ticker_(std::make_unique<Ticker>()) {
  QTimer* timer = ticker_->timer;
  // A coarse timer may tick a few percent early or late; the clock counts
  // whole periods.
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer, &QTimer::timeout, timer, [this] { Raise(OnTimer, this); });
  if (enabled_ && interval_ > 0) {
    timer->start(interval_);
  }
}

TTimer::~TTimer() {
  QTimer* timer = ticker_->timer;
  timer->stop();
  timer->disconnect();
  DisposeObject(timer);
}

void TTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) {
    return;
  }
  interval_ = milliseconds;
  if (enabled_) {
    ticker_->timer->stop();
    if (interval_ > 0) {
      ticker_->timer->start(interval_);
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
    ticker_->timer->start(interval_);
  } else {
    ticker_->timer->stop();
  }
}

}  // namespace vcl
