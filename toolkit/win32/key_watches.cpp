// Registry change events, waited for together with the message queue.
#include "toolkit/win32/key_watches.h"

#include "platform/win32/wide.h"

namespace tk {
namespace win32 {

namespace {
// Values added, removed or changed; the port list is the key's values.
constexpr DWORD kWatchedChanges = REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_NAME;
}  // namespace

bool KeyWatches::Arm(Slot& slot) {
  // Asynchronous: the call returns at once and the event is set at the next change.
  // It is one-shot, so it is armed again before every handler call.
  return ::RegNotifyChangeKeyValue(slot.key.Get(), FALSE, kWatchedChanges, slot.event.Get(), TRUE) ==
         ERROR_SUCCESS;
}

void KeyWatches::Changed(KeyWatch& watch) {
  slots_.erase(&watch);
  if (watch.SubKey().empty()) return;
  HKEY opened = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, os::win32::Widen(watch.SubKey()).c_str(), 0, KEY_NOTIFY, &opened) !=
      ERROR_SUCCESS) {
    return;
  }
  Slot slot;
  slot.key.Reset(opened);
  // Auto-reset: one wake per signal.
  slot.event.Reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!slot.event.Get() || !Arm(slot)) return;
  slots_.emplace(&watch, std::move(slot));
}

void KeyWatches::Destroyed(KeyWatch& watch) { slots_.erase(&watch); }

void KeyWatches::Fire(KeyWatch* watch) {
  // A handler that ran before may have removed this watch: only the address is
  // compared until it is found.
  auto it = slots_.find(watch);
  if (it == slots_.end()) return;
  if (::WaitForSingleObject(it->second.event.Get(), 0) != WAIT_OBJECT_0) return;
  Arm(it->second);
  watch->Fire();  // may change or remove watches: nothing of ours is used after it
}

std::vector<KeyWatch*> KeyWatches::Watches() const {
  std::vector<KeyWatch*> order;
  for (const auto& entry : slots_) order.push_back(entry.first);
  return order;
}

void KeyWatches::WaitForInput() {
  std::vector<HANDLE> events;
  for (const auto& entry : slots_) events.push_back(entry.second.event.Get());
  const DWORD count = static_cast<DWORD>(events.size());
  // MWMO_INPUTAVAILABLE: a message already in the queue (seen by an earlier peek but
  // not removed) also ends the wait, so the loop never sleeps on a full queue.
  const DWORD result = ::MsgWaitForMultipleObjectsEx(count, events.empty() ? nullptr : events.data(),
                                                     INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  // The wait took no signal (auto-reset events are reset by a satisfied wait): set it
  // again so that FireSignalled sees it with the others.
  if (result < WAIT_OBJECT_0 + count) ::SetEvent(events[result - WAIT_OBJECT_0]);
  FireSignalled();
}

void KeyWatches::FireSignalled() {
  for (KeyWatch* watch : Watches()) Fire(watch);
}

}  // namespace win32
}  // namespace tk
