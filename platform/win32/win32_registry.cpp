// Read-only registry access under HKEY_LOCAL_MACHINE for the port listing.
#include <cstring>
#include <vector>

#include "platform/win32/handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"

namespace os {

namespace {

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

class Win32RegistryKey : public RegistryKey {
 public:
  explicit Win32RegistryKey(win32::KeyHandle key) : key_(std::move(key)) {}

  bool QueryInfo(std::uint32_t& valueCount, std::uint32_t& maxNameLength) override {
    DWORD count = 0, longest = 0;
    if (::RegQueryInfoKeyW(key_.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longest,
                           nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      return false;
    }
    valueCount = count;
    maxNameLength = longest;  // UTF-16 units, without the NUL: what EnumValueName's buffer counts
    return true;
  }

  bool EnumValueName(std::uint32_t index, std::uint32_t bufferChars, std::string& name) override {
    if (bufferChars == 0) return false;
    std::vector<wchar_t> buf(bufferChars);
    DWORD length = bufferChars;
    if (::RegEnumValueW(key_.Get(), index, buf.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      return false;
    }
    name = win32::Narrow(buf.data(), length);
    return true;
  }

  bool QueryValueInfo(const std::string& name, std::uint32_t& type, std::uint32_t& size) override {
    const win32::WideString wideName = win32::Widen(name);
    DWORD t = REG_NONE, bytes = 0;
    if (::RegQueryValueExW(key_.Get(), wideName.c_str(), nullptr, &t, nullptr, &bytes) != ERROR_SUCCESS) {
      return false;
    }
    type = t;
    size = bytes;
    return true;
  }

  // Text values are stored in UTF-16, and `size` counts those bytes. They come back
  // as UTF-8 converted unit for unit, NULs included, so the caller's rule "up to the
  // first NUL, or all of it when there is none" means the same as on the stored
  // data; a stray odd last byte (half a unit) is dropped. Every other type comes back
  // as the raw bytes.
  bool QueryValueData(const std::string& name, std::uint32_t size, std::string& data) override {
    const win32::WideString wideName = win32::Widen(name);
    std::vector<BYTE> buf(size);
    DWORD type = REG_NONE, got = size;
    // A value that grew since its size was read fails here with ERROR_MORE_DATA.
    if (::RegQueryValueExW(key_.Get(), wideName.c_str(), nullptr, &type, buf.empty() ? nullptr : buf.data(),
                           &got) != ERROR_SUCCESS) {
      return false;
    }
    if (IsText(type)) {
      win32::WideString units(got / sizeof(wchar_t), L'\0');
      if (!units.empty()) std::memcpy(&units[0], buf.data(), units.size() * sizeof(wchar_t));
      data = win32::Narrow(units);
    } else {
      data.assign(reinterpret_cast<const char*>(buf.data()), got);
    }
    return true;
  }

 private:
  win32::KeyHandle key_;
};

}  // namespace

std::unique_ptr<RegistryKey> Win32Platform::OpenLocalMachineKey(const std::string& subKey) {
  // Open only: RegCreateKeyEx would make the key appear when it is missing.
  win32::KeyHandle key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, win32::Widen(subKey).c_str(), 0, KEY_READ, key.Put()) !=
      ERROR_SUCCESS) {
    key.Release();  // after a failure the out-value is nothing we may close
    return nullptr;
  }
  return std::make_unique<Win32RegistryKey>(std::move(key));
}

}  // namespace os
