// The key watches of the win32 back-end: registry handles and events armed with
// RegNotifyChangeKeyValue, waited for by the message loop beside its messages, and
// re-armed before each handler runs so that no change goes unseen.
#pragma once

#include "platform/win32/windows_api.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/handle.h"
#include "toolkit/key_watch.h"
#include "toolkit/process_watch.h"

namespace tk {
namespace win32 {

class KeyWatches {
 public:
  // RegNotifyChangeKeyValue's shape.
  using Notifier = LONG(WINAPI*)(HKEY key, BOOL watchSubtree, DWORD filter, HANDLE event, BOOL asynchronous);
  using Log = std::function<void(const std::string&)>;

  // A watch that cannot be set up is told to `log`, and its handler simply never runs
  // by itself: whatever else the program rescans with (a timer) carries on.
  explicit KeyWatches(Log log) : log_(std::move(log)) {}
  void SetNotifier(Notifier notifier) { notify_ = notifier; }

  // Opens the watch's key and arms its events. Windows creates the serial-port key
  // with the first port and may delete it with the last, so the key above it is
  // watched too, for the key appearing or going.
  void Changed(KeyWatch& watch);
  void Destroyed(KeyWatch& watch);

  // Waits until a message is in the thread's queue, a watched key changed or the process
  // of one of the process watches from `processes` on has ended; runs the handlers of
  // the keys that changed. Returns at once when a message waits.
  void WaitForInput(ProcessWatch* processes = nullptr);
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
  // Arms the events of the watch of `subKey`; a failure is logged.
  void Arm(const std::string& subKey, Slot& slot);
  // Runs the watch's handler when one of its events is set, after arming it again.
  void Fire(KeyWatch* watch);
  std::vector<KeyWatch*> Watches() const;
  std::map<KeyWatch*, Slot> slots_;
  Log log_;
  Notifier notify_ = &::RegNotifyChangeKeyValue;
};

}  // namespace win32
}  // namespace tk
