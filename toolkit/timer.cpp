// Timers register with their form and report every change to the application's back-end.
#include "toolkit/timer.h"

#include <algorithm>

#include "toolkit/application.h"
#include "toolkit/form.h"

namespace tk {

Timer::Timer(Form& owner, std::string name, int intervalMs, bool enabled)
    : owner_(owner), name_(std::move(name)), interval_(intervalMs), enabled_(enabled) {
  // The form's list lets CreateForm hand every timer to the back-end.
  owner_.timers_.push_back(this);
}

Timer::~Timer() {
  // The back-end drops the timer's schedule before the form forgets it.
  owner_.App().TimerDestroyed(*this);
  auto& timers = owner_.timers_;
  timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void Timer::Changed() { owner_.App().TimerChanged(*this); }

void Timer::SetInterval(int ms) {
  // An unchanged value returns early, so it does not restart the interval.
  if (interval_ == ms) return;
  interval_ = ms;
  Changed();
}

void Timer::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  Changed();
}

void Timer::Fire() {
  // A tick arriving after the timer was disabled does nothing.
  if (!enabled_ || !OnTimer) return;
  owner_.App().Dispatch([this] { OnTimer(nullptr); });
}

}  // namespace tk
