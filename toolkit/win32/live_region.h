// Screen readers told of a label's new text: the window marked once as a polite live
// region (where Windows has the property: Windows 8 on), then the live-region event
// raised for it at each change.
#pragma once

#include "platform/win32/windows_api.h"

#include <optional>

#include "platform/win32/com_apartment.h"

namespace tk {
namespace win32 {

class LiveRegion {
 public:
  LiveRegion() = default;
  LiveRegion(const LiveRegion&) = delete;
  LiveRegion& operator=(const LiveRegion&) = delete;

  // Raises EVENT_OBJECT_LIVEREGIONCHANGED for `window`, marking it first the first time.
  // A mark that fails (Windows 7, Wine) is left out: the event is raised all the same.
  void Announce(HWND window);

 private:
  // COM only from the first announcement on: most runs never show a message.
  std::optional<os::win32::ComApartment> com_;
  bool marked_ = false;
};

}  // namespace win32
}  // namespace tk
