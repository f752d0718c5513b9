// The strip's links to Device Manager: which of the converters without a working port
// it offers to open there (each one its lines name), what each link says, and the line
// the strip adds when their properties could not be opened.
#pragma once

#include <string>
#include <vector>

#include "ports/port_problems.h"

namespace ports {

// "Device Manager is open; the device's instance id is on the clipboard".
extern const char kDeviceIdCopiedLine[];

// One link for each converter the strip's lines name, in their order: "Open in Device
// Manager" for one; with two, each says whose ("Open USB2.0-Serial in Device Manager").
// More than two are named by the first alone (ProblemLines), so it alone has a link.
std::vector<std::string> DeviceLinks(const std::vector<ConverterProblem>& problems);

}  // namespace ports
