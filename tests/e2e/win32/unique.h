// The one move-only owner of a Win32 handle the driver opens; the traits say how to
// close it and which value means "none".
#pragma once

#include <windows.h>

#include <utility>

namespace e2e {

// Holds at most one handle and closes it on Reset or destruction. A move hands the handle over and
// leaves the source at None, and copies are deleted so that no handle is closed twice.
template <typename Traits>
class Unique {
 public:
  using Handle = typename Traits::Handle;
  Unique() = default;
  explicit Unique(Handle h) : handle_(h) {}
  Unique(Unique&& other) noexcept : handle_(std::exchange(other.handle_, Traits::None())) {}
  // Without the self-check, moving into itself would close the handle and then keep the closed
  // value.
  Unique& operator=(Unique&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, Traits::None());
    }
    return *this;
  }
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;
  ~Unique() { Reset(); }

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != Traits::None(); }
  // Leaves the handle at None after closing, so a later Reset or the destructor does nothing.
  void Reset() {
    if (handle_ != Traits::None()) Traits::Close(handle_);
    handle_ = Traits::None();
  }

 private:
  Handle handle_ = Traits::None();
};

struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { CloseHandle(h); }
};
// CreateFile reports failure as INVALID_HANDLE_VALUE, not null, so that is this kind's empty
// value; a null handle counts as held.
struct FileHandleTraits {
  using Handle = HANDLE;
  static Handle None() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { CloseHandle(h); }
};
struct KeyTraits {
  using Handle = HKEY;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { RegCloseKey(h); }
};
// For a DC the driver creates; one got from a window is released instead, as ScreenDcTraits does
// with no window.
struct MemoryDcTraits {
  using Handle = HDC;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { DeleteDC(h); }
};
struct GdiObjectTraits {
  using Handle = HGDIOBJ;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { DeleteObject(h); }
};
struct ScreenDcTraits {
  using Handle = HDC;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { ReleaseDC(nullptr, h); }
};
struct AcceleratorTraits {
  using Handle = HACCEL;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { DestroyAcceleratorTable(h); }
};

using UniqueHandle = Unique<KernelHandleTraits>;
using UniqueFile = Unique<FileHandleTraits>;
using UniqueKey = Unique<KeyTraits>;
using UniqueMemoryDc = Unique<MemoryDcTraits>;
using UniqueGdiObject = Unique<GdiObjectTraits>;
using UniqueScreenDc = Unique<ScreenDcTraits>;
using UniqueAccelerators = Unique<AcceleratorTraits>;

}  // namespace e2e
