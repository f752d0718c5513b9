// The loader as seen from outside: its main window's caption and the controls the
// end-to-end tests read, found where the window description puts them (the one finder
// of them by place), and the serial-port list it reads. Shared by the journeys, the
// other end-to-end tests and the demonstration driver, so it checks nothing itself.
#pragma once

#include <string>
#include <vector>

#include "e2e/driver.h"

namespace journey {

using namespace e2e;

inline const char kCaption[] = "Ostrel USB Loader v 0.9";
inline const char kNoPortsItem[] = "==  No ports ==";
inline const char kManyPortsHint[] = "ports detected... Please select one and press \"Execute\"";

struct Screen {
  Window top, ports, count, warning, hint, autoExecute, display, run;
  // The executable's and the INI file's edits, the configuration box.
  Window exe, ini, config;
  // The label that says what the selected port is, left of the auto-execute box.
  Window device;
};

// The controls of the window `top`; any not found is left empty.
inline Screen LocateScreen(Window top) {
  Screen s;
  s.top = top;
  s.ports = FindChildAt(top, "ComboBox", 150, 50);
  s.count = FindChildAt(top, "Static", 143, 18);
  s.warning = FindChildAt(top, "Static", 510, 20);
  s.exe = FindChildAt(top, "Edit", 150, 80);
  s.ini = FindChildAt(top, "Edit", 150, 115);
  s.config = FindChildAt(top, "ComboBox", 150, 185);
  s.hint = FindChild(top, "", kManyPortsHint);
  s.autoExecute = FindChild(top, "Button", "Auto-execute (seconds):");
  s.run = FindChild(top, "Button", "Execute");
  // The device label sits in the middle of its place in the bottom panel, whatever
  // number of lines its text takes.
  if (Window panel = FindChildAt(top, "OstrelPanel", 200, 240))
    s.device = FindChildAt(panel, "Static", 66, 22);
  // The countdown display is a panel inside the bottom panel.
  for (Window w : Children(top)) {
    const Rect r = PlaceInParent(w);
    if (ClassName(w) == "OstrelPanel" && r.left == 276 && r.top == 10 && r.width == 20 && r.height == 23)
      s.display = w;
  }
  return s;
}

// Leaves `port` as the only serial port: Wine listed it from its mapping when the server
// started, and also lists the machine's own devices (a /dev/ttyS0 gives COM1), which
// would make two ports. Says whether Wine had listed `port`.
inline bool KeepOnlyMappedPort(const std::string& port) {
  std::string device;
  for (const auto& [name, value] : RegistryStrings(Root::kLocalMachine, kSerialCommKey))
    if (value == port) device = name;
  if (device.empty()) return false;
  ClearSerialPorts();
  AddSerialPort(device, port);
  return true;
}

}  // namespace journey
