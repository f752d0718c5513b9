// Process watches: a handler that the event loop runs once a running process ends, so
// that the program acts at once when it does, without looking for it again and again.
#pragma once

#include <memory>
#include <utility>

#include "platform/platform.h"
#include "toolkit/control.h"

namespace tk {

class Application;

class ProcessWatch {
 public:
  // Watches nothing until a process is given.
  explicit ProcessWatch(Form& owner);
  ~ProcessWatch();
  ProcessWatch(const ProcessWatch&) = delete;
  ProcessWatch& operator=(const ProcessWatch&) = delete;

  // Watches `process` from now on, in place of the one before (null: none).
  void Watch(std::unique_ptr<os::Process> process) { process_ = std::move(process); }
  os::Process* Watched() const { return process_.get(); }
  // The application's next watch (Application::FirstProcessWatch).
  ProcessWatch* Next() const { return next_; }

  // Runs once the watched process has ended; the watch has let it go by then.
  NotifyEvent OnEnd;

  // Back-end entry point: when the watched process has ended, lets it go and runs
  // OnEnd through the dispatch point; else does nothing.
  void Fire();

 private:
  Form& owner_;
  std::unique_ptr<os::Process> process_;
  ProcessWatch* next_ = nullptr;
  friend class Application;  // keeps the list
};

}  // namespace tk
