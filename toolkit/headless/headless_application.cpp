// Headless back-end: the virtual clock and the pending-event queue.
#include "toolkit/headless/headless_application.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace tk {

// Marks the windows made before anything else, so creation-only properties are refused from here
// on, even inside OnCreate; then schedules every timer the form already holds, so any that are
// enabled tick from now.
void HeadlessApplication::CreateForm(Form& form) {
  form.MarkWindowsMade();
  for (Timer* t : form.Timers()) TimerChanged(*t);
  if (form.OnCreate) Dispatch([&form] { form.OnCreate(&form); });
}

void HeadlessApplication::Run(Form& form) {
  if (Terminated()) return;
  form.Show();
  form.UserActivate();
}

void HeadlessApplication::ProcessMessages() {
  ++processMessagesCalls_;
  // Counting the queue first means events queued by the handlers run at the next call, not this
  // one; a Kill stops the rest at once.
  size_t n = pending_.size();
  for (size_t i = 0; i < n && !pending_.empty() && !killed_; ++i) {
    auto event = std::move(pending_.front());
    pending_.pop_front();
    event();
  }
}

void HeadlessApplication::Kill() {
  killed_ = true;
  Terminate();
}

bool HeadlessApplication::ExecuteOpenDialog(Form&, OpenDialog& dialog) {
  ++OpenDialogCount;
  LastOpenDialog = dialog;
  if (!OpenDialogScript) return false;
  return OpenDialogScript(dialog);
}

void HeadlessApplication::TimerDestroyed(Timer& timer) {
  for (auto it = due_.begin(); it != due_.end(); ++it) {
    if (it->first == &timer) {
      due_.erase(it);
      return;
    }
  }
}

// Dropping the entry and adding it again at the end makes every change start a fresh interval: at
// now 1000 with interval 250 the next tick is due at 1250.
void HeadlessApplication::TimerChanged(Timer& timer) {
  TimerDestroyed(timer);
  if (timer.Enabled() && timer.Interval() > 0) {
    due_.emplace_back(&timer, now_ + static_cast<std::uint64_t>(timer.Interval()));
  }
}

// The due list is searched again after each tick, because a handler may disable or change timers.
// With interval 200 from 0, Advance(500) fires at 200 and 400, leaving the clock at 500 with the
// next tick due at 600.
void HeadlessApplication::Advance(std::uint64_t ms) {
  const std::uint64_t end = now_ + ms;
  while (!killed_) {
    // The earliest due tick; ties go to the timer enabled first.
    size_t next = due_.size();
    std::uint64_t when = std::numeric_limits<std::uint64_t>::max();
    for (size_t i = 0; i < due_.size(); ++i) {
      if (due_[i].second < when) {
        when = due_[i].second;
        next = i;
      }
    }
    if (next == due_.size() || when > end) break;
    now_ = when;
    Timer* timer = due_[next].first;
    // The next tick is set before firing, so a handler that changes the timer replaces it.
    due_[next].second = when + static_cast<std::uint64_t>(timer->Interval());
    timer->Fire();
  }
  // After a Kill the clock stays at the last tick.
  if (!killed_) now_ = end;
}

void HeadlessApplication::KeyWatchChanged(KeyWatch& watch) {
  if (std::find(watches_.begin(), watches_.end(), &watch) == watches_.end()) watches_.push_back(&watch);
}

void HeadlessApplication::KeyWatchDestroyed(KeyWatch& watch) {
  watches_.erase(std::remove(watches_.begin(), watches_.end(), &watch), watches_.end());
}

int HeadlessApplication::SignalProcessEnds() {
  int ran = 0;
  for (ProcessWatch* watch = FirstProcessWatch(); watch; watch = watch->Next()) {
    if (killed_) break;
    if (!watch->Watched() || !watch->Watched()->Ended()) continue;
    // Fire lets the process go, so a later call does not run this watch again.
    watch->Fire();
    ++ran;
  }
  return ran;
}

int HeadlessApplication::SignalKeyChange(const std::string& subKey) {
  int ran = 0;
  // A handler may add or remove watches: walk a copy.
  const std::vector<KeyWatch*> watches = watches_;
  for (KeyWatch* watch : watches) {
    if (killed_) break;
    if (watch->SubKey() != subKey) continue;
    watch->Fire();
    ++ran;
  }
  return ran;
}

}  // namespace tk
