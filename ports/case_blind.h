// Text compared as Windows compares device ids, port names and key names: ASCII letters
// without their case. Ids and names are ASCII in practice; other bytes compare as they
// are.
#pragma once

#include <cctype>
#include <string>

namespace ports {

inline char UpperChar(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

inline std::string UpperCase(std::string text) {
  for (char& c : text) c = UpperChar(c);
  return text;
}

inline bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return true;
}

inline bool StartsWithCaseBlind(const std::string& text, const std::string& start) {
  return text.size() >= start.size() && SameText(text.substr(0, start.size()), start);
}

inline bool ContainsCaseBlind(const std::string& text, const std::string& part) {
  return UpperCase(text).find(UpperCase(part)) != std::string::npos;
}

}  // namespace ports
