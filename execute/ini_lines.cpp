// The INI file's lines: splitting and joining exactly at the byte level, and the
// rewrite of the port declaration lines.
#include "execute/ini_lines.h"

namespace ini {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits that `text` ends with; empty when it does not end in a digit.
std::string TrailingDigits(const std::string& text) {
  size_t start = text.size();
  while (start > 0 && IsDigit(text[start - 1])) --start;
  return text.substr(start);
}

// Whether `line` already declares the port whose suffix is `suffix`. A number is
// compared as the digit text the line ends with, so "COM13" never passes for port 3
// and "COM03" is rewritten to the exact text we would write ourselves.
bool AlreadyNames(const std::string& line, const std::string& suffix, bool numbered) {
  if (numbered) return TrailingDigits(line) == suffix;
  // A name without a number: only its last character is compared, and an empty
  // name has nothing to compare, so every declaration is rewritten to the prefix.
  return !suffix.empty() && !line.empty() && line.back() == suffix.back();
}

}  // namespace

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.push_back(bytes.substr(start, i - start));
    i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::string PortSuffix(const std::string& portName) {
  std::string digits = TrailingDigits(portName);
  if (!digits.empty()) return digits;
  return portName.empty() ? std::string() : portName.substr(portName.size() - 1);
}

bool RewritePortLines(std::vector<std::string>& lines, const std::string& prefix,
                      const std::string& portName) {
  if (prefix.empty()) return false;
  const std::string suffix = PortSuffix(portName);
  const bool numbered = !TrailingDigits(portName).empty();
  const std::string replacement = prefix + suffix;
  bool changed = false;
  for (std::string& line : lines) {
    if (line.find(prefix) == std::string::npos) continue;
    if (AlreadyNames(line, suffix, numbered)) continue;
    line = replacement;
    changed = true;
  }
  return changed;
}

std::string FileNamePart(const std::string& path) {
  const size_t sep = path.find_last_of("\\/:");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

}  // namespace ini
