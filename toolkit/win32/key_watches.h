// The key watches of the win32 back-end: registry handles and events armed with
// RegNotifyChangeKeyValue, waited for by the message loop beside its messages, and
// re-armed before each handler runs so that no change goes unseen.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "platform/win32/handle.h"
#include "toolkit/key_watch.h"

namespace tk {
namespace win32 {

class KeyWatches {
 public:
  // Opens the watch's key and arms its events. Windows creates the serial-port key
  // with the first port and may delete it with the last, so the key above it is
  // watched too, for the key appearing or going.
  void Changed(KeyWatch& watch);
  void Destroyed(KeyWatch& watch);

  // Waits until a message is in the thread's queue or a watched key changed; runs
  // the handlers of the keys that changed. Returns at once when a message waits.
  void WaitForInput();
  // Runs the handlers of keys that changed, without waiting.
  void FireSignalled();

 private:
  struct Slot {
    os::win32::KeyHandle key;  // null while the key does not exist
    os::win32::KernelHandle event;
    os::win32::KeyHandle above;  // the nearest existing key above it
    os::win32::KernelHandle aboveEvent;
    bool aboveIsParent = false;
  };
  static void Open(const std::string& subKey, Slot& slot);
  static void Arm(Slot& slot);
  // Runs the watch's handler when one of its events is set, after arming it again.
  void Fire(KeyWatch* watch);
  std::vector<KeyWatch*> Watches() const;
  std::map<KeyWatch*, Slot> slots_;
};

}  // namespace win32
}  // namespace tk
