// A stand-in for the installer's run-time lookup of Windows' machine functions, loaded by
// the installer's test build in place of GetProcAddress: it answers as the machine that
// the environment describes, so each Windows the installer chooses an exe for is a row.
//
// OSTREL_MACHINE is "NATIVE,X64". NATIVE is "none" (no IsWow64Process2: Windows before
// 10) or the native machine in hex ("8664" x64, "AA64" ARM64); X64 is "none" (no
// GetMachineTypeAttributes: Windows 10) or whether x64 programs run in user mode ("1" or
// "0", as Windows 11 on ARM answers for IMAGE_FILE_MACHINE_AMD64). Any other function is
// looked up for real.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/system_function.h"

namespace {

constexpr USHORT kMachineX86 = 0x014c;  // IMAGE_FILE_MACHINE_I386: the installer's own
constexpr USHORT kMachineX64 = 0x8664;  // IMAGE_FILE_MACHINE_AMD64
constexpr int kUserEnabled = 1;         // MACHINE_ATTRIBUTES' UserEnabled

struct Machine {
  bool hasNative = false;
  USHORT native = 0;
  bool hasAttributes = false;
  bool x64 = false;
};

Machine Described() {
  char text[64] = {};
  GetEnvironmentVariableA("OSTREL_MACHINE", text, sizeof text);
  const std::string value = text;
  const std::string native = value.substr(0, value.find(','));
  const std::string x64 = value.find(',') == std::string::npos ? "none" : value.substr(value.find(',') + 1);
  Machine machine;
  machine.hasNative = !native.empty() && native != "none";
  if (machine.hasNative) machine.native = static_cast<USHORT>(std::strtoul(native.c_str(), nullptr, 16));
  machine.hasAttributes = !x64.empty() && x64 != "none";
  machine.x64 = x64 == "1";
  return machine;
}

BOOL WINAPI StandInIsWow64Process2(HANDLE, USHORT* processMachine, USHORT* nativeMachine) {
  *processMachine = kMachineX86;
  *nativeMachine = Described().native;
  return TRUE;
}

HRESULT WINAPI StandInGetMachineTypeAttributes(USHORT machine, int* attributes) {
  *attributes = machine == kMachineX64 && Described().x64 ? kUserEnabled : 0;
  return S_OK;
}

template <typename Fn>
FARPROC AsFound(Fn function) {
  // As a real lookup hands it back: a generic function pointer.
  return reinterpret_cast<FARPROC>(reinterpret_cast<os::win32::AnyFunction>(function));
}

}  // namespace

extern "C" __declspec(dllexport) FARPROC WINAPI LookUp(HMODULE module, LPCSTR name);

FARPROC WINAPI LookUp(HMODULE module, LPCSTR name) {
  const Machine machine = Described();
  if (std::strcmp(name, "IsWow64Process2") == 0)
    return machine.hasNative ? AsFound(&StandInIsWow64Process2) : nullptr;
  if (std::strcmp(name, "GetMachineTypeAttributes") == 0)
    return machine.hasAttributes ? AsFound(&StandInGetMachineTypeAttributes) : nullptr;
  return GetProcAddress(module, name);
}
