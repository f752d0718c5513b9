// What each listed port is: its device's description, the identity that finds the same
// converter again in any USB socket, and which listed ports are converters of the kit
// remembered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace ports {

// The text shown beside a port: the friendly name without its trailing " (COMn)" for
// its own port name, else the device description, else empty. Control characters
// become spaces and blanks at the ends go. A device enumerated by Bluetooth
// (BTHENUM\...) always says so: a name that already holds "Bluetooth" is kept as it
// is ("Standard Serial over Bluetooth link"), any other becomes
// "Bluetooth link: <name>", and no name at all "Bluetooth link".
std::string DescribeDevice(const os::PortDevice& device);

// A device's name for a message about it: the friendly name without a trailing
// " (COMn)" (whatever port that names), else the description; tidied as above, and
// empty when it has neither.
std::string DeviceName(const std::string& friendlyName, const std::string& deviceDesc);

// What finds a converter again whatever COM number Windows gives it. vid and pid are
// four upper-case hex digits, both or neither; serial is the one the device reports
// (in upper case, as Windows compares instance ids case-blind), empty when it has
// none; portName is the COM name it had.
struct DeviceIdentity {
  std::string vid, pid, serial, portName;
  bool operator==(const DeviceIdentity& o) const {
    return vid == o.vid && pid == o.pid && serial == o.serial && portName == o.portName;
  }
  bool operator!=(const DeviceIdentity& o) const { return !(*this == o); }
};

// vid and pid from the instance id, else from the first hardware id that holds both
// (USB\VID_xxxx&PID_xxxx..., FTDIBUS\VID_xxxx+PID_xxxx+..., FTDIBUS\COMPORT&VID_...,
// composite &MI_xx). The serial comes only from the instance id: USB\VID&PID\<serial>
// when that last segment holds no "&" (Windows makes up ids like 5&1A2B3C4D&0&1 for
// devices without one), or FTDIBUS\VID+PID+<serial>\0000, kept whole with the FTDI
// driver's trailing channel letter, which tells the channels of one chip apart.
// Bluetooth and unreadable ids give the port name alone.
DeviceIdentity IdentityOf(const os::PortDevice& device);

// vid and pid from the fields of an id's second segment ("VID_1A86&PID_7523&MI_00",
// "VID_0403+PID_6001+A50285BIA", "COMPORT&VID_0403&PID_6001"), in upper case; false,
// leaving both as they were, unless both are there, once each, as four hex digits.
bool VidPidOf(const std::string& id, std::string& vid, std::string& pid);

// Four hex digits in either case, as a vid or pid is written in an id and in the
// converter memory.
bool IsHex4(const std::string& text);

// The serial an instance id carries, in upper case (as IdentityOf reads it); empty
// when it carries none.
std::string SerialOf(const std::string& instanceId);

// Whether a device is a USB converter plugged into the machine: enumerated by USB or by
// the FTDI bus driver (an instance id beginning "USB\" or "FTDIBUS\"), and not one
// Windows says is built in (removal policy "no removal": a laptop's own WWAN modem is
// enumerated by USB too). On-board, PCI, Bluetooth and virtual ports never are.
bool IsUsbConverter(const std::string& instanceId, std::uint32_t removalPolicy);

// One listed port as the window shows it.
struct PortInfo {
  std::string name;         // the port name as listed
  std::string description;  // empty when no device claims the port
  DeviceIdentity identity;  // its portName is the listed name
  bool known = false;       // a device claims the port (its description may be empty)
  bool converter = false;   // that device IsUsbConverter
};

// Each listed name with the first device whose PortName is that name (compared
// without letter case). A name no device claims gives its name, an empty description
// and an identity holding the port name alone.
std::vector<PortInfo> DescribePorts(const std::vector<std::string>& portNames,
                                    const std::vector<os::PortDevice>& devices);

// A listed port that is a converter of the kit, and which one: its place in the kit,
// 0 for the converter used last.
struct KitMatch {
  std::string port;
  size_t entry = 0;
};

// The listed ports that are converters of the kit (the converters used before, the most
// recent first), in list order. With a remembered serial only the same vid, pid and
// serial match; without one, the same vid and pid on a device that has no serial
// either. An entry without vid and pid matches a port of the same name (letter case
// aside), only where no entry with vid and pid matches the port. Each port matches the
// most recent entry it can; two ports may match one entry (two of one model without
// serials).
std::vector<KitMatch> MatchRemembered(const std::vector<DeviceIdentity>& kit,
                                      const std::vector<PortInfo>& ports);

// Whether the memory may arm the countdown among several ports: only a device match
// (vid and pid at least) may; a port name alone only preselects.
bool CanArm(const DeviceIdentity& remembered);

}  // namespace ports
