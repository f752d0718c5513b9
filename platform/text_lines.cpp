// Cutting text into lines at CR LF, CR or LF, and joining lines with CR LF.
#include "platform/text_lines.h"

namespace text {

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t breakLength = BreakLength(bytes, i);
    if (breakLength == 0) {
      ++i;
      continue;
    }
    lines.push_back(bytes.substr(start, i - start));
    i += breakLength;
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

}  // namespace text
