// Joining and splitting the comma text of the port list.
#include "ports/comma_text.h"

namespace ports {

namespace {

bool NeedsQuotes(const std::string& item) {
  for (char c : item) {
    // Unsigned, so that bytes above 127 (names in the ANSI code page) are not
    // mistaken for control characters.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 32 || c == '"' || c == ',') return true;
  }
  return false;
}

std::string Quote(const std::string& item) {
  std::string out = "\"";
  for (char c : item) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

}  // namespace

std::string JoinCommaText(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += ',';
    text += NeedsQuotes(items[i]) ? Quote(items[i]) : items[i];
  }
  if (text.empty() && items.size() == 1) text = "\"\"";
  return text;
}

std::vector<std::string> SplitCommaText(const std::string& text) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    if (comma == std::string::npos) break;
    pieces.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace ports
