// Event-loop timers: interval and enabled state, mirrored by the application's back-end.
#pragma once

#include <string>

#include "toolkit/control.h"

namespace tk {

class Timer {
 public:
  Timer(Form& owner, std::string name, int intervalMs, bool enabled);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  const std::string& Name() const { return name_; }
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool Enabled() const { return enabled_; }
  // Enabling (or re-enabling) starts a fresh interval, as the toolkit this mirrors does.
  void SetEnabled(bool e);

  NotifyEvent OnTimer;

  // Back-end entry point: one tick, through the dispatch point.
  void Fire();

 private:
  void Changed();
  Form& owner_;
  std::string name_;
  int interval_;
  bool enabled_;
};

}  // namespace tk
