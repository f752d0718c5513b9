// Windows functions newer than the oldest Windows the program starts on (Windows 7 SP1),
// found by name when they are needed. A static import of one would keep the exe from
// loading at all where it is missing ("the procedure entry point ... could not be
// located"), before any of our code could fall back. Every caller has a fallback for a
// null answer; tests stand in for the lookup to run those fallbacks on a Windows that has
// the functions, and to know what a function that is there answers.
#pragma once

#include "platform/win32/windows_api.h"

namespace os {
namespace win32 {

// A function of any type: what the lookup hands back, before it is given its own.
using AnyFunction = void (*)();
using FunctionLookup = AnyFunction (*)(const wchar_t* module, const char* name);

// The function `name` of the loaded system DLL `module`, or null where this Windows lacks
// it (or the DLL is not loaded).
AnyFunction FindSystemFunction(const wchar_t* module, const char* name);

template <typename Fn>
Fn SystemFunction(const wchar_t* module, const char* name) {
  // GetProcAddress hands back a generic function pointer: it goes through void (*)(),
  // the type compilers accept for any function's address without a warning.
  return reinterpret_cast<Fn>(FindSystemFunction(module, name));
}

// Puts `lookup` in place of GetProcAddress for every later call (null: GetProcAddress
// again) and returns the lookup it replaces. For tests only.
FunctionLookup ReplaceFunctionLookup(FunctionLookup lookup);

// From here on, every DLL loaded by name (ours, or one a system DLL loads for us) comes
// from the system folder only. False where this Windows cannot say so (Windows 7
// without KB2533623): its own search order then stays.
bool LoadLibrariesFromSystemFolderOnly();

}  // namespace win32
}  // namespace os
