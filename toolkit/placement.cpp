// Centring a window on a work area and keeping it there.
#include "toolkit/placement.h"

namespace tk {

namespace {

// One axis: centred where it fits, else pinned to the start of the area.
int CentredOn(int start, int length, int size) {
  if (size >= length) return start;
  return start + (length - size) / 2;
}

// One axis: where it is when it fits, else moved back in from the far edge, and
// never before the start.
int KeptOn(int start, int length, int at, int size) {
  if (at + size > start + length) at = start + length - size;
  return at < start ? start : at;
}

}  // namespace

Point KeptInside(const Rect& workArea, const Rect& window) {
  return Point{KeptOn(workArea.left, workArea.width, window.left, window.width),
               KeptOn(workArea.top, workArea.height, window.top, window.height)};
}

Point CentredIn(const Rect& workArea, int width, int height) {
  return Point{CentredOn(workArea.left, workArea.width, width),
               CentredOn(workArea.top, workArea.height, height)};
}

}  // namespace tk
