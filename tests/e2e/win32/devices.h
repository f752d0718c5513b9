// Ports-class devices made through SetupAPI, for the program under test (or the
// services' contract test) to find as it would find a plugged-in converter. Each is
// removed again when its owner goes: unlike the serial-port registry values, devices are
// stored in the prefix and outlive the wineserver.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace e2e {

// One device made by CreatePortDevice; removes it when destroyed. Move-only.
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
  friend PortDeviceEntry CreatePortDevice(const std::string&, const std::vector<std::string>&,
                                          const std::string&, const std::string&, const std::string&);
  std::unique_ptr<State> state_;
};

// Makes a present device of the Ports class with this instance id (such as
// "USB\\VID_1A86&PID_7523\\5&1A2B3C4D&0&1"), its hardware ids in order, friendly name
// and device description (empty: not set) and a device key whose PortName is
// `portName` (empty: no PortName value). A leftover device of the same id is removed
// first. Throws std::runtime_error when SetupAPI refuses.
PortDeviceEntry CreatePortDevice(const std::string& instanceId, const std::vector<std::string>& hardwareIds,
                                 const std::string& friendlyName, const std::string& deviceDesc,
                                 const std::string& portName);

}  // namespace e2e
