// The strip's links to Device Manager and what they say.
#include "ports/device_links.h"

namespace ports {

const char kDeviceIdCopiedLine[] = "Device Manager is open; the device's instance id is on the clipboard";

std::vector<std::string> DeviceLinks(const std::vector<ConverterProblem>& problems) {
  if (problems.size() != 2) {
    return problems.empty() ? std::vector<std::string>() : std::vector<std::string>{"Open in Device Manager"};
  }
  std::vector<std::string> links;
  links.reserve(problems.size());
  for (const ConverterProblem& problem : problems)
    links.push_back("Open " + problem.name + " in Device Manager");
  return links;
}

}  // namespace ports
