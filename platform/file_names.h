// Naming files: a file inside a folder the program keeps its files in, and the name
// part of a path. It sits in the platform layer so that every layer names files one way.
#pragma once

#include <string>

namespace os {

// <folder>\<name>; empty while the folder is unknown, so nothing lands at a drive's root.
inline std::string ConfigFile(const std::string& folder, const std::string& name) {
  return folder.empty() ? std::string() : folder + "\\" + name;
}

// The file-name part of a path: everything after its last '\', '/' or ':'.
inline std::string FileNamePart(const std::string& path) {
  const size_t sep = path.find_last_of("\\/:");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

}  // namespace os
