// The real program at 96 and 144 DPI: the window lays itself out from the description's
// 96-DPI places and sizes, exactly at 96 and one and a half times at 144.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/driver.h"
#include "e2e/harness.h"
#include "e2e/win32/devices.h"
#include "support/testkit.h"

using namespace e2e;

namespace {

// Where Wine reads the screen's DPI when a program starts.
constexpr const char* kDesktopKey = "Control Panel\\Desktop";

void SetScreenDpi(int dpi) {
  std::string data(4, '\0');
  for (int i = 0; i < 4; ++i) data[static_cast<size_t>(i)] = static_cast<char>((dpi >> (8 * i)) & 0xFF);
  SetRegistryValue(Root::kCurrentUser, kDesktopKey, "LogPixels", os::reg::kDword, data);
}

struct Placed {
  const char* name;
  const char* className;
  bool onBottomPanel;  // places of the bottom panel's controls are relative to it
  Rect design;
};

// Every control with a fixed size, as the window description places it.
const std::vector<Placed> kControls = {
    {"cbbPorts", "ComboBox", false, {140, 41, 105, 21}},
    {"btnReload", "Button", false, {248, 37, 28, 28}},
    {"btnDeviceManager", "Button", false, {488, 37, 28, 28}},
    {"edtExecutable", "Edit", false, {139, 75, 345, 21}},
    {"btnExecutable", "Button", false, {488, 71, 28, 28}},
    {"edtINI", "Edit", false, {139, 108, 345, 21}},
    {"btnIniFile", "Button", false, {488, 104, 28, 28}},
    {"edtCOM", "Edit", false, {139, 143, 342, 21}},
    {"cmbConfig", "ComboBox", false, {140, 179, 341, 21}},
    {"pnl3", "OstrelPanel", false, {2, 212, 521, 66}},
    {"chkAutoExucute", "Button", true, {138, 14, 133, 17}},
    {"lblAutoExecuteTimeOut", "OstrelPanel", true, {276, 10, 20, 23}},
    {"UpDown1", "msctls_updown32", true, {298, 9, 17, 25}},
    {"btnrun", "Button", true, {326, 4, 188, 33}},
    {"pnl2", "OstrelPanel", true, {0, 44, 113, 22}},
    {"pnl1", "OstrelPanel", true, {117, 44, 404, 22}},
};

// Labels take the width of their text in this machine's font, so only the edge their
// alignment keeps, their top and their height follow the description.
struct LabelEdge {
  const char* text;
  bool rightAligned;
  int edge;  // the right edge when right-aligned, else the left
  int top;
  int height;
};
const std::vector<LabelEdge> kLabels = {
    {"Number of Serial Ports:", true, 131, 13, 14},
    {"Available ports:", true, 131, 43, 14},
    {"Open Device Manager", false, 374, 43, 14},
    {"Ostrel executable:", true, 131, 78, 14},
    {"Ostrel config (ini) file:", true, 131, 112, 14},
    {"Port declaration line:", true, 131, 146, 14},
    {"Configuration:", true, 131, 183, 14},
};

int Scaled(int v, int dpi) { return static_cast<int>(std::lround(v * dpi / 96.0)); }

bool Near(int actual, double wanted, double slack) { return std::fabs(actual - wanted) <= slack; }

bool Overlap(const Rect& a, const Rect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

std::string Show(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

void CheckLayoutAt(int dpi) {
  Session session("dpi" + std::to_string(dpi));
  ClearSerialPorts();
  // A port whose device has a long name, so that the label saying what the selected
  // port is takes more than one line.
  AddSerialPort("\\Device\\Serial0", "COM7");
  PortDeviceEntry device = CreatePortDevice(
      "USB\\VID_067B&PID_2303\\6&2C1D3E4F&0&3", {"USB\\VID_067B&PID_2303"},
      "Prolific USB-to-Serial Comm Port of the field kit (COM7)", "Prolific USB-to-Serial Comm Port", "COM7");
  SetScreenDpi(dpi);
  Process& program = session.Start();
  Window top = WaitForTopWindow(program, "Ostrel USB Loader v 0.9");
  REQUIRE(top);
  const double f = dpi / 96.0;
  // At 96 the description's pixels are the window's; elsewhere rounding may move an
  // edge by one.
  const double slack = dpi == 96 ? 0 : 1;

  // The start-up order sets the height after the description's: wait for it.
  CHECK(WaitUntil([&] { return ClientRect(top).height == Scaled(280, dpi); }, 5000));
  CHECK_EQ(ClientRect(top).width, Scaled(525, dpi));

  Window panel = FindChildAt(top, "OstrelPanel", Scaled(200, dpi), Scaled(240, dpi));
  REQUIRE(panel);
  for (const Placed& c : kControls) {
    Window parent = c.onBottomPanel ? panel : top;
    const int cx = static_cast<int>((c.design.left + c.design.width / 2.0) * f);
    const int cy = static_cast<int>((c.design.top + c.design.height / 2.0) * f);
    Window w = FindChildAt(parent, c.className, cx, cy);
    CHECK_EQ_AT(c.name, static_cast<bool>(w), true);
    if (!w) continue;
    const Rect r = PlaceInParent(w);
    // Wine's combo box keeps its closed height at least what its font needs: with
    // Wine's bitmap MS Sans Serif at 17 pixels that is 34 rather than 32 (Windows takes
    // the height it is given). Only there, and only that much, is allowed.
    const double heightSlack = slack + (dpi != 96 && std::string(c.className) == "ComboBox" ? 2 : 0);
    const bool placed = Near(r.left, c.design.left * f, slack) && Near(r.top, c.design.top * f, slack) &&
                        Near(r.width, c.design.width * f, slack) &&
                        Near(r.height, Scaled(c.design.height, dpi), heightSlack);
    CHECK_EQ_AT(std::string(c.name) + " at " + Show(r), placed, true);
  }
  for (const LabelEdge& l : kLabels) {
    Window w = FindChild(top, "Static", l.text);
    CHECK_EQ_AT(l.text, static_cast<bool>(w), true);
    if (!w) continue;
    const Rect r = PlaceInParent(w);
    const int edge = l.rightAligned ? r.left + r.width : r.left;
    const bool placed =
        Near(edge, l.edge * f, slack) && Near(r.top, l.top * f, slack) && Near(r.height, l.height * f, slack);
    CHECK_EQ_AT(std::string(l.text) + " at " + Show(r), placed, true);
  }

  // The label that says what the selected port is: in the free corner of the bottom
  // panel left of the auto-execute box, its lines in the middle of its place, and
  // over no other control.
  Window label;
  WaitUntil([&] {
    label = FindChildAt(panel, "Static", Scaled(66, dpi), Scaled(22, dpi));
    return label && Text(label).find("Prolific") != std::string::npos;
  });
  REQUIRE(label);
  CHECK_EQ(Text(label), std::string("COM7: Prolific USB-to-Serial Comm Port of the field kit"));
  const Rect r = PlaceInParent(label);
  const bool inPlace = Near(r.left, 4 * f, slack) && Near(r.width, 125 * f, slack) &&
                       r.top >= 2 * f - slack && r.top + r.height <= 42 * f + slack &&
                       r.height > Scaled(14, dpi);
  CHECK_EQ_AT("the device label at " + Show(r), inPlace, true);
  const Rect mine = ScreenRect(label);
  for (Window other : Children(top)) {
    if (other == label || other == panel) continue;
    CHECK_EQ_AT("the device label and " + ClassName(other) + " \"" + Text(other) + "\" at " +
                    Show(PlaceInParent(other)),
                Overlap(mine, ScreenRect(other)), false);
  }

  Close(top);
  CHECK(program.WaitForExit());
}

}  // namespace

TEST_CASE("at 96 DPI every place and size is the window description's") { CheckLayoutAt(96); }

TEST_CASE("at 144 DPI every place and size is one and a half times the description's") { CheckLayoutAt(144); }
