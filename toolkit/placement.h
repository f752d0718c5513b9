// Where a top-level window opens: centred on the work area of its monitor, and never
// partly off it, so that neither the taskbar nor a monitor's edge cuts it.
#pragma once

#include "toolkit/types.h"

namespace tk {

// The top-left corner of a window of `width` by `height` centred on `workArea` (the
// part of a monitor the taskbar and docked bars leave free). A window larger than the
// work area keeps its top-left corner on it: its caption and system menu stay in reach.
struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};
Point CentredIn(const Rect& workArea, int width, int height);
// The top-left corner that keeps `window` inside `workArea` with the least move: a
// window grown past the area's bottom moves up, one past its right edge moves left,
// one inside stays; one larger than the area keeps its top-left corner on it.
Point KeptInside(const Rect& workArea, const Rect& window);

}  // namespace tk
