// The pause for a held file on real windows: the thread's window answers every message
// another thread sends it and paints, while its timer, a posted message and its input
// wait in the queue until the pause is over; the wait cursor shows throughout.
#include "platform/win32/windows_api.h"

#include "platform/win32/win32_platform.h"
#include "support/testkit.h"

namespace {

constexpr UINT kAsked = WM_APP + 1;   // sent by the other thread: must be answered
constexpr UINT kPosted = WM_APP + 2;  // posted: must wait for the loop
constexpr LRESULT kAnswer = 42;

// What reached the window procedure during the pause.
struct Seen {
  int answered = 0;
  int paints = 0;
  int timers = 0;
  int posted = 0;
};
Seen g_seen;

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kAsked:
      ++g_seen.answered;
      return kAnswer;
    case kPosted:
      ++g_seen.posted;
      return 0;
    case WM_TIMER:
      ++g_seen.timers;
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      ::BeginPaint(hwnd, &paint);
      ::EndPaint(hwnd, &paint);
      ++g_seen.paints;
      return 0;
    }
    default:
      return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// Another program asking the window, every 50 ms for `ms`, as Windows' hang check and
// accessibility tools do: how many asks there were and how many got the answer in time.
struct Asker {
  HWND window = nullptr;
  DWORD ms = 0;
  int asks = 0;
  int answers = 0;
  DWORD slowest = 0;
};

DWORD WINAPI AskRepeatedly(void* param) {
  auto* asker = static_cast<Asker*>(param);
  const DWORD start = ::GetTickCount();
  while (::GetTickCount() - start < asker->ms) {
    DWORD_PTR result = 0;
    const DWORD before = ::GetTickCount();
    ++asker->asks;
    if (::SendMessageTimeoutW(asker->window, kAsked, 0, 0, SMTO_ABORTIFHUNG, 250, &result) != 0 &&
        result == static_cast<DWORD_PTR>(kAnswer)) {
      ++asker->answers;
    }
    const DWORD took = ::GetTickCount() - before;
    if (took > asker->slowest) asker->slowest = took;
    ::Sleep(50);
  }
  return 0;
}

// Takes every message now waiting, so that the pause starts from an empty queue.
void Drain() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
}

}  // namespace

TEST_CASE("a pause answers sent messages and paints; timers, posted messages and input wait for it") {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &CountingProc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"HeldWaitTest";
  REQUIRE(::RegisterClassW(&windowClass) != 0);
  HWND window = ::CreateWindowExW(0, L"HeldWaitTest", L"Held wait", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
  REQUIRE(window != nullptr);
  ::ShowWindow(window, SW_SHOW);
  Drain();
  g_seen = Seen{};

  ::SetTimer(window, 1, 10, nullptr);
  ::PostMessageW(window, kPosted, 0, 0);
  ::InvalidateRect(window, nullptr, TRUE);
  Asker asker;
  asker.window = window;
  asker.ms = 700;
  HANDLE thread = ::CreateThread(nullptr, 0, &AskRepeatedly, &asker, 0, nullptr);
  REQUIRE(thread != nullptr);

  os::Win32Platform platform;
  const DWORD start = ::GetTickCount();
  platform.PauseForHeldFile(900);
  const DWORD paused = ::GetTickCount() - start;
  const bool waitCursor = ::GetCursor() == ::LoadCursorW(nullptr, IDC_WAIT);
  const Seen during = g_seen;
  ::WaitForSingleObject(thread, 5000);
  ::CloseHandle(thread);

  CHECK(paused >= 900 && paused < 1500);
  CHECK(asker.asks >= 5);
  CHECK_EQ(asker.answers, asker.asks);
  CHECK(asker.slowest < 250);
  CHECK_EQ(during.answered, asker.asks);
  CHECK(during.paints >= 1);
  CHECK_EQ(during.timers, 0);
  CHECK_EQ(during.posted, 0);
  CHECK(waitCursor);
  // Still there for the loop once the action is over.
  MSG msg;
  CHECK(::PeekMessageW(&msg, window, kPosted, kPosted, PM_NOREMOVE) != FALSE);
  CHECK(::PeekMessageW(&msg, window, WM_TIMER, WM_TIMER, PM_NOREMOVE) != FALSE);

  platform.EndHeldFileWait();
  CHECK(::GetCursor() != ::LoadCursorW(nullptr, IDC_WAIT));
  ::KillTimer(window, 1);
  ::DestroyWindow(window);
}

TESTKIT_MAIN
