// UTF-8 <-> UTF-16 and ANSI -> UTF-8 with the code-page functions of Windows.
#include "platform/win32/wide.h"

#include "platform/win32/windows_api.h"

#include <climits>
#include <stdexcept>

namespace os {
namespace win32 {

namespace {

// The conversion functions count in int; a string past that is no text we handle.
int CheckedLength(size_t n) {
  if (n > static_cast<size_t>(INT_MAX)) throw std::length_error("text too long to convert");
  return static_cast<int>(n);
}

WideString ToWide(UINT codePage, const std::string& bytes) {
  if (bytes.empty()) return WideString();
  const int n = CheckedLength(bytes.size());
  const int units = ::MultiByteToWideChar(codePage, 0, bytes.data(), n, nullptr, 0);
  WideString out(static_cast<size_t>(units), L'\0');
  if (units > 0) ::MultiByteToWideChar(codePage, 0, bytes.data(), n, &out[0], units);
  return out;
}

}  // namespace

WideString Widen(const std::string& utf8) { return ToWide(CP_UTF8, utf8); }

std::string Narrow(const wchar_t* utf16, size_t units) {
  if (units == 0) return std::string();
  const int n = CheckedLength(units);
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, utf16, n, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes), '\0');
  if (bytes > 0) ::WideCharToMultiByte(CP_UTF8, 0, utf16, n, &out[0], bytes, nullptr, nullptr);
  return out;
}

std::string Narrow(const WideString& utf16) { return Narrow(utf16.data(), utf16.size()); }

std::string AnsiCodePageToUtf8(const std::string& bytes) { return Narrow(ToWide(CP_ACP, bytes)); }

}  // namespace win32
}  // namespace os
