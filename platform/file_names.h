// Naming files: a file inside a folder the program keeps its files in, the name part
// of a path, and whether two paths name one file. It sits in the platform layer so that every layer names
// files one way.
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

// Whether two full paths name the same file as Windows compares them: letter case
// ignored (of the ASCII letters: a path that differs only in the case of another
// letter is taken for another), '/' the same as '\\'.
inline bool SamePath(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] == '/' ? '\\' : a[i];
    char y = b[i] == '/' ? '\\' : b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace os
