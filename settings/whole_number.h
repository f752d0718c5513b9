// Whole decimal numbers as the settings file holds them: an optional sign and digits.
#pragma once

#include <cstdint>
#include <string>

namespace settings {

// True and the value when `text` is an optional "+" or "-" followed by one or more
// decimal digits (leading zeros allowed) whose value fits a 32-bit signed integer.
bool TryParseWholeNumber(const std::string& text, std::int32_t& value);

// The same, throwing std::invalid_argument ""<text>" is an invalid integer" otherwise.
std::int32_t ParseWholeNumber(const std::string& text);

}  // namespace settings
