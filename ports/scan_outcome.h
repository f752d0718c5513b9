// The port scan's decision: from what a scan found (the listing or its error, each
// port's device, the two configured files, the auto-execute box, the user's pick, the
// converters used before) to everything the window shows and whether the countdown may run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ports/device_info.h"

namespace ports {

inline constexpr const char kNoPortsItem[] = "==  No ports ==";
inline constexpr const char kNoPortsWarning[] = "No serial ports detected!!!";
inline constexpr const char kNoExecutableWarning[] = "Ostrel executable not found!!!";
inline constexpr const char kNoIniWarning[] = "Ostrel config (INI) file not found!!!";

// What a scan found, and what the window held as it began.
struct ScanFacts {
  std::optional<std::string> listingError;  // none: listed; else nothing below is read
  std::string reportedError;                // the listing error shown last
  std::vector<std::string> ports;           // the listed names, in the registry's order
  std::vector<PortInfo> devices;            // each port's device, parallel; fewer: none known
  bool exeExists = false;
  bool iniExists = false;
  bool autoExecuteChecked = false;
  bool warningBlinking = false;  // the warning line blinks as the scan begins
  int pickIndex = -1;            // the user's pick still standing, and its name; -1: none
  std::string pickName;
  std::vector<DeviceIdentity> kit;  // the converters used before, the most recent first
  // A converter is plugged in without a working port: no listed port is that one.
  bool converterWithoutPort = false;
};

// Each "none" leaves that control as it is.
struct ScanOutcome {
  std::vector<std::string> items;    // the port box: the ports, the placeholder, or none
  std::vector<std::string> details;  // each entry's device, shown beside it
  int itemIndex = -1;
  bool pickKept = false;  // the user's pick is still selected
  int portCount = 0;
  std::optional<std::string> warning;  // the blinking line's caption; empty: quiet
  std::optional<bool> hint;            // the many-ports hint
  bool runEnabled = false;
  std::optional<bool> autoExecuteEnabled;  // its check is the user's, never changed here
  bool armed = false;
  bool armedForConverter = false;  // armed among several: the one converter of the kit
  std::string selectionText;       // the label beside the box: what the selected port is
  // The listing error goes on to the error box unless it was shown last (the scan
  // repeats every 2.5 s); reportedError is what to keep as shown.
  bool reportError = false;
  std::string reportedError;
};

ScanOutcome DecideScan(const ScanFacts& facts);

// What the port box holds for a listing: its names, or the placeholder for none.
std::vector<std::string> PortBoxItems(const std::vector<std::string>& ports);

// What the selected port is to the kit of converters used before.
enum class LastUse {
  None,             // nothing to say: no memory, or one of several other ports
  Converter,        // the kit's first converter, the one used last
  ConverterBefore,  // another converter of the kit
  Port,             // the kit's first entry, a port name (remembered without a device)
  PortBefore,       // another port name of the kit
  NotConverter,     // the one port listed is a known device, no USB converter and not of the kit
};

// "COM7: USB-SERIAL CH340", with ", the converter used last", ", a converter used
// before", ", the port used last" or ", a port used before"; the name alone when the
// port has no device entry; "COM3: not the converter used last; Execute uses it anyway"
// in place of the device for a lone device that is no USB converter.
std::string SelectionText(const std::string& port, const std::string& description, LastUse use);

}  // namespace ports
