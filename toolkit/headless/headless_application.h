// The headless back-end: no windows, a virtual clock that fires due timers in order,
// and a queue of pending events that "process pending events" runs.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/key_watch.h"
#include "toolkit/process_watch.h"

namespace tk {

class HeadlessApplication : public Application {
 public:
  HeadlessApplication() = default;

  void CreateForm(Form& form) override;
  // Shows the form and activates it once; there is no loop to block in.
  void Run(Form& form) override;
  // Runs the events that were pending when it was called (events they queue wait).
  void ProcessMessages() override;
  void Kill() override;
  bool ExecuteOpenDialog(Form& owner, OpenDialog& dialog) override;
  void TimerChanged(Timer& timer) override;
  void TimerDestroyed(Timer& timer) override;
  void KeyWatchChanged(KeyWatch& watch) override;
  void KeyWatchDestroyed(KeyWatch& watch) override;

  // --- test controls ---
  std::uint64_t Now() const { return now_; }
  // Moves the virtual clock forward, firing every due timer tick in time order.
  void Advance(std::uint64_t ms);
  // Queues an event (a click, a tick) to run at the next ProcessMessages.
  void Post(std::function<void()> event) { pending_.push_back(std::move(event)); }
  size_t PendingCount() const { return pending_.size(); }
  bool Killed() const { return killed_; }
  int ProcessMessagesCalls() const { return processMessagesCalls_; }
  // The key HKEY_LOCAL_MACHINE\<subKey> changed: runs every watch of that key, as
  // the win32 loop does when the key's change event is signalled. Returns how many
  // watches ran.
  int SignalKeyChange(const std::string& subKey);
  // Runs every watch whose process has ended, as the win32 loop does when a watched
  // process's handle is signalled. Returns how many ran.
  int SignalProcessEnds();

  // The open-file dialog's answer: called with the dialog's settings; returns
  // whether the user confirmed (and may set FileName).
  std::function<bool(OpenDialog&)> OpenDialogScript;
  // The last dialog shown, as the program set it up.
  OpenDialog LastOpenDialog;
  int OpenDialogCount = 0;

 private:
  std::uint64_t now_ = 0;
  // Next tick of each enabled timer, in the order the timers were enabled.
  std::vector<std::pair<Timer*, std::uint64_t>> due_;
  std::deque<std::function<void()>> pending_;
  std::vector<KeyWatch*> watches_;
  bool killed_ = false;
  int processMessagesCalls_ = 0;
};

}  // namespace tk
