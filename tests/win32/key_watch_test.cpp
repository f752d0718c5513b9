// Key watches on the win32 back-end under Wine: the message loop runs the handler
// when a value of the watched key is added, changed or removed, again after each
// change, and not for a change elsewhere; a key that does not exist yet is waited for.
// A watch that cannot be set up is logged, and the program's own scan carries on by
// its timer.
#include "platform/win32/windows_api.h"

#include <string>
#include <vector>

#include "mainwindow/uOstrelUSBLoader.h"
#include "platform/fake/fake_platform.h"
#include "platform/win32/handle.h"
#include "platform/win32/system_message.h"
#include "ports/serial_list.h"
#include "support/testkit.h"
#include "toolkit/form.h"
#include "toolkit/key_watch.h"
#include "toolkit/timer.h"
#include "toolkit/win32/win32_application.h"

namespace {

const char kWatched[] = "SOFTWARE\\OstrelKeyWatchTest";
const wchar_t kWatchedW[] = L"SOFTWARE\\OstrelKeyWatchTest";
const wchar_t kOtherW[] = L"SOFTWARE\\OstrelKeyWatchTestOther";

os::win32::KeyHandle CreateKey(const wchar_t* path) {
  os::win32::KeyHandle key;
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        key.Put(), nullptr) != ERROR_SUCCESS)
    key.Release();  // after a failure the out-value is nothing we may close
  return key;
}

void SetText(HKEY key, const wchar_t* name, const std::wstring& text) {
  ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// Arms nothing: as when the registry refuses the watch.
LONG WINAPI RefuseNotify(HKEY, BOOL, DWORD, HANDLE, BOOL) { return ERROR_ACCESS_DENIED; }

// The application with every key watch refused, its log lines kept.
struct UnwatchedApp : tk::win32::Win32Application {
  std::vector<std::string> log;
  UnwatchedApp() {
    SetKeyNotifier(&RefuseNotify);
    SetLogSink([this](const std::string& line) { log.push_back(line); });
  }
};

struct WatchForm : tk::Form {
  explicit WatchForm(tk::Application& app) : tk::Form(app, "form") { SetClientSize(200, 100); }
  tk::Timer step{*this, "step", 100, true};
  tk::Timer deadline{*this, "deadline", 8000, true};
  tk::KeyWatch watch{*this, "watch"};
};

}  // namespace

TEST_CASE("the loop runs a key watch at each change of its key, and only of its key") {
  os::win32::KeyHandle watched = CreateKey(kWatchedW);
  os::win32::KeyHandle other = CreateKey(kOtherW);
  REQUIRE(watched.Get() != nullptr);
  REQUIRE(other.Get() != nullptr);

  tk::win32::Win32Application app;
  WatchForm form(app);
  std::vector<std::string> log;
  int steps = 0;
  // Each step makes one change, once the loop has had time to see the one before.
  form.step.OnTimer = [&](tk::Control*) {
    ++steps;
    if (steps == 2) {
      log.emplace_back("other key");
      SetText(other.Get(), L"\\Device\\Serial0", L"COM1");
    } else if (steps == 4) {
      log.emplace_back("add");
      SetText(watched.Get(), L"\\Device\\Serial0", L"COM3");
    } else if (steps == 6) {
      log.emplace_back("change");
      SetText(watched.Get(), L"\\Device\\Serial0", L"COM4");
    } else if (steps == 8) {
      log.emplace_back("remove");
      ::RegDeleteValueW(watched.Get(), L"\\Device\\Serial0");
    } else if (steps == 10) {
      app.Terminate();
    }
  };
  form.deadline.OnTimer = [&](tk::Control*) {
    log.emplace_back("deadline");
    app.Terminate();
  };
  form.watch.OnChange = [&](tk::Control*) { log.emplace_back("seen"); };
  form.watch.SetSubKey(kWatched);
  app.CreateForm(form);
  app.Run(form);

  std::string got;
  for (const std::string& entry : log) got += entry + "; ";
  CHECK_EQ(got, std::string("other key; add; seen; change; seen; remove; seen; "));
  ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kOtherW);
  ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kWatchedW);
}

TEST_CASE("a key that appears only later, and goes and comes back, is watched all along") {
  const wchar_t parentW[] = L"SOFTWARE\\OstrelKeyWatchTestLate";
  const wchar_t lateW[] = L"SOFTWARE\\OstrelKeyWatchTestLate\\Ports";
  ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, lateW);
  ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, parentW);

  tk::win32::Win32Application app;
  WatchForm form(app);
  std::vector<std::string> log;
  int steps = 0;
  form.step.OnTimer = [&](tk::Control*) {
    ++steps;
    if (steps == 2) {
      log.emplace_back("created");
      os::win32::KeyHandle late = CreateKey(lateW);
      SetText(late.Get(), L"\\Device\\Serial0", L"COM3");
    } else if (steps == 4) {
      log.emplace_back("changed");
      os::win32::KeyHandle late = CreateKey(lateW);
      SetText(late.Get(), L"\\Device\\Serial0", L"COM5");
    } else if (steps == 6) {
      log.emplace_back("deleted");
      ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, lateW);
    } else if (steps == 8) {
      log.emplace_back("created again");
      os::win32::KeyHandle late = CreateKey(lateW);
      SetText(late.Get(), L"\\Device\\Serial0", L"COM7");
    } else if (steps == 10) {
      app.Terminate();
    }
  };
  form.deadline.OnTimer = [&](tk::Control*) {
    log.emplace_back("deadline");
    app.Terminate();
  };
  // Several notifications for one step (the key, then its value) are one entry.
  form.watch.OnChange = [&](tk::Control*) {
    if (log.empty() || log.back() != "seen") log.emplace_back("seen");
  };
  form.watch.SetSubKey("SOFTWARE\\OstrelKeyWatchTestLate\\Ports\\");
  app.CreateForm(form);
  app.Run(form);

  std::string got;
  for (const std::string& entry : log) got += entry + "; ";
  CHECK_EQ(got, std::string("created; seen; changed; seen; deleted; seen; created again; seen; "));
  ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, lateW);
  ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, parentW);
}

TEST_CASE("a watch the registry refuses is logged; the handler stays quiet and the timers go on") {
  os::win32::KeyHandle watched = CreateKey(kWatchedW);
  REQUIRE(watched.Get() != nullptr);
  UnwatchedApp app;
  WatchForm form(app);
  int steps = 0;
  int seen = 0;
  form.step.OnTimer = [&](tk::Control*) {
    if (++steps == 2) SetText(watched.Get(), L"\\Device\\Serial0", L"COM3");
    if (steps == 8) app.Terminate();
  };
  form.deadline.OnTimer = [&](tk::Control*) { app.Terminate(); };
  form.watch.OnChange = [&](tk::Control*) { ++seen; };
  form.watch.SetSubKey(kWatched);
  app.CreateForm(form);
  app.Run(form);

  CHECK_EQ(steps, 8);
  CHECK_EQ(seen, 0);
  // The key and the key above it (which tells of the key coming and going), each once.
  const std::string where = std::string("Unable to watch HKEY_LOCAL_MACHINE\\") + kWatched + " for changes: ";
  const std::string reason = os::win32::SystemMessage(ERROR_ACCESS_DENIED);
  REQUIRE(app.log.size() == 2u);
  CHECK_EQ(app.log[0], where + reason);
  CHECK_EQ(app.log[1], where + "the key above it: " + reason);
  ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kWatchedW);
}

TEST_CASE("with the port-list watch refused the window still starts and its 2.5 s scan finds a new port") {
  os::FakePlatform services;
  UnwatchedApp app;
  TfrmOstrelLoader window(app, services);
  app.SetTitle("Ostrel USB Loader");
  services.registry[ports::kSerialCommSubKey] = {
      {"\\Device\\Serial0", os::reg::kSz, std::string("COM3\0", 5)}};
  app.CreateForm(window);
  REQUIRE(app.WindowOf(window) != nullptr);
  CHECK_EQ(window.cbbPorts.Text(), std::string("COM3"));
  REQUIRE(!app.log.empty());
  CHECK(app.log[0].find(std::string("Unable to watch HKEY_LOCAL_MACHINE\\") + ports::kSerialCommSubKey) == 0);

  // The converter changes: only the automatic scan can see it now.
  services.registry[ports::kSerialCommSubKey] = {
      {"\\Device\\Serial1", os::reg::kSz, std::string("COM8\0", 5)}};
  const DWORD start = ::GetTickCount();
  while (window.cbbPorts.Text() != "COM8" && ::GetTickCount() - start < 6000) {
    app.ProcessMessages();
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  CHECK_EQ(window.cbbPorts.Text(), std::string("COM8"));
  CHECK(services.boxes.empty());
}

TESTKIT_MAIN
