// The devices the journeys plug in, made through SetupAPI as Windows would make them:
// a Bluetooth link port, and a USB converter of a common model without a serial number,
// whose instance id tells the USB socket it is in; that converter without its driver,
// and another whose driver refused it; an FTDI converter; and the ports a laptop has
// that are no converters, disabled as a technician may leave them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/journey_common.h"
#include "e2e/win32/devices.h"

namespace journey {

// The window's client height while the strip has nothing to say, at 96 DPI.
constexpr int kPlainHeight = 280;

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

// The converter in USB socket `socket` on a laptop without its driver: in "Other
// devices" with problem code 28, under the name the chip reports, and no port.
inline PortDeviceEntry PlugDriverlessConverter(int socket) {
  DeviceToMake wanted;
  wanted.portsClass = false;
  wanted.instanceId = "USB\\VID_1A86&PID_7523\\5&1A2B3C4D&0&" + std::to_string(socket);
  wanted.hardwareIds = {"USB\\VID_1A86&PID_7523&REV_0264", "USB\\VID_1A86&PID_7523"};
  wanted.compatibleIds = {"USB\\Class_FF&SubClass_01&Prot_02", "USB\\Class_FF"};
  wanted.deviceDesc = "USB2.0-Serial";
  wanted.problemCode = 28;
  return CreateDevice(wanted);
}
inline const char kDriverlessSaid[] =
    "USB2.0-Serial: plugged in, but no driver is installed for it (code 28) \xE2\x80\x94 see Help (F1)";

// A Ports-class device with its port name and Windows' problem code, called "<name>
// (<port>)" as Windows calls a port, whose port is in no serial list.
inline PortDeviceEntry PlugPortWithProblem(const std::string& instanceId,
                                           const std::vector<std::string>& hardwareIds,
                                           const std::string& name, const std::string& port,
                                           std::uint32_t problemCode) {
  DeviceToMake wanted;
  wanted.instanceId = instanceId;
  wanted.hardwareIds = hardwareIds;
  wanted.friendlyName = name + " (" + port + ")";
  wanted.deviceDesc = name;
  wanted.portName = port;
  wanted.problemCode = problemCode;
  return CreateDevice(wanted);
}

// A PL2303 clone that the maker's newer driver refuses (code 10).
inline PortDeviceEntry PlugRefusedConverter(const std::string& port) {
  return PlugPortWithProblem("USB\\VID_067B&PID_2303\\6&1F2E3D4C&0&3",
                             {"USB\\VID_067B&PID_2303&REV_0300", "USB\\VID_067B&PID_2303"},
                             "Prolific USB-to-Serial Comm Port", port, 10);
}
inline const char kRefusedSaid[] =
    "Prolific USB-to-Serial Comm Port: plugged in, but its driver could not start it (code 10) \xE2\x80\x94 "
    "see "
    "Help (F1)";

// An FTDI FT232R converter with its serial number, through the FTDI bus driver.
inline PortDeviceEntry PlugFtdiConverter(const std::string& port) {
  return CreatePortDevice("FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000",
                          {"FTDIBUS\\COMPORT&VID_0403&PID_6001"}, "USB Serial Port (" + port + ")",
                          "USB Serial Port", port);
}

// The laptop's own serial port, enumerated by ACPI, disabled in Device Manager (code 22).
inline PortDeviceEntry PlugDisabledOnBoardPort(const std::string& port) {
  return PlugPortWithProblem("ACPI\\PNP0501\\1", {"ACPI\\PNP0501", "*PNP0501"}, "Communications Port", port,
                             22);
}

// The second port a paired Bluetooth device brings (each brings two), disabled by the
// technician (code 22).
inline PortDeviceEntry PlugDisabledBluetoothLink(const std::string& port) {
  return PlugPortWithProblem(
      "BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0000\\7&2A5B4C3D&0&98D331F2A1C4_C00000000",
      {"BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0000"}, kBluetoothName, port, 22);
}

inline std::string ConverterMemoryFile() { return ConfigFolder() + "\\converter.txt"; }

// The CH340 remembered as the converter used last, by its vendor and product.
inline void RememberConverter() {
  WriteAll(ConverterMemoryFile(),
           std::string("vid=") + kConverterVid + "\r\npid=" + kConverterPid + "\r\nport=COM7\r\n");
}

}  // namespace journey
