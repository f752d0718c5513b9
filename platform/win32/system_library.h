// A system DLL that start-up does not need: loaded on the first call into it, not with
// the exe, so a start pays only for the DLLs its first window uses.
#pragma once

#include "platform/win32/windows_api.h"

#include "platform/win32/handle.h"
#include "platform/win32/system_function.h"

namespace os {
namespace win32 {

class SystemLibrary {
 public:
  // `name` is a DLL of the system folder ("comdlg32.dll"), a string that outlives this.
  explicit SystemLibrary(const wchar_t* name) noexcept : name_(name) {}

  // The exported function `name`, as the function pointer type `Fn`; the DLL is loaded
  // by the first call and stays until this object goes. Null when either is missing.
  template <typename Fn>
  Fn Function(const char* name) {
    // Through AnyFunction, as SystemFunction does: GetProcAddress returns a generic one.
    return reinterpret_cast<Fn>(reinterpret_cast<AnyFunction>(Find(name)));
  }

 private:
  FARPROC Find(const char* name) {
    // By name only: the program restricts the search to the system folder at its
    // entry (and these DLLs are among those Windows takes from there in any case).
    if (!module_) module_.Reset(::LoadLibraryW(name_));
    return module_ ? ::GetProcAddress(module_.Get(), name) : nullptr;
  }

  const wchar_t* name_;
  ModuleHandle module_;
};

}  // namespace win32
}  // namespace os
