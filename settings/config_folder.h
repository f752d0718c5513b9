// Naming the files inside the configuration folder (found and made in config_folder.cpp).
#pragma once
#include <string>
namespace settings {
// <folder>\<name>; empty while the folder is unknown, so nothing lands at a drive's root.
inline std::string ConfigFile(const std::string& folder, const std::string& name) {
  return folder.empty() ? std::string() : folder + "\\" + name;
}
}  // namespace settings
