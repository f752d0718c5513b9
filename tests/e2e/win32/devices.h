// Devices made through SetupAPI, for the program under test (or the services' contract
// test) to find as it would find a plugged-in converter: Ports-class ones with their
// COM name, and devices without a driver or with another problem. Each is removed
// again when its owner goes: unlike the serial-port registry values, devices are
// stored in the prefix and outlive the wineserver.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

// What a made device is. Of the Ports class, or of the Unknown class ("Other devices"),
// where Windows puts a device it has no driver for.
struct DeviceToMake {
  bool portsClass = true;
  std::string instanceId;  // such as "USB\\VID_1A86&PID_7523\\5&1A2B3C4D&0&1"
  std::vector<std::string> hardwareIds;
  std::vector<std::string> compatibleIds;
  std::string friendlyName;       // empty: not set
  std::string deviceDesc;         // empty: not set
  std::string portName;           // a device key's PortName; empty: none
  std::uint32_t problemCode = 0;  // Windows' problem code; 0: not set
};

// One device made by CreateDevice; removes it when destroyed. Move-only.
class PortDeviceEntry {
 public:
  PortDeviceEntry();
  PortDeviceEntry(PortDeviceEntry&&) noexcept;
  PortDeviceEntry& operator=(PortDeviceEntry&&) noexcept;
  PortDeviceEntry(const PortDeviceEntry&) = delete;
  PortDeviceEntry& operator=(const PortDeviceEntry&) = delete;
  ~PortDeviceEntry();

  // Removes the device now; later calls do nothing.
  void Remove();

  struct State;

 private:
  friend PortDeviceEntry CreateDevice(const DeviceToMake& wanted);
  std::unique_ptr<State> state_;
};

// Makes a present device as described. A leftover device of the same id is removed
// first. Throws std::runtime_error when SetupAPI refuses.
PortDeviceEntry CreateDevice(const DeviceToMake& wanted);

// Makes a present device of the Ports class with this instance id (such as
// "USB\\VID_1A86&PID_7523\\5&1A2B3C4D&0&1"), its hardware ids in order, friendly name
// and device description (empty: not set) and a device key whose PortName is
// `portName` (empty: no PortName value). A leftover device of the same id is removed
// first. Throws std::runtime_error when SetupAPI refuses.
PortDeviceEntry CreatePortDevice(const std::string& instanceId, const std::vector<std::string>& hardwareIds,
                                 const std::string& friendlyName, const std::string& deviceDesc,
                                 const std::string& portName);

}  // namespace e2e
