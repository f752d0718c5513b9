// Naming files: a file inside a folder the program keeps its files in. It sits in the
// platform layer so that every subsystem names its files one way.
#pragma once

#include <string>

namespace os {

// <folder>\<name>; empty while the folder is unknown, so nothing lands at a drive's root.
inline std::string ConfigFile(const std::string& folder, const std::string& name) {
  return folder.empty() ? std::string() : folder + "\\" + name;
}

}  // namespace os
