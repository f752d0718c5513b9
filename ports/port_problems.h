// Converters plugged in without a working COM port (no driver, a driver that refused
// the chip, disabled, or an FTDI chip whose driver makes no port), found among the
// present devices, and what the window says of each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace ports {

// A USB-serial chip by its USB vendor and product: the one table of the chips this
// program knows (FTDI, Prolific, WCH, Silicon Labs, Microchip). vid and pid are four
// hex digits, either case.
bool IsSerialChip(const std::string& vid, const std::string& pid);

// One converter without a working port.
struct ConverterProblem {
  std::string name;               // what the window calls it
  std::uint32_t problemCode = 0;  // 0: no problem, but no COM port either
  std::string instanceId;
  bool operator==(const ConverterProblem& o) const {
    return name == o.name && problemCode == o.problemCode && instanceId == o.instanceId;
  }
};

// Whether FindConvertersWithoutPort may name this device of the USB listing, by what
// decides it first (class, ids, compatible ids; not its names nor its removal policy): a
// device of another class than Ports whose ids name a chip of the table or that says
// CDC-ACM. Only these need their names and removal policy read.
bool MayLackPort(const os::UsbDevice& device);

// The converters among the present devices that have no working listed port, the
// Ports-class ones first, each in listing order:
// - a Ports-class device that IsUsbConverter (enumerated by USB or FTDIBUS) whose
//   PortName is COMn, with a problem code or with that port not among `listedPorts`;
// - a device of another class enumerated by USB, with a problem code, whose ids name a
//   chip of the table or whose compatible ids say CDC-ACM (USB\Class_02&SubClass_02);
// - an FTDI single-UART chip (PID 6001 or 6015) without a problem code whose serial no
//   present FTDIBUS port carries (the driver's "Load VCP" off); without a serial, when
//   no FTDIBUS port of its vendor and product is present. FTDI's multi-channel and
//   high-speed chips (6010, 6011, 6014) are named only with a problem code.
// Never one: a device Windows says is built in (removal policy "no removal", as a
// laptop's own modem), a Ports-class device of any other enumerator (ACPI, PCI,
// BTHENUM, ROOT: an on-board, AMT or Bluetooth port, disabled or not), or any other
// device (a camera, a disk, a Bluetooth radio).
std::vector<ConverterProblem> FindConvertersWithoutPort(const std::vector<os::PortDevice>& portDevices,
                                                        const std::vector<os::UsbDevice>& usbDevices,
                                                        const std::vector<std::string>& listedPorts);

// "<name>: plugged in, but no driver is installed for it (code 28)" and its kin.
std::string ProblemText(const ConverterProblem& problem);

// The lines the window shows: each problem's text with " — see Help (F1)"; more than
// two give the first and "and N more converters without a working port".
std::vector<std::string> ProblemLines(const std::vector<ConverterProblem>& problems);

}  // namespace ports
