// Converting the settings file's number texts.
#include "settings/whole_number.h"

#include <stdexcept>

namespace settings {

bool TryParseWholeNumber(const std::string& text, std::int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  // Accumulated as a magnitude in 64 bits, so that a value beyond the 32-bit range is
  // refused instead of wrapping into a different countdown or selection.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) return false;
  }
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

std::int32_t ParseWholeNumber(const std::string& text) {
  std::int32_t value = 0;
  if (!TryParseWholeNumber(text, value))
    throw std::invalid_argument("\"" + text + "\" is an invalid integer");
  return value;
}

}  // namespace settings
