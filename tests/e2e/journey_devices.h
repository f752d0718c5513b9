// The devices the journeys plug in, made through SetupAPI as Windows would make them:
// a Bluetooth link port, and a USB converter of a common model without a serial number,
// whose instance id tells the USB socket it is in; an FTDI converter with a serial
// number; that first converter without its driver, and another whose driver refused it.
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

// A second converter of the technician's kit: an FTDI chip with its serial number, as
// the FTDI bus driver enumerates it (the same in every socket).
inline const char kFtdiName[] = "USB Serial Port";
inline const char kFtdiSerial[] = "A50285BIA";
inline PortDeviceEntry PlugFtdiConverter(const std::string& port) {
  return CreatePortDevice(std::string("FTDIBUS\\VID_0403+PID_6001+") + kFtdiSerial + "\\0000",
                          {"FTDIBUS\\COMPORT&VID_0403&PID_6001"}, std::string(kFtdiName) + " (" + port + ")",
                          kFtdiName, port);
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

// A PL2303 clone that the maker's newer driver refuses: a Ports-class device with its
// port name and problem code 10, whose port is in no serial list.
inline PortDeviceEntry PlugRefusedConverter(const std::string& port) {
  DeviceToMake wanted;
  wanted.instanceId = "USB\\VID_067B&PID_2303\\6&1F2E3D4C&0&3";
  wanted.hardwareIds = {"USB\\VID_067B&PID_2303&REV_0300", "USB\\VID_067B&PID_2303"};
  wanted.friendlyName = "Prolific USB-to-Serial Comm Port (" + port + ")";
  wanted.deviceDesc = "Prolific USB-to-Serial Comm Port";
  wanted.portName = port;
  wanted.problemCode = 10;
  return CreateDevice(wanted);
}
inline const char kRefusedSaid[] =
    "Prolific USB-to-Serial Comm Port: plugged in, but its driver could not start it (code 10) \xE2\x80\x94 "
    "see "
    "Help (F1)";

inline std::string ConverterMemoryFile() { return ConfigFolder() + "\\converter.txt"; }

}  // namespace journey
