// UTF-8 inside the driver, UTF-16 at the Win32 calls; and the text of a Win32 error.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

namespace e2e {

inline std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

inline std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

// Throws with what failed and the system's error code.
[[noreturn]] inline void ThrowWin32(const std::string& what, DWORD code = GetLastError()) {
  throw std::runtime_error(what + " failed (error " + std::to_string(code) + ")");
}

}  // namespace e2e
