// COM for the program's one thread, entered before the first shell call rather than
// at start-up: the shell may hand a start or an open over to shell extensions
// (associations, mail links, web pages), which need an apartment-threaded COM on the
// calling thread; until then neither ole32 nor an apartment is needed.
#pragma once

#include "platform/win32/windows_api.h"
// After <windows.h>: it needs its types.
#include <objbase.h>

#include "platform/win32/system_library.h"

namespace os {
namespace win32 {

class ComApartment {
 public:
  // Enters the apartment; DDE over OLE 1 is not used. A failure leaves the shell to
  // work without COM, as it would on a thread that never entered one.
  ComApartment() {
    if (const auto enter = ole32_.Function<HRESULT(WINAPI*)(LPVOID, DWORD)>("CoInitializeEx"))
      result_ = enter(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  }
  // Every successful entry, S_FALSE (already entered) included, is balanced, on the
  // thread that entered: the owner lives and dies on the program's one thread.
  ~ComApartment() {
    if (!SUCCEEDED(result_)) return;
    if (const auto leave = ole32_.Function<void(WINAPI*)()>("CoUninitialize")) leave();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  SystemLibrary ole32_{L"ole32.dll"};
  HRESULT result_ = E_FAIL;
};

}  // namespace win32
}  // namespace os
