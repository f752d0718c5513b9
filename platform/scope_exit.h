// Runs a callable when its scope ends, however it ends (a return, an error): the one
// way to undo a step that is no handle of its own, such as a flag set or a cursor shown.
#pragma once

#include <utility>

namespace os {

// `const os::ScopeExit undo([&] { ... });` runs the lambda on every path out.
template <typename F>
class ScopeExit {
 public:
  explicit ScopeExit(F undo) : undo_(std::move(undo)) {}
  ~ScopeExit() { undo_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ScopeExit(ScopeExit&&) = delete;
  ScopeExit& operator=(ScopeExit&&) = delete;

 private:
  F undo_;
};

}  // namespace os
