// The strip's links to Device Manager and what they say.
#include "ports/device_links.h"

namespace ports {

const char kDeviceIdCopiedLine[] = "Device Manager is open; the device's instance id is on the clipboard";

std::vector<std::string> DeviceLinks(const std::vector<ConverterProblem>& problems) {
  // One for each converter the lines name: all of two, the first of more.
  std::vector<std::string> links(problems.size() == 2 ? 2 : problems.empty() ? 0 : 1, "Open ");
  for (size_t i = 0; i < links.size(); ++i) {
    if (links.size() == 2) links[i].append(problems[i].name).append(" ");
    links[i].append("in Device Manager");
  }
  return links;
}

}  // namespace ports
