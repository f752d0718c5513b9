// The real program as a screen reader meets it: every button has a name, each edit and
// combo box comes right after the label that names it, and Tab walks the keyboard
// order of the window description.
#include <string>
#include <vector>

#include "e2e/driver.h"
#include "e2e/harness.h"
#include "support/testkit.h"

using namespace e2e;

TEST_CASE("glyph buttons are named by their hints, and each field follows its label") {
  Session session("access");
  ClearSerialPorts();
  Process& program = session.Start();
  Window top = WaitForTopWindow(program, "Ostrel USB Loader v 0.9");
  REQUIRE(top);

  for (const char* name : {"Rescan serial ports", "Open Windows Device Manager Tab",
                           "Browse to Ostrel executable", "Browse to Ostrel config (INI) file", "Execute"}) {
    CHECK_EQ_AT(name, static_cast<bool>(FindChild(top, "Button", name)), true);
  }

  struct Pair {
    const char* label;
    const char* className;
    int x, y;  // a point inside the field, in the description's pixels
  };
  const std::vector<Pair> pairs = {{"Available ports:", "ComboBox", 150, 50},
                                   {"Ostrel executable:", "Edit", 150, 85},
                                   {"Ostrel config (ini) file:", "Edit", 150, 118},
                                   {"Port declaration line:", "Edit", 150, 153},
                                   {"Configuration:", "ComboBox", 150, 189}};
  const std::vector<Window> all = Children(top);
  for (const Pair& p : pairs) {
    Window field = FindChildAt(top, p.className, p.x, p.y);
    CHECK_EQ_AT(p.label, static_cast<bool>(field), true);
    if (!field) continue;
    // Children() lists parents before their children, siblings in z-order: the window
    // just before the field among its siblings is the one screen readers take as its name.
    std::string before;
    for (size_t i = 1; i < all.size(); ++i) {
      if (all[i] == field) {
        before = Text(all[i - 1]);
        break;
      }
    }
    CHECK_EQ_AT(p.label, before, std::string(p.label));
  }

  Close(top);
  CHECK(program.WaitForExit());
}
