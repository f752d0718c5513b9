// Who wrote the program and where to write to: the credit line and the mail link use it.
#pragma once

namespace credit {
constexpr const char* kAuthorName = "Alex Marin";
constexpr const char* kAuthorMail = "alex.marin@example.com";
constexpr const char* kCreditLine = "Written by Alex Marin - alex.marin@example.com";
}  // namespace credit
