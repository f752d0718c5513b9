// Windows functions newer than Windows 7 SP1, found by name at run time.
#include "platform/win32/system_function.h"

namespace os {
namespace win32 {

namespace {

AnyFunction RealLookup(const wchar_t* module, const char* name) {
  HMODULE loaded = ::GetModuleHandleW(module);
  return loaded ? reinterpret_cast<AnyFunction>(::GetProcAddress(loaded, name)) : nullptr;
}

FunctionLookup& CurrentLookup() {
  static FunctionLookup lookup = &RealLookup;
  return lookup;
}

}  // namespace

AnyFunction FindSystemFunction(const wchar_t* module, const char* name) {
  return CurrentLookup()(module, name);
}

FunctionLookup ReplaceFunctionLookup(FunctionLookup lookup) {
  const FunctionLookup before = CurrentLookup();
  CurrentLookup() = lookup ? lookup : &RealLookup;
  return before;
}

bool LoadLibrariesFromSystemFolderOnly() {
  // Windows 8 on, and Windows 7 with KB2533623.
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  const auto call = SystemFunction<SetDefaultDllDirectoriesFn>(L"kernel32.dll", "SetDefaultDllDirectories");
  return call && call(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace win32
}  // namespace os
