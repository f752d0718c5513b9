// The real program as a screen reader hears it: the name of every control read through
// the accessibility layer (as a screen reader reads it, so that a change of creation
// order cannot lose one), the strip announced as a live region when a converter without
// its driver appears, and the strip's link opening Device Manager where the device's own
// properties cannot be opened, the device's instance id left on the clipboard.
#include <windows.h>
// After <windows.h>: they need its types.
#include <oleacc.h>

#include <cstdio>
#include <map>

#include "e2e/journey_devices.h"

using namespace journey;

namespace {

// IAccessible's id, spelled out: MinGW's import library gives one the layer refuses here.
constexpr GUID kAccessibleInterface = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// What the accessibility layer names the window (its client object, as screen readers
// ask); "?" when it has no accessible object.
std::string AccessibleName(Window window) {
  // The accessibility layer is COM: this thread enters it once.
  static const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  (void)com;
  IAccessible* object = nullptr;
  const HRESULT hr =
      AccessibleObjectFromWindow(reinterpret_cast<HWND>(window.handle), static_cast<DWORD>(OBJID_CLIENT),
                                 kAccessibleInterface, reinterpret_cast<void**>(&object));
  if (FAILED(hr) || !object) return "? " + std::to_string(static_cast<unsigned long>(hr));
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::string text;
  if (SUCCEEDED(object->get_accName(self, &name)) && name) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    text.assign(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, name, -1, text.data(), n, nullptr, nullptr);
    SysFreeString(name);
  }
  object->Release();
  return text;
}

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return "?";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
      const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
      text.assign(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
      if (n > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), n, nullptr, nullptr);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// The live-region events the program raises, seen by an out-of-context hook of this
// process, as a screen reader's would.
std::vector<HWND>& LiveRegionEvents() {
  static std::vector<HWND> events;
  return events;
}
void CALLBACK OnLiveRegion(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
  if (event == 0x8019 && object == OBJID_CLIENT && child == CHILDID_SELF)
    LiveRegionEvents().push_back(window);
}

// Waits with the hook's events delivered: they come through this thread's queue.
bool WaitPumping(const std::function<bool()>& condition, int timeoutMs) {
  return WaitUntil(
      [&] {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        return condition();
      },
      timeoutMs);
}

}  // namespace

TEST_CASE("every control has its name, read through the accessibility layer") {
  Session session("heard-names");
  const ServedProgram served("C:\\Ostrel Heard\\Names");
  served.Install("0");
  ListOnlyPorts({"COM4"});
  PortDeviceEntry refused = PlugRefusedConverter("COM5");
  Process& program = session.Start();
  const Screen s = FindScreen(program);
  REQUIRE(WaitForStrip(s.top, kRefusedSaid));

  // Each by its place or text: the icon-only buttons by what they do, the edits by the
  // labels before them, the strip and its link by their text.
  std::map<std::string, std::string> wanted = {
      {"Rescan serial ports", "Button"},
      {"Open Windows Device Manager Tab", "Button"},
      {"Browse to Ostrel executable", "Button"},
      {"Browse to Ostrel config (INI) file", "Button"},
      {"Execute", "Button"},
      {"Auto-execute (seconds):", "Button"},
      {"Ostrel executable:", "Edit"},
      {"Ostrel config (ini) file:", "Edit"},
      {"Port declaration line:", "Edit"},
      {kRefusedSaid, "Static"},
      {"Auto-execute seconds", "msctls_updown32"},
      {"Number of Serial Ports:", "Static"},
      {"Available ports:", "Static"},
      {"Open Device Manager", "Static"},
      {"Configuration:", "Static"},
  };
  std::map<std::string, std::string> heard;
  for (Window child : Children(s.top)) {
    if (!IsVisible(child)) continue;
    const std::string cls = ClassName(child);
    const std::string name = AccessibleName(child);
    // Wine names a combo box by its selection, not its label (Windows does the latter);
    // the bottom panel only holds controls.
    if (cls == "ComboBox" || !Children(child).empty()) continue;
    // Wine reads the link's window text, anchors and all; Windows' own object for it
    // names each link by its text.
    if (cls == "SysLink") {
      CHECK(name.find(">Open in Device Manager<") != std::string::npos);
      continue;
    }
    CHECK_EQ_AT(cls + " at " + std::to_string(PlaceInParent(child).left) + "," +
                    std::to_string(PlaceInParent(child).top),
                name.empty(), false);
    heard[name] = cls;
  }
  for (const auto& [name, cls] : wanted) {
    CHECK_EQ_AT(name, heard.count(name) ? heard[name] : std::string("(not heard)"), cls);
  }
  Close(s.top);
  CHECK(program.WaitForExit());
}

TEST_CASE("a converter without its driver appears: the strip is announced as a live region") {
  Session session("heard-live");
  const ServedProgram served("C:\\Ostrel Heard\\Live");
  served.Install("0");
  ListOnlyPorts({});
  Process& program = session.Start();
  const Screen s = FindScreen(program);
  HWINEVENTHOOK hook =
      SetWinEventHook(0x8019, 0x8019, nullptr, &OnLiveRegion, program.Id(), 0, WINEVENT_OUTOFCONTEXT);
  REQUIRE(hook);
  LiveRegionEvents().clear();

  PortDeviceEntry driverless = PlugDriverlessConverter(1);
  CHECK(SendDevicesChanged(s.top));
  const Window strip = WaitForStrip(s.top, kDriverlessSaid);
  REQUIRE(strip);
  HWND stripWindow = reinterpret_cast<HWND>(strip.handle);
  CHECK(WaitPumping(
      [&] {
        for (HWND w : LiveRegionEvents()) {
          if (w == stripWindow) return true;
        }
        return false;
      },
      3000));
  UnhookWinEvent(hook);
  Close(s.top);
  CHECK(program.WaitForExit());
}

TEST_CASE(
    "the strip's link where the device's properties cannot open: Device Manager, the id on the clipboard") {
  Session session("heard-link");
  const ServedProgram served("C:\\Ostrel Heard\\Link");
  served.Install("0");
  // Device Manager's stand-in: a console document of that name where the program runs,
  // opened with the stand-in program, which records its command line.
  const ServedProgram deviceManager("C:\\Ostrel Heard\\Device Manager");
  fs::remove_all(deviceManager.folder);
  fs::create_directories(deviceManager.folder);
  deviceManager.InstallExe();
  WriteAll(deviceManager.folder + "\\devmgmt.msc", "<MMC_ConsoleFile/>");
  SetRegistryString(Root::kLocalMachine, "Software\\Classes\\.msc", "", "OstrelTest.MscFile");
  SetRegistryString(Root::kLocalMachine, "Software\\Classes\\OstrelTest.MscFile\\shell\\open\\command", "",
                    "\"" + deviceManager.exe + "\" \"%1\"");
  ListOnlyPorts({});
  PortDeviceEntry driverless = PlugDriverlessConverter(1);
  Process& program = session.Start("", deviceManager.folder);
  const Screen s = FindScreen(program);
  REQUIRE(WaitForStrip(s.top, kDriverlessSaid));
  Window link;
  for (Window w : Children(s.top)) {
    if (ClassName(w) == "SysLink" && IsVisible(w)) link = w;
  }
  REQUIRE(link);
  if (!GetOptions().artifacts.empty()) {
    Repaint(s.top);
    SaveScreenshot(GetOptions().artifacts + "/strip-link.bmp");
  }

  // A click on the link's text.
  HWND linkWindow = reinterpret_cast<HWND>(link.handle);
  PostMessageW(linkWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 8));
  PostMessageW(linkWindow, WM_LBUTTONUP, 0, MAKELPARAM(10, 8));
  CHECK(WaitUntil([&] { return fs::exists(deviceManager.record); }));
  CHECK(ReadAll(deviceManager.record).find("devmgmt.msc") != std::string::npos);
  CHECK(WaitUntil([&] { return ClipboardText() == "USB\\VID_1A86&PID_7523\\5&1A2B3C4D&0&1"; }));
  CHECK(WaitForStrip(s.top, std::string(kDriverlessSaid) +
                                "\nDevice Manager is open; the device's instance id is on the clipboard"));
  CHECK(!FindMessageBox(program.Id()));

  // Enter on the link, which has the focus now, opens it again.
  fs::remove(deviceManager.record);
  PostKey(link, VK_RETURN);
  CHECK(WaitUntil([&] { return fs::exists(deviceManager.record); }));
  Close(s.top);
  CHECK(program.WaitForExit());
}
