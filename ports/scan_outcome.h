// The port scan's decision: from what a scan found (the ports and their devices, the
// two configured files, the auto-execute box, the user's pick, the converter used last)
// to what the window shows and whether the countdown may run.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ports {

inline constexpr const char kNoPortsWarning[] = "No serial ports detected!!!";
inline constexpr const char kNoExecutableWarning[] = "Ostrel executable not found!!!";
inline constexpr const char kNoIniWarning[] = "Ostrel config (INI) file not found!!!";

// What a scan found, and what the window held as it began.
struct ScanFacts {
  std::vector<std::string> ports;         // the listed names, in the box's order
  std::vector<std::string> descriptions;  // each port's device, parallel; empty: none known
  bool exeExists = false;
  bool iniExists = false;
  bool autoExecuteChecked = false;
  bool warningBlinking = false;  // the warning line blinks as the scan begins
  // The port the user picked in the box, still standing from an earlier scan: its
  // index and name then. -1 when the selection was the program's own.
  int pickIndex = -1;
  std::string pickName;
  // The listed ports whose device is the converter used last, and whether that memory
  // knows the device well enough to start the served program for it (vendor and
  // product). A memory of a port name alone preselects but never arms.
  std::vector<std::string> rememberedMatches;
  bool rememberedCanArm = false;
};

struct ScanOutcome {
  int itemIndex = 0;      // the entry to select: a port, or 0 for the placeholder
  bool pickKept = false;  // the user's pick is still selected
  int portCount = 0;
  bool filesFound = false;
  std::string warning;  // the warning line's caption; empty: quiet
  // The many-ports hint; none: left as it is (a warning that is just clearing).
  std::optional<bool> hint;
  bool runEnabled = false;
  // The auto-execute box; none: left as it is (no port says nothing about it).
  std::optional<bool> autoExecuteEnabled;
  bool armed = false;
  // Armed although several ports are listed: the selected one is the converter used
  // last. The countdown's end runs Execute only while this still holds.
  bool armedForConverter = false;
  // What the selected port is, for the label beside the box: its name and device, and
  // whether it is the converter used last. Empty for the placeholder.
  std::string selectionText;
};

ScanOutcome DecideScan(const ScanFacts& facts);

// "COM7: USB-SERIAL CH340", with ", the converter used last" (or ", the port used
// last" for a memory of the port name alone) when it is that one; the name alone when
// the port has no device entry.
std::string SelectionText(const std::string& port, const std::string& description, bool usedLast,
                          bool rememberedDevice);

}  // namespace ports
