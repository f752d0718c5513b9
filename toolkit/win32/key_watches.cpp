// Registry change events, waited for together with the message queue.
#include "toolkit/win32/key_watches.h"

#include "platform/win32/system_message.h"
#include "platform/win32/wide.h"

namespace tk {
namespace win32 {

namespace {
// Values added, removed or changed; the port list is the key's values.
constexpr DWORD kWatchedChanges = REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_NAME;

os::win32::KeyHandle OpenForNotify(const os::win32::WideString& path) {
  os::win32::KeyHandle key;
  // An empty path opens HKEY_LOCAL_MACHINE itself.
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_NOTIFY, key.Put()) != ERROR_SUCCESS)
    key.Release();  // after a failure the out-value is nothing we may close
  return key;
}

os::win32::WideString ParentOf(const os::win32::WideString& path) {
  const size_t cut = path.find_last_of(L'\\');
  return cut == os::win32::WideString::npos ? os::win32::WideString() : path.substr(0, cut);
}

}  // namespace

void KeyWatches::Open(const std::string& subKey, Slot& slot) {
  os::win32::WideString path = os::win32::Widen(subKey);
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  slot.key = OpenForNotify(path);
  os::win32::WideString above = ParentOf(path);
  slot.aboveIsParent = true;
  for (;;) {
    slot.above = OpenForNotify(above);
    if (slot.above.Get() || above.empty()) break;
    above = ParentOf(above);
    slot.aboveIsParent = false;
  }
}

void KeyWatches::Arm(const std::string& subKey, Slot& slot) {
  // Asynchronous: the call returns at once and the event is set at the next change.
  // It is one-shot, so it is armed again before every handler call. The key above
  // is watched for sub-keys coming and going only (its other sub-keys' values are
  // none of ours), and through its whole tree when the key's own parent is missing.
  LONG keyResult = ERROR_SUCCESS;
  LONG aboveResult = ERROR_SUCCESS;
  if (slot.key.Get()) keyResult = notify_(slot.key.Get(), FALSE, kWatchedChanges, slot.event.Get(), TRUE);
  if (slot.above.Get()) {
    aboveResult = notify_(slot.above.Get(), slot.aboveIsParent ? FALSE : TRUE, REG_NOTIFY_CHANGE_NAME,
                          slot.aboveEvent.Get(), TRUE);
  }
  const std::string where = "Unable to watch HKEY_LOCAL_MACHINE\\" + subKey + " for changes: ";
  if (keyResult != ERROR_SUCCESS) log_(where + os::win32::SystemMessage(static_cast<DWORD>(keyResult)));
  if (aboveResult != ERROR_SUCCESS) {
    log_(where + "the key above it: " + os::win32::SystemMessage(static_cast<DWORD>(aboveResult)));
  }
  if (!slot.key.Get() && !slot.above.Get()) log_(where + "no key on its path could be opened.");
}

void KeyWatches::Changed(KeyWatch& watch) {
  slots_.erase(&watch);
  if (watch.SubKey().empty()) return;
  Slot slot;
  // Auto-reset: one wake per signal.
  slot.event.Reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  slot.aboveEvent.Reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!slot.event.Get() || !slot.aboveEvent.Get()) {
    log_("Unable to watch HKEY_LOCAL_MACHINE\\" + watch.SubKey() +
         " for changes: no change event: " + os::win32::LastErrorMessage());
    return;
  }
  Open(watch.SubKey(), slot);
  Arm(watch.SubKey(), slot);
  slots_.emplace(&watch, std::move(slot));
}

void KeyWatches::Destroyed(KeyWatch& watch) { slots_.erase(&watch); }

void KeyWatches::Fire(KeyWatch* watch) {
  // A handler that ran before may have removed this watch: only the address is
  // compared until it is found.
  auto it = slots_.find(watch);
  if (it == slots_.end()) return;
  Slot& slot = it->second;
  const bool keyChanged = ::WaitForSingleObject(slot.event.Get(), 0) == WAIT_OBJECT_0;
  const bool aboveChanged = ::WaitForSingleObject(slot.aboveEvent.Get(), 0) == WAIT_OBJECT_0;
  if (!keyChanged && !aboveChanged) return;
  // Opened afresh: a key that has just appeared is watched itself from now on, and
  // one that was deleted is waited for through the key above it again.
  Open(watch->SubKey(), slot);
  Arm(watch->SubKey(), slot);
  watch->Fire();  // may change or remove watches: nothing of ours is used after it
}

std::vector<KeyWatch*> KeyWatches::Watches() const {
  std::vector<KeyWatch*> order;
  order.reserve(slots_.size());
  for (const auto& entry : slots_) order.push_back(entry.first);
  return order;
}

void KeyWatches::WaitForInput(ProcessWatch* processes) {
  std::vector<HANDLE> events;
  for (const auto& entry : slots_) {
    events.push_back(entry.second.event.Get());
    events.push_back(entry.second.aboveEvent.Get());
  }
  const DWORD count = static_cast<DWORD>(events.size());
  // A process's handle stays signalled once it has ended.
  for (ProcessWatch* watch = processes; watch; watch = watch->Next()) {
    if (watch->Watched() && watch->Watched()->EndHandle()) events.push_back(watch->Watched()->EndHandle());
  }
  // MWMO_INPUTAVAILABLE: a message already in the queue (seen by an earlier peek but
  // not removed) also ends the wait, so the loop never sleeps on a full queue.
  const DWORD result = ::MsgWaitForMultipleObjectsEx(static_cast<DWORD>(events.size()),
                                                     events.empty() ? nullptr : events.data(), INFINITE,
                                                     QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  // The wait took the signal (auto-reset events are reset by a satisfied wait): set
  // it again so that FireSignalled sees it with the others.
  if (result < WAIT_OBJECT_0 + count) ::SetEvent(events[result - WAIT_OBJECT_0]);
  FireSignalled();
}

void KeyWatches::FireSignalled() {
  for (KeyWatch* watch : Watches()) Fire(watch);
}

}  // namespace win32
}  // namespace tk
