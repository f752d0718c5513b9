// The program's window as a good Windows citizen: it lays itself out again when moved
// to a monitor of another DPI, screen readers find a name for every control, and its
// manifest says what Windows needs to know.
// <windows.h> without the A/W macros that would rename the services' MessageBox.
#include "platform/win32/windows_api.h"
// After <windows.h>: they need its types.
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "mainwindow/uOstrelUSBLoader.h"
#include "platform/fake/fake_platform.h"
#include "support/testkit.h"
#include "toolkit/win32/form_peer.h"
#include "toolkit/win32/scale.h"
#include "toolkit/win32/tab_order.h"
#include "toolkit/win32/win32_application.h"
#include "win32/win32_helpers.h"

using tk::Rect;
using win32test::PlaceOf;
using win32test::TextOf;

namespace {

struct RealWindow : win32test::RealWindow {
  int Dpi() { return app.FormPeerOf(w)->Dpi(); }

  // What Windows sends when the user drags the window onto a monitor of `dpi`: the
  // new DPI and a suggested frame, scaled from the present one.
  void MoveToDpi(int dpi) {
    HWND form = Win(w);
    RECT frame;
    ::GetWindowRect(form, &frame);
    const int from = Dpi();
    RECT suggested{frame.left, frame.top, frame.left + (frame.right - frame.left) * dpi / from,
                   frame.top + (frame.bottom - frame.top) * dpi / from};
    ::SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  }
};

LONG FontHeightOf(HWND hwnd) {
  LOGFONTW lf{};
  auto font = reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0));
  ::GetObjectW(font, sizeof lf, &lf);
  return lf.lfHeight;
}

bool Near(int actual, double wanted, double slack) { return std::fabs(actual - wanted) <= slack; }

// Wine's combo box keeps its closed height at least what its font needs, and with
// Wine's bitmap MS Sans Serif at 17 pixels that is 34 rather than 32 (Windows takes
// the height it is given). Only there, and only that much, is allowed.
double ComboFontAllowance(const tk::Control& c, double factor) {
  return c.GetKind() == tk::Kind::ComboBox && factor != 1.0 ? 2.0 : 0.0;
}

// Every windowed control whose size the description fixes (auto-sized labels take
// their text's width) sits at `factor` times its place, within `slack` pixels.
void CheckPlaces(RealWindow& f, double factor, double slack) {
  for (tk::Control* c : f.w.AllControls()) {
    HWND hwnd = f.Win(*c);
    if (c == &f.w || !hwnd) continue;
    if (c->GetKind() == tk::Kind::Label && static_cast<tk::Label*>(c)->AutoSize()) {
      const Rect place = PlaceOf(hwnd);
      CHECK_EQ_AT(c->Name(), Near(place.top, c->Bounds().top * factor, slack), true);
      CHECK_EQ_AT(c->Name(), Near(place.height, c->Bounds().height * factor, slack), true);
      continue;
    }
    const Rect place = PlaceOf(hwnd);
    const Rect& b = c->Bounds();
    if (c->GetKind() == tk::Kind::Label && static_cast<tk::Label*>(c)->CentreVertically()) {
      // Its lines sit in the middle of its place: as wide as the place, and within it.
      const bool within = Near(place.left, b.left * factor, slack) &&
                          Near(place.width, b.width * factor, slack) && place.top >= b.top * factor - slack &&
                          place.top + place.height <= (b.top + b.height) * factor + slack && place.height > 0;
      CHECK_EQ_AT(c->Name(), within, true);
      continue;
    }
    const bool placed =
        Near(place.left, b.left * factor, slack) && Near(place.top, b.top * factor, slack) &&
        Near(place.width, b.width * factor, slack) &&
        Near(place.height, std::lround(b.height * factor), slack + ComboFontAllowance(*c, factor));
    CHECK_EQ_AT(c->Name() + " at " + std::to_string(place.left) + "," + std::to_string(place.top) + " " +
                    std::to_string(place.width) + "x" + std::to_string(place.height),
                placed, true);
  }
}

std::string ManifestText() {
  HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  if (!found) return {};
  HGLOBAL loaded = ::LoadResource(nullptr, found);
  const char* bytes = static_cast<const char*>(::LockResource(loaded));
  return bytes ? std::string(bytes, ::SizeofResource(nullptr, found)) : std::string();
}

}  // namespace

TEST_CASE("moved to a 144-DPI monitor the window scales everything by 1.5, and back at 96 exactly") {
  RealWindow f;
  f.w.Show();
  f.MoveToDpi(144);
  RECT client;
  ::GetClientRect(f.Win(f.w), &client);
  CHECK_EQ(client.right, 788L);  // 525 x 1.5, rounded half up
  CHECK_EQ(client.bottom, 420L);
  CheckPlaces(f, 1.5, 1);
  // The bottom panel stays on the bottom edge, inside the 2-pixel border scaled to 3.
  const Rect panel = PlaceOf(f.Win(f.w.pnl3));
  CHECK_EQ(panel.top + panel.height, 420 - 3);
  CHECK_EQ(FontHeightOf(f.Win(f.w.edtCOM)), -17L);
  CHECK_EQ(FontHeightOf(f.Win(f.w.lblNoSerial)), -20L);
  CHECK_EQ(f.Dpi(), 144);
  CHECK_EQ(f.app.Gdi().Glyphs(tk::Glyph::Reload, f.Dpi()).size, 24);
  CHECK_EQ(f.app.Gdi().Glyphs(tk::Glyph::Execute, f.Dpi()).size, 27);
  CHECK_EQ(f.app.Gdi().Glyphs(tk::Glyph::Execute, f.Dpi()).count, 2);
  // A mouse position comes back in the description's pixels.
  CHECK_EQ(f.app.FormPeerOf(f.w)->Unscale(318), 212);

  f.MoveToDpi(96);
  ::GetClientRect(f.Win(f.w), &client);
  CHECK_EQ(client.right, 525L);
  CHECK_EQ(client.bottom, 280L);
  CheckPlaces(f, 1.0, 0);
  CHECK_EQ(FontHeightOf(f.Win(f.w.edtCOM)), -11L);
  CHECK_EQ(f.app.Gdi().Glyphs(tk::Glyph::Reload, f.Dpi()).size, 16);
}

TEST_CASE("glyph buttons carry their hint as their window text; Execute its caption") {
  RealWindow f;
  struct Case {
    tk::Control* button;
    const char* name;
  };
  const std::vector<Case> cases = {{&f.w.btnReload, "Rescan serial ports"},
                                   {&f.w.btnDeviceManager, "Open Windows Device Manager Tab"},
                                   {&f.w.btnExecutable, "Browse to Ostrel executable"},
                                   {&f.w.btnIniFile, "Browse to Ostrel config (INI) file"},
                                   {&f.w.btnrun, "Execute"}};
  for (const Case& c : cases) CHECK_EQ_AT(c.button->Name(), TextOf(f.Win(*c.button)), std::string(c.name));
  // The model's caption stays empty: the hint is a name for screen readers, not drawn.
  CHECK(f.w.btnReload.Caption().empty());
}

TEST_CASE("each edit and combo box comes right after its label in z-order, where screen readers look") {
  RealWindow f;
  struct Case {
    tk::Control* control;
    tk::Control* label;
  };
  const std::vector<Case> cases = {{&f.w.cbbPorts, &f.w.lbl1},
                                   {&f.w.edtExecutable, &f.w.lbl3},
                                   {&f.w.edtINI, &f.w.lbl4},
                                   {&f.w.edtCOM, &f.w.lbl5},
                                   {&f.w.cmbConfig, &f.w.Label1}};
  for (const Case& c : cases) {
    HWND before = ::GetWindow(f.Win(*c.control), GW_HWNDPREV);
    CHECK_EQ_AT(c.control->Name(), TextOf(before), c.label->Caption());
  }
}

TEST_CASE("a label names the nearest edit or combo box to its right on its row, and nothing else") {
  tk::win32::Win32Application app;
  tk::Form form(app, "form");
  tk::Label label(&form, "label");
  label.SetBounds(Rect{10, 10, 50, 14});
  tk::Edit nearEdit(&form, "near");
  nearEdit.SetBounds(Rect{68, 8, 100, 21});
  tk::Edit farEdit(&form, "far");
  farEdit.SetBounds(Rect{200, 8, 100, 21});
  tk::Edit below(&form, "below");
  below.SetBounds(Rect{68, 40, 100, 21});
  tk::BitBtn button(&form, "button");
  button.SetBounds(Rect{62, 8, 28, 28});
  tk::Label distant(&form, "distant");
  distant.SetBounds(Rect{10, 80, 40, 14});
  tk::ComboBox tooFar(&form, "tooFar");
  tooFar.SetBounds(Rect{100, 78, 100, 21});
  const std::vector<tk::Control*>& all = form.Children();

  CHECK(tk::win32::LabelOf(nearEdit, all) == &label);
  CHECK(tk::win32::LabelOf(farEdit, all) == nullptr);  // the label names the nearer edit
  CHECK(tk::win32::LabelOf(below, all) == nullptr);    // another row
  CHECK(tk::win32::LabelOf(button, all) == nullptr);   // a button names itself
  CHECK(tk::win32::LabelOf(tooFar, all) == nullptr);   // 50 pixels off: not its label

  const std::vector<tk::Control*> order = tk::win32::InWindowOrder(all);
  auto at = [&](const tk::Control* c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
  CHECK_EQ(at(&label) + 1, at(&nearEdit));
  CHECK_EQ(order.size(), all.size());
}

TEST_CASE("the manifest: common controls 6, asInvoker, Windows 7 to 11, per-monitor DPI awareness") {
  const std::string manifest = ManifestText();
  REQUIRE(!manifest.empty());
  const std::vector<std::string> wanted = {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                                           "level=\"asInvoker\"",
                                           "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
                                           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
                                           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
                                           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
                                           ">true/pm</dpiAware>",
                                           ">PerMonitorV2, PerMonitor</dpiAwareness>"};
  for (const std::string& w : wanted) CHECK_EQ_AT(w, manifest.find(w) != std::string::npos, true);
}

TESTKIT_MAIN
