// Device descriptions and identities of the listed ports, and the remembered converter's
// match among them.
#include "ports/device_info.h"

#include <cctype>

#include "ports/case_blind.h"

namespace ports {

namespace {

// The instance id is checked first, then only the first hardware id; a device with no hardware ids
// and another instance id counts as not Bluetooth.
bool IsBluetooth(const os::PortDevice& device) {
  if (StartsWithCaseBlind(device.instanceId, "BTHENUM\\")) return true;
  return !device.hardwareIds.empty() && StartsWithCaseBlind(device.hardwareIds.front(), "BTHENUM\\");
}

// Control characters (a line break in a driver's name) would break the drop-down's
// rows; blanks at the ends carry nothing.
std::string Tidy(std::string text) {
  // Each control byte becomes a blank rather than being removed, so words on either side of a line
  // break stay apart; the trim then drops blanks at both ends. For example, "\tCH340\r\n" becomes
  // " CH340  " and then "CH340", and an all-blank text gives "".
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  }
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The friendly name without " (COMn)" for its own port: Windows adds it to the name,
// and the window shows the port name already.
std::string WithoutOwnPort(const std::string& name, const std::string& portName) {
  // Without a port name the suffix would be " ()", so the name is returned as it is.
  if (portName.empty()) return name;
  const std::string suffix = " (" + portName + ")";
  // The suffix is compared without letter case: "USB-SERIAL CH340 (COM7)" with port "com7" gives
  // "USB-SERIAL CH340".
  if (name.size() >= suffix.size() && SameText(name.substr(name.size() - suffix.size()), suffix)) {
    return name.substr(0, name.size() - suffix.size());
  }
  return name;
}

// Always gives at least one piece, and separators side by side or at an end give empty pieces:
// "a\\\\b" split at "\\" gives "a", "" and "b", and "" gives one empty piece.
std::vector<std::string> Split(const std::string& text, const std::string& separators) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find_first_of(separators, start);
    pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return pieces;
    start = at + 1;
  }
}

// A serial as Windows puts it in an instance id: no "&" (those ids are made up from the
// socket), no blanks or control characters.
bool IsSerial(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 32 || u >= 127 || c == '&' || c == '\\') return false;
  }
  return true;
}

}  // namespace

// Exactly four hex digits in either case; the cast to unsigned char keeps bytes above 127 within
// isxdigit's range.
bool IsHex4(const std::string& text) {
  if (text.size() != 4) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The second backslash segment is split at "&" and "+", so both "USB\\VID_1a86&PID_7523\\..." and
// "FTDIBUS\\VID_0403+PID_6001+A5028\\0000" give their ids in upper case. A repeated or badly
// formed VID_/PID_ field fails the whole id, and vid and pid are written only on success.
bool VidPidOf(const std::string& id, std::string& vid, std::string& pid) {
  const std::vector<std::string> segments = Split(id, "\\");
  if (segments.size() < 2 || segments[0].empty()) return false;
  std::string foundVid, foundPid;
  for (const std::string& field : Split(segments[1], "&+")) {
    std::string* slot = nullptr;
    if (StartsWithCaseBlind(field, "VID_")) slot = &foundVid;
    if (StartsWithCaseBlind(field, "PID_")) slot = &foundPid;
    if (!slot) continue;
    const std::string digits = field.substr(4);
    if (!IsHex4(digits) || !slot->empty()) return false;
    *slot = UpperCase(digits);
  }
  if (foundVid.empty() || foundPid.empty()) return false;
  vid = foundVid;
  pid = foundPid;
  return true;
}

// Only ids of exactly three segments give a serial. Under USB it is the third segment; under
// FTDIBUS it is the rest of the second segment after its second "+":
// "FTDIBUS\\VID_0403+PID_6001+A5028\\0000" gives "A5028".
std::string SerialOf(const std::string& instanceId) {
  const std::vector<std::string> segments = Split(instanceId, "\\");
  if (segments.size() != 3) return std::string();
  if (SameText(segments[0], "USB")) {
    return IsSerial(segments[2]) ? UpperCase(segments[2]) : std::string();
  }
  if (SameText(segments[0], "FTDIBUS")) {
    // VID_xxxx+PID_xxxx+<serial>: everything after the second "+".
    const size_t first = segments[1].find('+');
    // With no first "+", `second` stays npos and no serial is given.
    const size_t second = first == std::string::npos ? first : segments[1].find('+', first + 1);
    if (second == std::string::npos) return std::string();
    const std::string serial = segments[1].substr(second + 1);
    return IsSerial(serial) ? UpperCase(serial) : std::string();
  }
  return std::string();
}

// Unlike WithoutOwnPort, this strips any trailing " (COMn)". For "Serial (COM12)", `open` is 6 and
// the digits run from open+5 for size-open-6 characters, giving "12". "X (COM)" keeps its suffix
// because no digits follow COM.
std::string DeviceName(const std::string& friendlyName, const std::string& deviceDesc) {
  std::string name = Tidy(friendlyName);
  // " (COMn)" with one or more digits: the port Windows gave it, maybe no more its own.
  const size_t open = name.rfind(" (");
  if (open != std::string::npos && name.back() == ')' && StartsWithCaseBlind(name.substr(open + 2), "COM")) {
    const std::string digits = name.substr(open + 5, name.size() - open - 6);
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) {
      name = Tidy(name.substr(0, open));
    }
  }
  return name.empty() ? Tidy(deviceDesc) : name;
}

std::string DescribeDevice(const os::PortDevice& device) {
  std::string friendly = device.friendlyName;
  while (!friendly.empty() && friendly.back() == ' ') friendly.pop_back();
  std::string name = Tidy(WithoutOwnPort(friendly, device.portName));
  if (name.empty()) name = Tidy(device.deviceDesc);
  if (!IsBluetooth(device)) return name;
  if (name.empty()) return "Bluetooth link";
  if (ContainsCaseBlind(name, "Bluetooth")) return name;
  return "Bluetooth link: " + name;
}

// portName is always set. A Bluetooth identity gets no vid or pid, so CanArm is false for it and
// it can match by port name only.
DeviceIdentity IdentityOf(const os::PortDevice& device) {
  DeviceIdentity identity;
  identity.portName = device.portName;
  if (IsBluetooth(device)) return identity;
  if (VidPidOf(device.instanceId, identity.vid, identity.pid)) {
    identity.serial = SerialOf(device.instanceId);
    return identity;
  }
  // The first hardware id that yields both ids is used. A serial comes only from the instance id,
  // so it stays empty here.
  for (const std::string& id : device.hardwareIds) {
    if (VidPidOf(id, identity.vid, identity.pid)) break;
  }
  return identity;
}

bool IsUsbConverter(const std::string& instanceId, std::uint32_t removalPolicy) {
  if (removalPolicy == os::kRemovalExpectNone) return false;
  return StartsWithCaseBlind(instanceId, "USB\\") || StartsWithCaseBlind(instanceId, "FTDIBUS\\");
}

// Each listed name gives one PortInfo in listing order, even with no device; the first device
// whose port name matches (case blind) is used.
std::vector<PortInfo> DescribePorts(const std::vector<std::string>& portNames,
                                    const std::vector<os::PortDevice>& devices) {
  std::vector<PortInfo> ports;
  ports.reserve(portNames.size());
  for (const std::string& name : portNames) {
    PortInfo info;
    info.name = name;
    info.identity.portName = name;
    if (!name.empty()) {
      for (const os::PortDevice& device : devices) {
        if (!SameText(device.portName, name)) continue;
        info.known = true;
        info.converter = IsUsbConverter(device.instanceId, device.removalPolicy);
        info.description = DescribeDevice(device);
        info.identity = IdentityOf(device);
        // The listing's spelling of the name replaces the device's.
        info.identity.portName = name;
        break;
      }
    }
    ports.push_back(std::move(info));
  }
  return ports;
}

// A device match ends the search at the earliest such entry. A name match is taken only from
// entries that cannot arm, and only the earliest one is kept. With the kit [{port COM3}, {vid
// 1A86, pid 7523}], port COM3 with 1A86/7523 matches entry 1, not entry 0.
std::vector<KitMatch> MatchRemembered(const std::vector<DeviceIdentity>& kit,
                                      const std::vector<PortInfo>& ports) {
  std::vector<KitMatch> matches;
  for (const PortInfo& port : ports) {
    const DeviceIdentity& id = port.identity;
    // A device match outranks a name: the converter is the same whatever COM number it
    // has now, while a remembered name may be the number Windows gave another device.
    size_t byDevice = kit.size(), byName = kit.size();
    for (size_t i = 0; i < kit.size() && byDevice == kit.size(); ++i) {
      const DeviceIdentity& remembered = kit[i];
      if (CanArm(remembered)) {
        // The serial must match too, so an entry without a serial matches only a port whose serial
        // is empty.
        if (SameText(id.vid, remembered.vid) && SameText(id.pid, remembered.pid) &&
            SameText(id.serial, remembered.serial)) {
          byDevice = i;
        }
      } else if (byName == kit.size() && !remembered.portName.empty() &&
                 SameText(port.name, remembered.portName)) {
        byName = i;
      }
    }
    const size_t entry = byDevice < kit.size() ? byDevice : byName;
    if (entry < kit.size()) matches.push_back({port.name, entry});
  }
  return matches;
}

bool CanArm(const DeviceIdentity& remembered) { return !remembered.vid.empty() && !remembered.pid.empty(); }

}  // namespace ports
