// The one handle owner's two habits beyond owning: Put() for a call that fills a handle
// through an out-parameter, and a close that leaves the thread's last error alone.
#include "platform/win32/windows_api.h"

#include <vector>

#include "platform/win32/handle.h"
#include "support/testkit.h"

namespace {

using os::win32::KernelHandle;
using os::win32::KeyHandle;

// A handle kind whose close is seen: each close is logged, and it sets the last error
// as a failing CloseHandle would, so that a close which leaks its error shows.
std::vector<int>& Closed() {
  static std::vector<int> closed;
  return closed;
}
struct LoggedTraits {
  using Type = int;
  static Type None() { return 0; }
  static void Close(Type h) {
    Closed().push_back(h);
    ::SetLastError(ERROR_INVALID_HANDLE);
  }
};
using LoggedHandle = os::win32::UniqueHandle<LoggedTraits>;

// Whether `h` is an open handle of this process.
bool IsOpen(HANDLE h) {
  DWORD flags = 0;
  return ::GetHandleInformation(h, &flags) != FALSE;
}

TEST_CASE("Put closes the held handle and gives an empty slot that owns what is put there") {
  Closed().clear();
  {
    LoggedHandle h(7);
    int* slot = h.Put();
    CHECK((Closed() == std::vector<int>{7}));
    CHECK_EQ(*slot, 0);
    *slot = 8;
    CHECK_EQ(h.Get(), 8);
    LoggedHandle empty;
    CHECK_EQ(*empty.Put(), 0);
    CHECK((Closed() == std::vector<int>{7}));  // nothing held, nothing closed
  }
  CHECK((Closed() == std::vector<int>{7, 8}));

  // The same with real calls that give their handle through an out-parameter.
  KernelHandle event(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  REQUIRE(event);
  KernelHandle copy;
  REQUIRE(::DuplicateHandle(::GetCurrentProcess(), event.Get(), ::GetCurrentProcess(), copy.Put(), 0, FALSE,
                            DUPLICATE_SAME_ACCESS));
  HANDLE first = copy.Get();
  CHECK(IsOpen(first));
  HANDLE* slot = copy.Put();
  CHECK(!IsOpen(first));
  CHECK(*slot == nullptr);
  REQUIRE(::DuplicateHandle(::GetCurrentProcess(), event.Get(), ::GetCurrentProcess(), slot, 0, FALSE,
                            DUPLICATE_SAME_ACCESS));
  CHECK(IsOpen(copy.Get()));

  KeyHandle key;
  REQUIRE(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_READ, key.Put()) == ERROR_SUCCESS);
  HKEY opened = key.Get();
  DWORD values = 0;
  CHECK_EQ(::RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                              nullptr, nullptr, nullptr),
           ERROR_SUCCESS);
  key.Put();
  CHECK_EQ(::RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                              nullptr, nullptr, nullptr),
           ERROR_INVALID_HANDLE);
}

TEST_CASE("closing a handle leaves the last error of the call before it") {
  Closed().clear();
  {
    LoggedHandle h(3);
    ::SetLastError(ERROR_SHARING_VIOLATION);
    h.Reset(4);
    CHECK_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    ::SetLastError(ERROR_DISK_FULL);
    h.Put();
    CHECK_EQ(::GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    *h.Put() = 5;
    ::SetLastError(ERROR_LOCK_VIOLATION);
  }
  CHECK_EQ(::GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));  // the destructor's close too
  CHECK((Closed() == std::vector<int>{3, 4, 5}));

  // A real close whose own call fails sets the last error: a handle already closed.
  KernelHandle event(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  REQUIRE(event);
  REQUIRE(::CloseHandle(event.Get()));
  ::SetLastError(ERROR_FILE_NOT_FOUND);
  event.Reset();
  CHECK_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace

TESTKIT_MAIN
