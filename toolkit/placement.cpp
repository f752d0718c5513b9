// Centring a window on a work area and keeping it there.
#include "toolkit/placement.h"

namespace tk {

namespace {

// One axis: centred where it fits, else pinned to the start of the area.
int CentredOn(int start, int length, int size) {
  if (size >= length) return start;
  return start + (length - size) / 2;
}

}  // namespace

Point CentredIn(const Rect& workArea, int width, int height) {
  return Point{CentredOn(workArea.left, workArea.width, width),
               CentredOn(workArea.top, workArea.height, height)};
}

}  // namespace tk
