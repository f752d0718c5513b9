// A window whose served program and INI file are in place, with a port list the test
// sets and settings that turn auto-execute on: the set-up of the port and device tests.
#pragma once

#include <string>
#include <vector>

#include "ports/serial_list.h"
#include "support/fake_profile.h"
#include "support/saved_settings.h"
#include "support/window_fixture.h"

namespace ports_fixture {

inline const std::string kExe = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.exe";
inline const std::string kIni = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini";
inline const std::string kConfigDir = fake_profile::kConfigFolder;

// The fake registry lists these serial ports, in this order and no other, as the devices
// \Device\Serial0, \Device\Serial1, ...
inline void ListPorts(os::FakePlatform& os, const std::vector<std::string>& ports) {
  auto& values = os.registry[ports::kSerialCommSubKey];
  values.clear();
  for (size_t i = 0; i < ports.size(); ++i) {
    values.push_back({"\\Device\\Serial" + std::to_string(i), os::reg::kSz, ports[i] + '\0'});
  }
}

}  // namespace ports_fixture

struct PortsFixture : WindowFixture {
  PortsFixture() {
    os.AddFolder(ports_fixture::kConfigDir);
    os.AddFile(ports_fixture::kExe, "MZ");
    os.AddFile(ports_fixture::kIni, "[serial]\r\nser_port=COM1\r\n");
  }
  // The registry lists these ports, in this order.
  void List(const std::vector<std::string>& ports) { ports_fixture::ListPorts(os, ports); }
  // Settings with auto-execute on for `seconds`: the count starts with the window.
  void AutoExecute(int seconds) {
    using namespace ports_fixture;
    saved::Settings settings;
    settings.exe = kExe;
    settings.ini = kIni;
    settings.timeout = std::to_string(seconds);
    os.AddFile(kConfigDir + "\\config.txt", settings.Bytes());
  }
};
