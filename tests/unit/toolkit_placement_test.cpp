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
