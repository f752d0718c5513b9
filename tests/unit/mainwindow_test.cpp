// The window as a whole: its frame after start-up, keyboard order, the credit line's
// hover effect, what every activation resets, and the version text.
#include <algorithm>
#include <string>
#include <vector>

#include "support/testkit.h"
#include "support/window_fixture.h"

// Both the panel's left offset and the gap below it are two pixels: 212 + 66 = 278 leaves 2 below
// the 280-high client area, and 2 + 521 + 2 = 525 across.
TEST_CASE("after start-up the window is 280 high with the bottom panel on its bottom edge") {
  WindowFixture f;
  f.Start();
  CHECK_EQ(f.w.ClientWidth(), 525);
  CHECK_EQ(f.w.ClientHeight(), 280);
  CHECK(f.w.pnl3.Bounds() == (tk::Rect{2, 212, 521, 66}));
  CHECK(f.w.Visible());
  CHECK_EQ(f.w.Caption(), std::string("Ostrel USB Loader v 0.9"));
  // The help memo and the picture lie below the visible area and stay hidden.
  CHECK(!f.w.memoHelp.Visible());
  CHECK(!f.w.img1.Visible());
  CHECK(f.w.memoHelp.Bounds().top >= f.w.ClientHeight());
  CHECK(f.w.img1.Bounds().top >= f.w.ClientHeight());
}

TEST_CASE("keyboard order: ports, three edits, Execute, auto-execute, configuration") {
  WindowFixture f;
  std::vector<tk::Control*> stops;
  // Only controls with TabStop set are gathered, so a control that Tab skips is not part of the
  // expected order.
  for (tk::Control* c : f.w.AllControls()) {
    if (c->TabStop()) stops.push_back(c);
  }
  // stable_sort keeps the AllControls order among equal TabOrder values, so a tie always yields
  // the same names to compare.
  std::stable_sort(stops.begin(), stops.end(),
                   [](tk::Control* a, tk::Control* b) { return a->TabOrder() < b->TabOrder(); });
  std::vector<std::string> names;
  names.reserve(stops.size());
  for (tk::Control* c : stops) names.push_back(c->Name());
  const std::vector<std::string> want = {"cbbPorts", "edtExecutable",  "edtINI",   "edtCOM",
                                         "btnrun",   "chkAutoExucute", "cmbConfig"};
  CHECK(names == want);
}

TEST_CASE("the credit line turns bold and blue over itself and back only over bare areas") {
  WindowFixture f;
  f.Start();
  tk::Panel& pnl1 = f.w.pnl1;
  // The hover look needs both bold and blue, the normal look neither bold nor any colour but the
  // window text, so a half-applied change fails both checks.
  auto hovered = [&] {
    return (pnl1.GetFont().style & tk::kBold) && pnl1.GetFont().colour == tk::colours::kBlue;
  };
  auto normal = [&] {
    return !(pnl1.GetFont().style & tk::kBold) && pnl1.GetFont().colour == tk::colours::kWindowText;
  };
  CHECK(normal());
  // An italic bit set elsewhere survives both looks: only bold is added and removed.
  pnl1.SetFontStyle(tk::kItalic);
  pnl1.UserMouseMove(3, 3);
  CHECK(hovered());
  CHECK(pnl1.GetFont().style & tk::kItalic);
  CHECK(pnl1.GetCursor() == tk::Cursor::HandPoint);

  // Movement over other controls changes nothing.
  for (tk::Control* other :
       std::vector<tk::Control*>{&f.w.pnl2, &f.w.btnrun, &f.w.lbl1, &f.w.chkAutoExucute}) {
    // Each move is at (1,1) inside that other control; hovered() must still hold afterwards,
    // because only the bottom panel and the window itself reset the look.
    other->UserMouseMove(1, 1);
    CHECK_EQ_AT(other->Name(), hovered(), true);
  }

  struct Reset {
    const char* where;
    tk::Control* target;
  };
  for (Reset r : {Reset{"bottom panel", &f.w.pnl3}, Reset{"window", &f.w}}) {
    pnl1.UserMouseMove(3, 3);
    // The window cursor is set to the hand before each reset, so the Default check below proves
    // the reset changed it back.
    f.w.SetCursor(tk::Cursor::HandPoint);
    r.target->UserMouseMove(5, 5);
    CHECK_EQ_AT(r.where, normal(), true);
    // Masking with kItalic gives either 0 or the kItalic bit, so the result is compared to that
    // bit as unsigned.
    CHECK_EQ_AT(r.where, pnl1.GetFont().style & tk::kItalic, static_cast<unsigned>(tk::kItalic));
    CHECK_EQ_AT(r.where, f.w.GetCursor() == tk::Cursor::Default, true);
    // The hand stays on the credit line itself once set.
    CHECK_EQ_AT(r.where, pnl1.GetCursor() == tk::Cursor::HandPoint, true);
  }
}

TEST_CASE("every activation moves the hint to the top line and resets the credit line") {
  WindowFixture f;
  f.Create();
  // Before Run the hint sits at its designed place (138,165); the first activation moves it to
  // (154,13), the top line.
  CHECK(f.w.lblManyPorts.Bounds() == (tk::Rect{138, 165, 266, 14}));
  f.app.Run(f.w);
  CHECK(f.w.lblManyPorts.Bounds() == (tk::Rect{154, 13, 266, 14}));

  f.w.pnl1.UserMouseMove(1, 1);
  f.w.SetCursor(tk::Cursor::HandPoint);
  // The hover look and hand cursor are set again after the first activation, so these checks show
  // that a later activation also undoes them.
  f.w.UserActivate();  // the user switched away and back
  CHECK(!(f.w.pnl1.GetFont().style & tk::kBold));
  CHECK(f.w.pnl1.GetFont().colour == tk::colours::kWindowText);
  CHECK(f.w.GetCursor() == tk::Cursor::Default);
}

TEST_CASE("the version text joins the four numbers without leading zeros") {
  struct Row {
    std::uint16_t v[4];
    bool readable;
    const char* want;
  };
  // Rows with 65535 test the largest 16-bit values; the last row's numbers are ignored because
  // versionReadable is false, which must give all zeros.
  const Row rows[] = {
      {{0, 9, 0, 0}, true, "0.9.0.0"},
      {{1, 10, 200, 3000}, true, "1.10.200.3000"},
      {{65535, 0, 7, 65535}, true, "65535.0.7.65535"},
      {{1, 2, 3, 4}, false, "0.0.0.0"},  // no readable resource
  };
  for (const Row& r : rows) {
    WindowFixture f;
    // Neither Create nor Start is called: GetVersionString is asked directly, after the fake's
    // four numbers are set.
    std::copy(std::begin(r.v), std::end(r.v), f.os.version);
    f.os.versionReadable = r.readable;
    CHECK_EQ_AT(r.want, Access::GetVersionString(f.w), std::string(r.want));
  }
}

TEST_CASE("the start-up stores the running version") {
  WindowFixture f;
  f.os.version[0] = 1;
  f.os.version[1] = 10;
  f.os.version[2] = 200;
  f.os.version[3] = 3000;
  // Create alone is enough; Run is not needed for the version to be stored.
  f.Create();
  CHECK_EQ(Access::ProgramVersion(f.w), std::string("1.10.200.3000"));
}

TEST_CASE("F3 and F4 do nothing of the program's own; F1, F5 and Ctrl+F12 are bound") {
  WindowFixture f;
  f.Start();
  for (int key : {tk::keys::kF3, tk::keys::kF4}) {
    // F3 and F4 must exist in the action list but have no OnExecute, so pressing them opens
    // nothing.
    tk::Action* a = f.w.actlst1.FindByShortcut({key, false});
    REQUIRE(a != nullptr);
    CHECK(!a->OnExecute);
  }
  CHECK(f.w.actlst1.FindByShortcut({tk::keys::kF1, false}) == &f.w.actHelp);
  CHECK(f.w.actlst1.FindByShortcut({tk::keys::kF5, false}) == &f.w.actEnumerate);
  CHECK(f.w.actlst1.FindByShortcut({tk::keys::kF12, true}) == &f.w.actOpenConfigDir);
  // Without the true flag F12 matches no action; only the flagged pair is bound.
  CHECK(f.w.actlst1.FindByShortcut({tk::keys::kF12, false}) == nullptr);
  // Comparing with the size before the keys, not clearing the log, leaves any start-up shell calls
  // out of the count.
  const size_t before = f.os.shellLog.size();
  f.w.UserShortcut({tk::keys::kF3, false});
  f.w.UserShortcut({tk::keys::kF4, false});
  CHECK_EQ(f.os.shellLog.size(), before);
  CHECK_EQ(f.app.OpenDialogCount, 0);
}

TEST_CASE("the timers: intervals and start states") {
  WindowFixture f;
  f.Create();
  // After Create the auto-scan timer runs every 2500 ms, while the one-second timer and both
  // device-change timers start off.
  CHECK_EQ(f.w.tmrNoSerial.Interval(), 350);
  CHECK_EQ(f.w.tmrAutoScan.Interval(), 2500);
  CHECK(f.w.tmrAutoScan.Enabled());
  CHECK_EQ(f.w.tmr1sec.Interval(), 1000);
  CHECK(!f.w.tmr1sec.Enabled());
  CHECK_EQ(f.w.tmrDeviceChange.Interval(), 250);
  CHECK_EQ(f.w.tmrDeviceChangeLatest.Interval(), 1000);
  CHECK(!f.w.tmrDeviceChange.Enabled());
  CHECK(!f.w.tmrDeviceChangeLatest.Enabled());
}
