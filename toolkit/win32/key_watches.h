// The key watches of the win32 back-end: one registry handle and one event per watch,
// armed with RegNotifyChangeKeyValue, waited for by the message loop beside its
// messages, and re-armed before each handler runs so that no change goes unseen.
#pragma once

#include <windows.h>

#include <map>
#include <vector>

#include "platform/win32/handle.h"
#include "toolkit/key_watch.h"

namespace tk {
namespace win32 {

class KeyWatches {
 public:
  // Opens the watch's key and arms its event; a key that cannot be opened (it does
  // not exist yet) leaves the watch idle, and the program's timers still work.
  void Changed(KeyWatch& watch);
  void Destroyed(KeyWatch& watch);

  // Waits until a message is in the thread's queue or a watched key changed; runs
  // the handlers of the keys that changed. Returns at once when a message waits.
  void WaitForInput();
  // Runs the handlers of keys that changed, without waiting.
  void FireSignalled();

 private:
  struct Slot {
    os::win32::KeyHandle key;
    os::win32::KernelHandle event;
  };
  bool Arm(Slot& slot);
  // Runs the watch's handler when its event is set, after arming it again.
  void Fire(KeyWatch* watch);
  std::vector<KeyWatch*> Watches() const;
  std::map<KeyWatch*, Slot> slots_;
};

}  // namespace win32
}  // namespace tk
