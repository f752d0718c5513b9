// Where the window opens on a work area: centred where it fits, its top-left corner
// kept on the area where it does not, on any monitor of a desk.
#include <string>

#include "support/testkit.h"
#include "toolkit/placement.h"

TEST_CASE("a window is centred on the work area and never starts off it") {
  struct Case {
    const char* name = nullptr;
    tk::Rect work;
    int width = 0, height = 0;
    tk::Point want;
  } cases[] = {
      {"the whole of a 1024x768 screen", {0, 0, 1024, 768}, 424, 300, {300, 234}},
      {"taskbar at the bottom: centred above it", {0, 0, 1920, 1040}, 420, 340, {750, 350}},
      {"taskbar at the top: pushed below it", {0, 40, 1920, 1040}, 420, 340, {750, 390}},
      {"taskbar on the left", {60, 0, 1860, 1080}, 420, 340, {780, 370}},
      {"a monitor left of the primary", {-1280, 0, 1280, 984}, 420, 340, {-850, 322}},
      {"a monitor above the primary", {0, -900, 1440, 860}, 420, 340, {510, -640}},
      {"taller than a short screen: caption kept on the area", {0, 30, 1366, 300}, 420, 340, {473, 30}},
      {"wider than the area: left edge kept on it", {100, 0, 400, 768}, 420, 340, {100, 214}},
      {"exactly the size of the area", {0, 0, 420, 340}, 420, 340, {0, 0}},
  };
  for (const Case& c : cases) {
    const tk::Point got = tk::CentredIn(c.work, c.width, c.height);
    CHECK_EQ_AT(c.name, std::to_string(got.x) + "," + std::to_string(got.y),
                std::to_string(c.want.x) + "," + std::to_string(c.want.y));
  }
}

TEST_CASE("a window that grows stays inside its work area, moving up rather than leaving it") {
  const tk::Rect work{0, 0, 1024, 728};  // a taskbar of 40 below
  struct Case {
    const char* name = nullptr;
    tk::Rect window;
    tk::Point at;
  } cases[] = {
      {"inside: stays", {100, 100, 533, 400}, {100, 100}},
      {"grown past the bottom: moves up by as much", {100, 500, 533, 300}, {100, 428}},
      {"past the right edge: moves left", {700, 100, 533, 300}, {491, 100}},
      {"past both: moves up and left", {700, 600, 533, 300}, {491, 428}},
      {"above the top: moves down", {100, -20, 533, 300}, {100, 0}},
      {"taller than the area: its top on the area's top", {100, 200, 533, 900}, {100, 0}},
  };
  for (const Case& c : cases) CHECK_EQ_AT(c.name, tk::KeptInside(work, c.window) == c.at, true);
  // A work area that does not start at the corner (a taskbar on top, a second monitor).
  const tk::Point second = tk::KeptInside(tk::Rect{1024, 40, 1280, 984}, tk::Rect{1100, 800, 533, 400});
  CHECK_EQ(second.x, 1100);
  CHECK_EQ(second.y, 624);
}
