// Registry key watches: a handler that the event loop runs soon after a key under
// HKEY_LOCAL_MACHINE changes, so that the program can react to a change at once
// instead of waiting for its next timer tick.
#pragma once

#include <string>

#include "toolkit/control.h"

namespace tk {

class KeyWatch {
 public:
  // Watches nothing until a key is set.
  KeyWatch(Form& owner, std::string name);
  ~KeyWatch();
  KeyWatch(const KeyWatch&) = delete;
  KeyWatch& operator=(const KeyWatch&) = delete;

  const std::string& Name() const { return name_; }
  // The watched key below HKEY_LOCAL_MACHINE, as passed to open it; empty for none.
  const std::string& SubKey() const { return subKey_; }
  void SetSubKey(const std::string& subKey);

  // Runs when a value of the key is added, removed or changed. Several changes in a
  // row may arrive as one call: the handler reads the key's whole state.
  NotifyEvent OnChange;

  // Back-end entry point: the key changed; runs OnChange through the dispatch point.
  void Fire();

 private:
  Form& owner_;
  std::string name_;
  std::string subKey_;
};

}  // namespace tk
