// The port box reacting to a change of the registry's port list at once, and a scan
// that finds nothing new touching no control (counted through a peer on every
// control, as a back-end would see it).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ports/serial_list.h"
#include "support/ports_fixture.h"
#include "support/testkit.h"
#include "support/window_fixture.h"
#include "toolkit/key_watch.h"

namespace {

const char kExe[] = "C:\\Ostrel\\ostrel.exe";
const char kIni[] = "C:\\Ostrel\\ostrel.ini";
using Items = std::vector<std::string>;

const char* PropName(tk::Prop p) {
  switch (p) {
    case tk::Prop::Caption:
      return "Caption";
    case tk::Prop::Visible:
      return "Visible";
    case tk::Prop::Enabled:
      return "Enabled";
    case tk::Prop::Items:
      return "Items";
    case tk::Prop::ItemIndex:
      return "ItemIndex";
    default:
      return "other";
  }
}

// Stands in for a back-end's window: every Sync would be a redraw there.
struct CountingPeer : tk::ControlPeer {
  CountingPeer(std::map<std::string, int>& counts, std::string peerName)
      : log(counts), name(std::move(peerName)) {}
  void Sync(tk::Prop prop) override { ++log[name + "." + PropName(prop)]; }
  void Focus() override {}
  std::map<std::string, int>& log;
  std::string name;
};

struct WatchFixture : WindowFixture {
  std::map<std::string, int> syncs;
  std::vector<std::unique_ptr<CountingPeer>> peers;

  WatchFixture() {
    os.AddFile(kExe, "MZ");
    os.AddFile(kIni, "ser_port=COM1\r\n");
    w.edtExecutable.SetText(kExe);
    w.edtINI.SetText(kIni);
  }
  void SetPorts(const Items& names) { ports_fixture::ListPorts(os, names); }
  void CountSyncs() {
    std::vector<tk::Control*> controls = w.AllControls();
    controls.push_back(&w);
    for (tk::Control* c : controls) {
      if (c->Peer()) continue;
      peers.push_back(std::make_unique<CountingPeer>(syncs, c->Name()));
      c->AttachPeer(peers.back().get());
    }
    syncs.clear();
  }
  ~WatchFixture() {
    for (tk::Control* c : w.AllControls()) c->AttachPeer(nullptr);
    w.AttachPeer(nullptr);
  }
  std::string Syncs() const {
    std::string out;
    for (const auto& [what, count] : syncs) out += what + "x" + std::to_string(count) + " ";
    return out;
  }
  int Signal() { return app.SignalKeyChange(ports::kSerialCommSubKey); }
};

}  // namespace

TEST_CASE("a scan that finds what the last one found touches no control") {
  enum Files { Both, NoExe, NoIni };
  struct Row {
    const char* what;
    Items ports;
    Files files;
    bool autoExecute;
  };
  const std::vector<Row> rows = {
      {"no port", {}, Both, false},
      {"one port", {"COM3"}, Both, false},
      {"one port, auto-execute", {"COM3"}, Both, true},
      {"three ports", {"COM3", "COM1", "COM7"}, Both, false},
      {"three ports, auto-execute", {"COM3", "COM1", "COM7"}, Both, true},
      {"two ports, no executable", {"COM1", "COM2"}, NoExe, true},
      {"no port, no INI file", {}, NoIni, false},
      {"one port, no INI file", {"COM4"}, NoIni, true},
  };
  for (const Row& r : rows) {
    WatchFixture f;
    f.SetPorts(r.ports);
    if (r.files == NoExe) f.os.RemoveFile(kExe);
    if (r.files == NoIni) f.os.RemoveFile(kIni);
    f.Start();
    f.w.chkAutoExucute.SetChecked(r.autoExecute);
    // Two scans settle it: the many-ports hint comes one scan after a warning clears.
    f.w.actEnumerateExecute(nullptr);
    f.w.actEnumerateExecute(nullptr);
    const std::string state = f.w.cbbPorts.Text() + "|" + f.w.lblCount.Caption() + "|" +
                              f.w.lblNoSerial.Caption() + "|" + testkit::Show(f.w.btnrun.Enabled());
    f.CountSyncs();
    f.w.actEnumerateExecute(nullptr);
    CHECK_EQ_AT(r.what, f.Syncs(), std::string());
    f.Signal();
    CHECK_EQ_AT(r.what, f.Syncs(), std::string());
    CHECK_EQ_AT(r.what,
                f.w.cbbPorts.Text() + "|" + f.w.lblCount.Caption() + "|" + f.w.lblNoSerial.Caption() + "|" +
                    testkit::Show(f.w.btnrun.Enabled()),
                state);
  }
}

TEST_CASE("a scan changes only what changed, each property once") {
  WatchFixture f;
  f.SetPorts({"COM1", "COM2", "COM3"});
  f.Start();
  f.w.actEnumerateExecute(nullptr);
  f.CountSyncs();

  // The user's pick says what the port is at once; the next scan keeps it and moves
  // nothing at all.
  f.w.cbbPorts.UserSelect(2);
  CHECK_EQ(f.syncs["lblPortDevice.Caption"], 1);
  f.syncs.clear();
  f.w.actEnumerateExecute(nullptr);
  CHECK_EQ(f.Syncs(), std::string());
  CHECK_EQ(f.w.cbbPorts.ItemIndex(), 2);

  // A new port: the list is refilled once, not emptied first and then filled.
  f.SetPorts({"COM1", "COM2", "COM3", "COM9"});
  f.syncs.clear();
  f.w.actEnumerateExecute(nullptr);
  CHECK_EQ(f.syncs["cbbPorts.Items"], 1);
  CHECK_EQ(f.syncs["cbbPorts.ItemIndex"], 1);
  CHECK_EQ(f.syncs["lblCount.Caption"], 1);
  CHECK_EQ(f.syncs["btnrun.Enabled"], 0);
  CHECK_EQ(f.syncs["lblManyPorts.Visible"], 0);

  // The executable goes: Execute is disabled once, never enabled on the way.
  f.os.RemoveFile(kExe);
  f.syncs.clear();
  f.w.actEnumerateExecute(nullptr);
  CHECK_EQ(f.syncs["btnrun.Enabled"], 1);
  CHECK_EQ(f.syncs["cbbPorts.Items"], 0);
  CHECK_EQ(f.syncs["lblNoSerial.Caption"], 1);
  CHECK(!f.w.btnrun.Enabled());
  CHECK_EQ(f.w.lblNoSerial.Caption(), std::string("Ostrel executable not found!!!"));
}

TEST_CASE("the window watches the serial-port key from its creation") {
  WatchFixture f;
  CHECK_EQ(f.w.wchPorts.SubKey(), std::string(ports::kSerialCommSubKey));
  CHECK_EQ(f.w.wchPorts.SubKey(), std::string("HARDWARE\\DEVICEMAP\\SERIALCOMM\\"));
  CHECK_EQ(f.Signal(), 1);
  CHECK_EQ(f.app.SignalKeyChange("HARDWARE\\DEVICEMAP\\VIDEO\\"), 0);
}

TEST_CASE("a change of the port list is shown at once, without waiting for the timer") {
  WatchFixture f;
  f.SetPorts({"COM3"});
  f.Start();
  const auto started = f.app.Now();

  // Plugged in: the second converter is listed, with no tick of the clock.
  f.SetPorts({"COM3", "COM8"});
  CHECK_EQ(f.Signal(), 1);
  CHECK_EQ(f.w.cbbPorts.Items().size(), size_t{2});
  CHECK_EQ(f.w.lblCount.Caption(), std::string("2"));
  CHECK_EQ(Access::PortCount(f.w), 2);
  CHECK(!Access::AutoExecArmed(f.w));

  // Pulled out, both: the warning starts blinking at once.
  f.SetPorts({});
  f.Signal();
  CHECK_EQ(f.w.cbbPorts.Text(), std::string("==  No ports =="));
  CHECK_EQ(f.w.lblNoSerial.Caption(), std::string("No serial ports detected!!!"));
  CHECK(f.w.tmrNoSerial.Enabled());
  CHECK(!f.w.btnrun.Enabled());

  // A change of some other key is not the port list: nothing is rescanned.
  f.SetPorts({"COM5"});
  CHECK_EQ(f.app.SignalKeyChange("HARDWARE\\DEVICEMAP\\VIDEO\\"), 0);
  CHECK_EQ(f.w.cbbPorts.Text(), std::string("==  No ports =="));
  CHECK_EQ(f.app.Now(), started);

  // The 2.5 s scan still runs beside the watch.
  f.app.Advance(2500);
  CHECK_EQ(f.w.cbbPorts.Text(), std::string("COM5"));
}

TEST_CASE("a listing error met through the watch reaches the error box once") {
  WatchFixture f;
  f.SetPorts({"COM1"});
  f.Start();
  os::FakePlatform::RegValue bad;
  bad.name = "Bad";
  bad.type = os::reg::kDword;
  bad.data = std::string("\x01\0\0\0", 4);
  f.os.registry[ports::kSerialCommSubKey].push_back(bad);
  f.Signal();
  f.Signal();
  REQUIRE(f.os.boxes.size() == 1);
  CHECK_EQ(f.os.boxes[0].text, tk::Application::ErrorBoxText("Invalid registry data type: \"Bad\""));
  CHECK(f.w.cbbPorts.Items().empty());
  CHECK(!f.w.btnrun.Enabled());
}

TEST_CASE("a watch without a key or without a handler, or gone, runs nothing") {
  tk::HeadlessApplication app;
  tk::Form form(app, "form");
  int calls = 0;
  {
    tk::KeyWatch watch(form, "watch");
    watch.OnChange = [&](tk::Control*) { ++calls; };
    CHECK_EQ(app.SignalKeyChange(""), 0);  // no key: not registered
    watch.SetSubKey("SOFTWARE\\A\\");
    tk::KeyWatch idle(form, "idle");
    idle.SetSubKey("SOFTWARE\\A\\");
    CHECK_EQ(app.SignalKeyChange("SOFTWARE\\A\\"), 2);
    CHECK_EQ(calls, 1);
    // Moved to another key: the old one no longer reaches it.
    watch.SetSubKey("SOFTWARE\\B\\");
    app.SignalKeyChange("SOFTWARE\\A\\");
    CHECK_EQ(calls, 1);
    app.SignalKeyChange("SOFTWARE\\B\\");
    CHECK_EQ(calls, 2);
  }
  CHECK_EQ(app.SignalKeyChange("SOFTWARE\\B\\"), 0);
  CHECK_EQ(calls, 2);
}
