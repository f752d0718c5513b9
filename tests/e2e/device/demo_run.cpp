// Drives the demonstration of scripts/run.sh from inside Wine: lists the mapped port (and,
// with --bluetooth, a Bluetooth link port before it) as the only ports, gives the mapped
// port the device entry of a USB converter in USB socket --socket, starts the loader and
// reports the ports it lists and what its label says of the selected one. With --pick
// the technician picks the converter (taking pictures of the open list and of the pick)
// and presses Execute; otherwise a picture is taken during the countdown. Then it waits
// for the loader to end, finds the stand-in's reply box, takes its picture and closes
// it. With --interactive the user drives the window and closes the boxes; the driver
// only waits and takes the first picture. With --driverless-first the converter is
// plugged in without its driver at first (no port, a device in "Other devices" with
// code 28): the driver reports the loader's message about it and takes its picture,
// then "installs the driver" (the device becomes its Ports-class entry with its port)
// and goes on. The devices it made are removed at its end.
// Usage: demo_run --app EXE --port COMn --served FOLDER --shots FOLDER [--interactive]
//        [--linger-ms N] [--bluetooth COMb] [--socket N] [--pick] [--driverless-first]
//        [--shot-prefix NAME]
// Exit codes: 0 done; 2 usage; 90 no window; 91 the loader did not end; 92 no stand-in
// record; 93 a driver failure.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/driver.h"
#include "e2e/journey_window.h"
#include "e2e/win32/devices.h"

using namespace journey;

namespace {

struct Arguments {
  std::string app, port, served, shots;
  bool interactive = false;
  int lingerMs = 0;
  std::string bluetooth;         // a Bluetooth link port listed before the converter
  int socket = 1;                // the USB socket the converter is plugged into
  bool pick = false;             // the technician picks the converter and presses Execute
  bool driverlessFirst = false;  // the converter comes without its driver at first
  std::string shotPrefix;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value of a "name: value" line of the stand-in's log.
std::string LogValue(const std::string& log, const std::string& name) {
  const size_t at = log.find(name + ": ");
  if (at == std::string::npos) return {};
  const size_t start = at + name.size() + 2;
  return log.substr(start, log.find_first_of("\r\n", start) - start);
}

void Shoot(const Arguments& args, const std::string& name) {
  const std::string path = args.shots + "\\" + args.shotPrefix + name + ".bmp";
  if (SaveScreenshot(path))
    std::cout << "picture: " << name << std::endl;
  else
    std::cerr << "the picture " << path << " could not be saved" << std::endl;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

const char kBluetoothName[] = "Standard Serial over Bluetooth link";
const char kConverterName[] = "USB-SERIAL CH340";

// The loader's words about a converter without a working port, once they show.
std::string ConverterMessage(Window top, int timeoutMs) {
  std::string message;
  WaitUntil(
      [&] {
        for (Window w : Children(top)) {
          if (ClassName(w) == "Static" && IsVisible(w) &&
              Text(w).find(": plugged in, but ") != std::string::npos) {
            message = Text(w);
            return true;
          }
        }
        message.clear();
        return false;
      },
      timeoutMs);
  return message;
}

int Run(const Arguments& args) {
  if (!KeepOnlyMappedPort(args.port)) std::cerr << "Wine did not list " << args.port << std::endl;
  std::string mappedDevice;  // the port's value name in the serial list
  for (const auto& [name, value] : RegistryStrings(Root::kLocalMachine, kSerialCommKey))
    if (value == args.port) mappedDevice = name;
  // The devices behind the ports, as Windows would have them: the converter named after
  // the socket it is in (it has no serial number), and the Bluetooth link.
  const std::string converterId = "USB\\VID_1A86&PID_7523\\5&1A2B3C4D&0&" + std::to_string(args.socket);
  const std::vector<std::string> converterIds = {"USB\\VID_1A86&PID_7523&REV_0264", "USB\\VID_1A86&PID_7523"};
  auto plugWorkingConverter = [&] {
    return CreatePortDevice(converterId, converterIds, std::string(kConverterName) + " (" + args.port + ")",
                            kConverterName, args.port);
  };
  std::vector<PortDeviceEntry> devices;
  PortDeviceEntry driverless;
  if (args.driverlessFirst) {
    // Without its driver Windows makes no port: the device sits in "Other devices"
    // under the name its chip reports, with problem code 28.
    ClearSerialPorts();
    DeviceToMake wanted;
    wanted.portsClass = false;
    wanted.instanceId = converterId;
    wanted.hardwareIds = converterIds;
    wanted.compatibleIds = {"USB\\Class_FF&SubClass_01&Prot_02", "USB\\Class_FF"};
    wanted.deviceDesc = "USB2.0-Serial";
    wanted.problemCode = 28;
    driverless = CreateDevice(wanted);
  } else {
    devices.push_back(plugWorkingConverter());
  }
  if (!args.bluetooth.empty()) {
    // Listed by Wine in the order of the value names: this one comes first.
    AddSerialPort("\\Device\\BthModem0", args.bluetooth);
    devices.push_back(CreatePortDevice(
        "BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0002\\7&2A5B4C3D&0&000000000000_00000000",
        {"BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0002"},
        std::string(kBluetoothName) + " (" + args.bluetooth + ")", kBluetoothName, args.bluetooth));
  }
  std::cout << "converter: " << kConverterName << " on " << args.port << " in USB socket " << args.socket
            << std::endl;

  Process loader = Process::Start(args.app);
  const Window top = WaitForTopWindow(loader, kCaption, 30000);
  if (!top || !WaitUntil([&] { return IsVisible(top); })) {
    std::cerr << "no window captioned \"" << kCaption << "\" appeared" << std::endl;
    return 90;
  }
  const Screen screen = LocateScreen(top);
  if (args.driverlessFirst) {
    const std::string message = ConverterMessage(top, 10000);
    std::cout << "without its driver, ports seen: " << Joined(ComboItemsRetried(screen.ports)) << std::endl;
    std::cout << "without its driver, the loader says: " << (message.empty() ? "nothing" : message)
              << std::endl;
    Repaint(top);
    Shoot(args, "driverless");
    // Longer than the count: nothing was started for the Bluetooth port meanwhile.
    WaitUntil([&] { return !loader.Running(); }, 4500);
    std::cout << "without its driver, the loader: "
              << (loader.Running() ? "counted down for no other port, started nothing" : "ended")
              << std::endl;
    // The driver installed: the device becomes a Ports-class one with its port, Windows
    // lists the port and tells every window that devices changed.
    driverless.Remove();
    devices.push_back(plugWorkingConverter());
    if (!mappedDevice.empty()) AddSerialPort(mappedDevice, args.port);
    SendDevicesChanged(top);
  }
  // The first scans test the default paths before the settings load names the real
  // ones; the list is settled once the count shows the first port.
  const std::string expected = args.bluetooth.empty() ? "1" : "2";
  WaitUntil([&] { return Text(screen.count) == expected && !Text(screen.device).empty(); }, 5000);
  std::cout << "ports seen: " << Joined(ComboItemsRetried(screen.ports)) << std::endl;
  std::cout << "selected: " << Text(screen.device) << std::endl;

  if (args.interactive) {
    Repaint(top);
    Shoot(args, "window");
    std::cout << "The window is open: press Execute, or close it, to go on." << std::endl;
    while (!loader.WaitForExit(60000)) {
    }
  } else if (args.pick) {
    // The technician opens the list, sees which port is the converter, picks it and
    // presses Execute.
    ShowComboList(screen.ports, true);
    WaitUntil([] { return false; }, 500);
    Shoot(args, "list");
    ShowComboList(screen.ports, false);
    const std::vector<std::string> items = ComboItemsRetried(screen.ports);
    const auto at = std::find(items.begin(), items.end(), args.port);
    if (at == items.end()) {
      std::cerr << "the loader does not list " << args.port << std::endl;
      return 93;
    }
    PickComboItem(screen.ports, static_cast<int>(at - items.begin()));
    WaitUntil([&] { return Text(screen.device).rfind(args.port + ":", 0) == 0; }, 5000);
    std::cout << "picked: " << Text(screen.device) << std::endl;
    Repaint(top);
    Shoot(args, "pick");
    Click(screen.run);
    if (!loader.WaitForExit(30000)) {
      std::cerr << "the loader did not end" << std::endl;
      return 91;
    }
  } else {
    // A picture while the count runs, once it has gone down at least once.
    const std::string start = Text(screen.display);
    if (WaitUntil([&] { return Text(screen.display) != start && Text(screen.display) != "0"; }, 10000)) {
      std::cout << "countdown: " << start << " ... " << Text(screen.display) << std::endl;
      Repaint(top);
      Shoot(args, "countdown");
    }
    if (!loader.WaitForExit(30000)) {
      std::cerr << "the loader did not end" << std::endl;
      return 91;
    }
  }
  std::cout << "loader exit code: " << loader.ExitCode() << std::endl;

  const std::string log = args.served + "\\standin.log";
  if (!WaitUntil([&] { return !LogValue(ReadAll(log), "pid").empty(); }, 20000)) {
    std::cerr << "the served program left no record" << std::endl;
    return 92;
  }
  const auto standin = static_cast<std::uint32_t>(std::stoul(LogValue(ReadAll(log), "pid")));
  std::optional<MessageBoxInfo> box;
  if (WaitUntil([&] { return (box = FindMessageBox(standin)).has_value(); }, 10000) && box) {
    Shoot(args, "reply");
    if (args.interactive) {
      std::cout << "Close the served program's box to end." << std::endl;
      while (FindMessageBox(standin)) WaitUntil([&] { return !FindMessageBox(standin); }, 60000);
    } else {
      // Time to read it when the run is shown on a screen.
      WaitUntil([] { return false; }, args.lingerMs);
      Answer(*box, os::mb::kIdOk);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--interactive") {
      args.interactive = true;
    } else if (hasValue && arg == "--app") {
      args.app = argv[++i];
    } else if (hasValue && arg == "--port") {
      args.port = argv[++i];
    } else if (hasValue && arg == "--served") {
      args.served = WindowsPath(argv[++i]);
    } else if (hasValue && arg == "--shots") {
      args.shots = WindowsPath(argv[++i]);
    } else if (hasValue && arg == "--linger-ms") {
      args.lingerMs = std::stoi(argv[++i]);
    } else if (hasValue && arg == "--bluetooth") {
      args.bluetooth = argv[++i];
    } else if (hasValue && arg == "--socket") {
      args.socket = std::stoi(argv[++i]);
    } else if (hasValue && arg == "--shot-prefix") {
      args.shotPrefix = argv[++i];
    } else if (arg == "--pick") {
      args.pick = true;
    } else if (arg == "--driverless-first") {
      args.driverlessFirst = true;
    } else {
      args.app.clear();
      break;
    }
  }
  if (args.app.empty() || args.port.empty() || args.served.empty() || args.shots.empty()) {
    std::cerr << "usage: demo_run --app EXE --port COMn --served FOLDER --shots FOLDER [--interactive] "
                 "[--linger-ms N] [--bluetooth COMb] [--socket N] [--pick] [--shot-prefix NAME]\n";
    return 2;
  }
  try {
    return Run(args);
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return 93;
  }
}
