// The devices the journeys plug in, made through SetupAPI as Windows would make them:
// a Bluetooth link port, and a USB converter of a common model without a serial number,
// whose instance id tells the USB socket it is in.
#pragma once

#include <string>

#include "e2e/journey_common.h"
#include "e2e/win32/devices.h"

namespace journey {

inline const char kBluetoothName[] = "Standard Serial over Bluetooth link";
inline const char kConverterName[] = "USB-SERIAL CH340";
// What the converter used last is remembered as: its vendor and product (it has no
// serial number to tell two of them apart).
inline const char kConverterVid[] = "1A86";
inline const char kConverterPid[] = "7523";

inline PortDeviceEntry PlugBluetoothLink(const std::string& port) {
  return CreatePortDevice(
      "BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0002\\7&2A5B4C3D&0&000000000000_00000000",
      {"BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0002"},
      std::string(kBluetoothName) + " (" + port + ")", kBluetoothName, port);
}

// The converter in USB socket `socket` (1, 2, ...): Windows names a device without a
// serial number after where it is plugged in.
inline PortDeviceEntry PlugConverter(const std::string& port, int socket) {
  return CreatePortDevice("USB\\VID_1A86&PID_7523\\5&1A2B3C4D&0&" + std::to_string(socket),
                          {"USB\\VID_1A86&PID_7523&REV_0264", "USB\\VID_1A86&PID_7523"},
                          std::string(kConverterName) + " (" + port + ")", kConverterName, port);
}

inline std::string ConverterMemoryFile() { return ConfigFolder() + "\\converter.txt"; }

}  // namespace journey
