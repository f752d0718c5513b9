// The one move-only owner for Windows handles: every HANDLE or HKEY the services open
// is closed by its destructor, on every path out.
#pragma once

#include "platform/win32/windows_api.h"

#include <utility>

namespace os {
namespace win32 {

// `Traits` names the handle type, its "none" value and how to close it, because
// Windows is not consistent: CreateFile fails with INVALID_HANDLE_VALUE, most other
// calls with a null handle, and each kind has its own close call.
template <typename Traits>
class UniqueHandle {
 public:
  using Type = typename Traits::Type;

  UniqueHandle() noexcept : handle_(Traits::None()) {}
  explicit UniqueHandle(Type handle) noexcept : handle_(handle) {}
  ~UniqueHandle() { Reset(); }

  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  Type Get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != Traits::None(); }

  // Gives up ownership without closing.
  Type Release() noexcept { return std::exchange(handle_, Traits::None()); }

  // Closes the held handle (if any) and takes `handle`. The thread's last error is
  // as it was before, so that a handle closed on the way out of a failed call (by
  // this or by the destructor) leaves that call's error for the caller to read.
  void Reset(Type handle = Traits::None()) noexcept {
    Type old = std::exchange(handle_, handle);
    if (old == Traits::None()) return;
    const DWORD error = ::GetLastError();
    Traits::Close(old);
    ::SetLastError(error);
  }

  // For a call that gives its handle through an out-parameter, as in
  // `RegOpenKeyExW(..., key.Put())`: closes the held handle (if any) and gives the
  // address of the empty slot, which then owns what the call writes there. A call
  // that may leave something in the slot when it fails is followed by Release() on
  // that path.
  Type* Put() noexcept {
    Reset();
    return &handle_;
  }

 private:
  Type handle_;
};

// Files opened with CreateFile.
struct FileTraits {
  using Type = HANDLE;
  static Type None() { return INVALID_HANDLE_VALUE; }
  static void Close(Type h) { ::CloseHandle(h); }
};

// Processes, threads and other kernel objects whose failure value is null.
struct KernelTraits {
  using Type = HANDLE;
  static Type None() { return nullptr; }
  static void Close(Type h) { ::CloseHandle(h); }
};

struct KeyTraits {
  using Type = HKEY;
  static Type None() { return nullptr; }
  static void Close(Type h) { ::RegCloseKey(h); }
};

struct FindTraits {
  using Type = HANDLE;
  static Type None() { return INVALID_HANDLE_VALUE; }
  static void Close(Type h) { ::FindClose(h); }
};

// DLLs loaded with LoadLibrary.
struct ModuleTraits {
  using Type = HMODULE;
  static Type None() { return nullptr; }
  static void Close(Type h) { ::FreeLibrary(h); }
};

// Memory of GlobalAlloc, as the clipboard takes it.
struct GlobalTraits {
  using Type = HGLOBAL;
  static Type None() { return nullptr; }
  static void Close(Type h) { ::GlobalFree(h); }
};

using FileHandle = UniqueHandle<FileTraits>;
using KernelHandle = UniqueHandle<KernelTraits>;
using KeyHandle = UniqueHandle<KeyTraits>;
using FindHandle = UniqueHandle<FindTraits>;
using ModuleHandle = UniqueHandle<ModuleTraits>;
using GlobalHandle = UniqueHandle<GlobalTraits>;

}  // namespace win32
}  // namespace os
