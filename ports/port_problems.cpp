// Which present devices are converters without a working port, and the words for them.
#include "ports/port_problems.h"

#include <algorithm>
#include <iterator>

#include "ports/case_blind.h"
#include "ports/device_info.h"

namespace ports {

namespace {

struct Chip {
  const char* vid;
  const char* pid;
};

// The common USB-serial chips, by the ids their makers' drivers install for. A chip
// that is not here is still found when it says CDC-ACM or has a Ports-class entry.
constexpr Chip kSerialChips[] = {
    {"0403", "6001"}, {"0403", "6010"}, {"0403", "6011"}, {"0403", "6014"}, {"0403", "6015"},  // FTDI
    {"067B", "2303"}, {"067B", "23A3"}, {"067B", "23B3"}, {"067B", "23C3"}, {"067B", "23D3"},
    {"067B", "23E3"}, {"067B", "23F3"},  // Prolific
    {"1A86", "7523"}, {"1A86", "7522"}, {"1A86", "5523"}, {"1A86", "55D2"}, {"1A86", "55D3"},
    {"1A86", "55D4"},                                                                          // WCH
    {"10C4", "EA60"}, {"10C4", "EA61"}, {"10C4", "EA63"}, {"10C4", "EA70"}, {"10C4", "EA71"},  // Silicon Labs
    {"04D8", "000A"}, {"04D8", "00DF"},                                                        // Microchip
};

constexpr char kFtdiVid[] = "0403";
// FTDI's single-UART chips (FT232R, FT-X), which are converters and nothing else: with
// no COM port their driver's "Load VCP" is off. The multi-channel and high-speed ones
// (6010, 6011, 6014) are often JTAG or SPI adapters with no COM port by design.
constexpr const char* kFtdiUartOnly[] = {"6001", "6015"};
constexpr char kCdcAcm[] = "USB\\Class_02&SubClass_02";

// "COM" and a number: a serial port's name. LPTn and the like are not converters.
bool IsComName(const std::string& name) {
  return name.size() > 3 && StartsWithCaseBlind(name, "COM") &&
         name.find_first_not_of("0123456789", 3) == std::string::npos;
}

bool IsListed(const std::string& port, const std::vector<std::string>& listed) {
  return std::any_of(listed.begin(), listed.end(),
                     [&](const std::string& name) { return SameText(name, port); });
}

// vid and pid from the instance id, else from the first hardware id that has both.
bool UsbIds(const os::UsbDevice& device, std::string& vid, std::string& pid) {
  if (VidPidOf(device.instanceId, vid, pid)) return true;
  return std::any_of(device.hardwareIds.begin(), device.hardwareIds.end(),
                     [&](const std::string& id) { return VidPidOf(id, vid, pid); });
}

bool SaysCdcAcm(const os::UsbDevice& device) {
  return std::any_of(device.compatibleIds.begin(), device.compatibleIds.end(),
                     [](const std::string& id) { return StartsWithCaseBlind(id, kCdcAcm); });
}

std::string NameOr(const std::string& friendlyName, const std::string& deviceDesc, const std::string& vid,
                   const std::string& pid) {
  std::string name = DeviceName(friendlyName, deviceDesc);
  if (!name.empty()) return name;
  if (vid.empty()) return "USB-serial converter";
  return "USB-serial converter VID_" + vid + " PID_" + pid;
}

// An FTDIBUS port of this vendor and product that carries the serial: the driver adds
// a channel letter to it (A50285BI becomes A50285BIA), one per port of the chip.
bool FtdiPortCarries(const std::vector<os::PortDevice>& portDevices, const std::string& vid,
                     const std::string& pid, const std::string& serial) {
  for (const os::PortDevice& port : portDevices) {
    if (!StartsWithCaseBlind(port.instanceId, "FTDIBUS\\")) continue;
    std::string portVid, portPid;
    if (!VidPidOf(port.instanceId, portVid, portPid) || portVid != vid || portPid != pid) continue;
    if (serial.empty()) return true;
    const std::string carried = SerialOf(port.instanceId);
    if (carried == serial ||
        (carried.size() == serial.size() + 1 && carried.compare(0, serial.size(), serial) == 0)) {
      return true;
    }
  }
  return false;
}

bool IsFtdiUartOnly(const std::string& vid, const std::string& pid) {
  return vid == kFtdiVid && std::any_of(std::begin(kFtdiUartOnly), std::end(kFtdiUartOnly),
                                        [&](const char* uartOnly) { return SameText(pid, uartOnly); });
}

}  // namespace

bool IsSerialChip(const std::string& vid, const std::string& pid) {
  return std::any_of(std::begin(kSerialChips), std::end(kSerialChips),
                     [&](const Chip& chip) { return SameText(vid, chip.vid) && SameText(pid, chip.pid); });
}

bool MayLackPort(const os::UsbDevice& device) {
  // A Ports-class device is judged by its port.
  if (device.portsClass) return false;
  std::string vid, pid;
  return (UsbIds(device, vid, pid) && IsSerialChip(vid, pid)) || SaysCdcAcm(device);
}

std::vector<ConverterProblem> FindConvertersWithoutPort(const std::vector<os::PortDevice>& portDevices,
                                                        const std::vector<os::UsbDevice>& usbDevices,
                                                        const std::vector<std::string>& listedPorts) {
  std::vector<ConverterProblem> found;
  for (const os::PortDevice& port : portDevices) {
    // An on-board, PCI, Bluetooth or virtual port is no converter, whatever its state:
    // the user may well have disabled it on purpose.
    if (!IsComName(port.portName) || !IsUsbConverter(port.instanceId, port.removalPolicy)) continue;
    if (port.problemCode == 0 && IsListed(port.portName, listedPorts)) continue;
    const DeviceIdentity identity = IdentityOf(port);
    found.push_back({NameOr(port.friendlyName, port.deviceDesc, identity.vid, identity.pid), port.problemCode,
                     port.instanceId});
  }
  for (const os::UsbDevice& device : usbDevices) {
    // Only these have their names and removal policy read. A built-in device (a
    // laptop's own modem, whose functions wait for its driver) is not plugged in.
    if (!MayLackPort(device) || device.removalPolicy == os::kRemovalExpectNone) continue;
    std::string vid, pid;
    const bool ids = UsbIds(device, vid, pid);
    const bool chip = ids && IsSerialChip(vid, pid);
    bool without;
    if (device.problemCode != 0) {
      without = chip || SaysCdcAcm(device);
    } else {
      without = chip && IsFtdiUartOnly(vid, pid) &&
                !FtdiPortCarries(portDevices, vid, pid, SerialOf(device.instanceId));
    }
    if (!without) continue;
    found.push_back(
        {NameOr(device.friendlyName, device.deviceDesc, vid, pid), device.problemCode, device.instanceId});
  }
  return found;
}

std::string ProblemText(const ConverterProblem& problem) {
  const std::string& name = problem.name;
  switch (problem.problemCode) {
    case 0:
      return name + ": plugged in, but its driver gives it no COM port";
    case 10:
      return name + ": plugged in, but its driver could not start it (code 10)";
    case 22:
      return name + ": plugged in, but it is disabled in Device Manager (code 22)";
    case 28:
      return name + ": plugged in, but no driver is installed for it (code 28)";
    default:
      return name + ": plugged in, but Windows reports a problem with it (code " +
             std::to_string(problem.problemCode) + ")";
  }
}

std::vector<std::string> ProblemLines(const std::vector<ConverterProblem>& problems) {
  static const std::string kSeeHelp = " \xE2\x80\x94 see Help (F1)";  // an em dash
  std::vector<std::string> lines;
  if (problems.size() > 2) {
    lines.push_back(ProblemText(problems.front()) + kSeeHelp);
    lines.push_back("and " + std::to_string(problems.size() - 1) + " more converters without a working port");
    return lines;
  }
  for (const ConverterProblem& problem : problems) lines.push_back(ProblemText(problem) + kSeeHelp);
  return lines;
}

}  // namespace ports
