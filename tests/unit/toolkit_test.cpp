// The toolkit's contract with the logic: setting a property from code never fires a
// handler, errors stop at the dispatch point with the default box (those raised while
// it is open follow it), timers tick on the virtual clock in order, pending events run
// when processed.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "support/testkit.h"
#include "toolkit/form.h"
#include "toolkit/headless/headless_application.h"

namespace {

// Records each message box the application asks for and answers it with `answer`. `whileOpen` runs
// after the box is recorded, while it counts as open, so a test can raise further errors from
// inside the box's wait.
struct Boxes {
  struct Shown {
    std::string text, caption;
    unsigned flags;
  };
  std::vector<Shown> shown;
  // OK by default, so a test that sets no answer lets the program go on after each box.
  int answer = os::mb::kIdOk;
  // When empty it is skipped. When set, `shown.size()` already includes the box now open.
  std::function<void()> whileOpen;
  // The closure captures `this`, so each call the application makes reads and writes this Boxes'
  // fields.
  tk::MessageBoxFn Fn() {
    return [this](const std::string& t, const std::string& c, unsigned f) {
      shown.push_back({t, c, f});
      if (whileOpen) whileOpen();
      return answer;
    };
  }
};

}  // namespace

TEST_CASE("setting properties from code fires no handler") {
  tk::HeadlessApplication app;
  tk::Form form(app, "f");
  tk::CheckBox chk(&form, "chk");
  tk::ComboBox cmb(&form, "cmb");
  tk::UpDown ud(&form, "ud");
  int fired = 0;
  chk.OnClick = [&](tk::Control*) { ++fired; };
  cmb.OnChange = [&](tk::Control*) { ++fired; };
  ud.OnUpDownClick = [&](tk::Control*, tk::UpDownButton) { ++fired; };
  // The handlers are attached before these setters run, so `fired` stays 0 only if code-driven
  // changes raise no event.
  chk.SetChecked(true);
  cmb.SetItems({"a", "b"});
  cmb.SetItemIndex(1);
  ud.SetPosition(15);
  CHECK_EQ(fired, 0);
  CHECK(chk.Checked());
  CHECK_EQ(cmb.Text(), std::string("b"));
  CHECK_EQ(ud.Position(), 15);  // not held to its range from code

  chk.UserClick();  // the user's click toggles, then fires
  CHECK(!chk.Checked());
  CHECK_EQ(fired, 1);
}

TEST_CASE("combo box ignores out-of-range indexes") {
  tk::HeadlessApplication app;
  tk::Form form(app, "f");
  tk::ComboBox cmb(&form, "cmb");
  cmb.SetItems({"a", "b"});
  cmb.SetItemIndex(1);
  // With two items, -2, 2 and 5 all fall outside 0..1 and are dropped, so the index stays at 1.
  for (int bad : {-2, 2, 5}) {
    cmb.SetItemIndex(bad);
    CHECK_EQ(cmb.ItemIndex(), 1);
  }
  // -1 is taken as "no selection" rather than refused, and it empties the text.
  cmb.SetItemIndex(-1);
  CHECK_EQ(cmb.ItemIndex(), -1);
  CHECK_EQ(cmb.Text(), std::string());
}

TEST_CASE("up-down arrows stay within range and still report the click") {
  tk::HeadlessApplication app;
  tk::Form form(app, "f");
  tk::UpDown ud(&form, "ud");
  ud.SetRange(2, 9);
  ud.SetPosition(8);
  int clicks = 0;
  ud.OnUpDownClick = [&](tk::Control*, tk::UpDownButton) { ++clicks; };
  // From 8 with a maximum of 9, the first Up reaches 9 and the second is held at 9. Both still
  // fire the handler, so `clicks` is 2.
  ud.UserArrow(tk::UpDownButton::Up);
  ud.UserArrow(tk::UpDownButton::Up);
  CHECK_EQ(ud.Position(), 9);
  CHECK_EQ(clicks, 2);
}

TEST_CASE("an error escaping a handler shows the default box; OK goes on, Cancel kills") {
  struct Row {
    const char* message;
    int answer;
    const char* expectedText;
    bool killed;
  };
  // The expected texts show a full stop added to a message that lacks one ("…\"x\"" becomes
  // "…\"x\".") and none added to "Already ends.".
  const Row rows[] = {
      {"Unable to open file \"x\"", os::mb::kIdOk,
       "Unable to open file \"x\".\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress Cancel to "
       "kill the program.",
       false},
      {"Already ends.", os::mb::kIdCancel,
       "Already ends.\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress Cancel to kill the "
       "program.",
       true},
  };
  for (const Row& row : rows) {
    tk::HeadlessApplication app;
    app.SetTitle("Ostrel USB Loader");
    Boxes boxes;
    boxes.answer = row.answer;
    app.SetMessageBox(boxes.Fn());
    tk::Form form(app, "f");
    tk::Panel p(&form, "p");
    // The throw leaves the handler, and UserClick's dispatch catches it and opens the box instead
    // of letting it reach the test.
    p.OnClick = [&](tk::Control*) { throw std::runtime_error(row.message); };
    p.UserClick();
    REQUIRE(boxes.shown.size() == 1u);
    CHECK_EQ_AT(row.message, boxes.shown[0].text, std::string(row.expectedText));
    CHECK_EQ(boxes.shown[0].caption, std::string("Ostrel USB Loader"));
    // OK and Cancel buttons with the error icon; the caption is the application title set above.
    CHECK_EQ(boxes.shown[0].flags, os::mb::kOkCancel | os::mb::kIconError);
    CHECK_EQ_AT(row.message, app.Killed(), row.killed);
  }
}

TEST_CASE("errors raised while the error box is open follow it when it closes: in order, each once") {
  tk::HeadlessApplication app;
  Boxes boxes;
  tk::Form form(app, "f");
  tk::Panel p(&form, "p");
  std::string message;
  p.OnClick = [&](tk::Control*) { throw std::runtime_error(message); };
  // While the first box waits for the user, handlers fail four times (timer ticks in
  // the box's own loop): the open box's fault again, two new ones, one of them twice.
  size_t openWhenRaised = 0;
  // Only the first box raises errors. Boxes shown later return at once, so replaying the queue
  // does not start another round.
  boxes.whileOpen = [&] {
    if (boxes.shown.size() > 1) return;
    for (const char* next : {"first", "second", "third", "second"}) {
      message = next;
      p.UserClick();
    }
    // Taken after the four raises. A value of 1 means none of them opened a box over the one still
    // waiting.
    openWhenRaised = boxes.shown.size();
  };
  app.SetMessageBox(boxes.Fn());
  message = "first";
  p.UserClick();
  CHECK_EQ(openWhenRaised, size_t{1});  // none stacked over the open box
  std::string texts;
  // Each text is cut at its first full stop, leaving the bare message. The repeated "second" shows
  // once, while the repeat of the open box's "first" still shows after it.
  for (const auto& box : boxes.shown) texts += box.text.substr(0, box.text.find('.')) + ";";
  CHECK_EQ(texts, std::string("first;first;second;third;"));

  // Nothing is left waiting: the next error is shown by itself.
  message = "fourth";
  // The queue was emptied by the replay, so this error alone adds the fifth box.
  p.UserClick();
  CHECK_EQ(boxes.shown.size(), size_t{5});
}

TEST_CASE("Cancel on the error box ends the program; errors waiting behind it are not shown") {
  tk::HeadlessApplication app;
  Boxes boxes;
  boxes.answer = os::mb::kIdCancel;
  tk::Form form(app, "f");
  tk::Panel p(&form, "p");
  p.OnClick = [&](tk::Control*) { throw std::runtime_error("boom"); };
  tk::Panel q(&form, "q");
  q.OnClick = [&](tk::Control*) { throw std::runtime_error("waiting"); };
  // Raises q's error only while p's box is the single one open, so that it waits behind a box
  // answered with Cancel.
  boxes.whileOpen = [&] {
    if (boxes.shown.size() == 1) q.UserClick();
  };
  app.SetMessageBox(boxes.Fn());
  p.UserClick();
  CHECK(app.Killed());
  // The kill drops the waiting "waiting" error, so only p's box was shown.
  CHECK_EQ(boxes.shown.size(), size_t{1});
}

TEST_CASE("timers tick on the virtual clock in order, re-enabling restarts the interval") {
  tk::HeadlessApplication app;
  tk::Form form(app, "f");
  // 350 ms and starting disabled; `slow` ticks every 1000 ms and starts enabled.
  tk::Timer fast(form, "fast", 350, false);
  tk::Timer slow(form, "slow", 1000, true);
  app.CreateForm(form);
  std::vector<std::string> log;
  fast.OnTimer = [&](tk::Control*) { log.push_back("f" + std::to_string(app.Now())); };
  slow.OnTimer = [&](tk::Control*) { log.push_back("s" + std::to_string(app.Now())); };
  app.Advance(999);
  CHECK(log.empty());
  // The clock reaches 1000, and `slow`'s tick there is logged as "s1000".
  app.Advance(1);
  // Enabling at 1000 starts the interval from now, so `fast` ticks at 1350, 1700, 2050 and 2400.
  // These interleave with `slow`'s 2000 in time order.
  fast.SetEnabled(true);
  app.Advance(1400);
  const std::vector<std::string> want = {"s1000", "f1350", "f1700", "s2000", "f2050", "f2400"};
  CHECK(log == want);
  fast.SetEnabled(false);
  log.clear();
  // The clock runs from 2400 to 7400, where only `slow` remains, at each whole thousand from 3000
  // to 7000.
  app.Advance(5000);
  const std::vector<std::string> after = {"s3000", "s4000", "s5000", "s6000", "s7000"};
  CHECK(log == after);
}

TEST_CASE("pending events run when processed, events they queue wait for the next call") {
  tk::HeadlessApplication app;
  std::vector<int> ran;
  app.Post([&] {
    ran.push_back(1);
    // Posted while the queue is being drained, so it waits for the next ProcessMessages, and the
    // first call runs only 1 and 2.
    app.Post([&] { ran.push_back(3); });
  });
  app.Post([&] { ran.push_back(2); });
  app.ProcessMessages();
  CHECK_EQ(ran.size(), 2u);
  app.ProcessMessages();
  CHECK_EQ(ran.size(), 3u);
}

namespace {

// Each message the misuse handler receives, in order; the property test checks its size and its
// first entry.
std::vector<std::string> g_refused;

void RecordRefusal(const std::string& what) { g_refused.push_back(what); }

// Puts the recording misuse handler in place for one test, and the previous one back.
struct RecordingRefusals {
  // The member initializer installs the recorder and keeps the handler it replaced, before the
  // constructor body empties the log.
  tk::MisuseHandler previous = tk::SetMisuseHandler(&RecordRefusal);
  RecordingRefusals() { g_refused.clear(); }
  ~RecordingRefusals() { tk::SetMisuseHandler(previous); }
  // Copying is deleted so the previous handler is put back by exactly one destructor.
  RecordingRefusals(const RecordingRefusals&) = delete;
  RecordingRefusals& operator=(const RecordingRefusals&) = delete;
};

// The controls are members built after the Form base with it as parent, so each test form has one
// of each kind.
struct PropertyForm : tk::Form {
  tk::Label label{this, "label"};
  tk::Edit edit{this, "edit"};
  tk::ComboBox combo{this, "combo"};
  tk::BitBtn button{this, "button"};
  tk::UpDown upDown{this, "upDown"};
  tk::Panel panel{this, "panel"};
  explicit PropertyForm(tk::Application& app) : tk::Form(app, "form") {}
};

}  // namespace

TEST_CASE(
    "after the windows are made a creation-only property is refused and keeps its value; the others take") {
  struct Row {
    const char* property;
    bool creationOnly;
    std::function<void(PropertyForm&)> set;
    std::function<bool(const PropertyForm&)> changed;
  };
  const std::vector<Row> rows = {
      {"TabStop", true, [](PropertyForm& f) { f.edit.SetTabStop(false, 4); },
       [](const PropertyForm& f) { return !f.edit.TabStop() || f.edit.TabOrder() == 4; }},
      {"ShowItemDetails", true, [](PropertyForm& f) { f.combo.SetShowItemDetails(true); },
       [](const PropertyForm& f) { return f.combo.ShowItemDetails(); }},
      {"AutoSize", false, [](PropertyForm& f) { f.label.SetAutoSize(false); },
       [](const PropertyForm& f) { return !f.label.AutoSize(); }},
      {"CentreVertically", false, [](PropertyForm& f) { f.label.SetCentreVertically(true); },
       [](const PropertyForm& f) { return f.label.CentreVertically(); }},
      {"Alignment", false, [](PropertyForm& f) { f.label.SetAlignment(tk::Alignment::Right); },
       [](const PropertyForm& f) { return f.label.GetAlignment() == tk::Alignment::Right; }},
      {"ReadOnly", false, [](PropertyForm& f) { f.edit.SetReadOnly(false); },
       [](const PropertyForm& f) { return !f.edit.ReadOnly(); }},
      {"ItemHeight", false, [](PropertyForm& f) { f.combo.SetItemHeight(20); },
       [](const PropertyForm& f) { return f.combo.ItemHeight() == 20; }},
      {"GlyphImage", false, [](PropertyForm& f) { f.button.SetGlyphImage(tk::Glyph::Gear); },
       [](const PropertyForm& f) { return f.button.GlyphImage() == tk::Glyph::Gear; }},
      {"Range", false, [](PropertyForm& f) { f.upDown.SetRange(2, 9); },
       [](const PropertyForm& f) { return f.upDown.Min() == 2 && f.upDown.Max() == 9; }},
      {"Border", false, [](PropertyForm& f) { f.panel.SetBorder(tk::BorderStyle::Single); },
       [](const PropertyForm& f) { return f.panel.Border() == tk::BorderStyle::Single; }},
  };
  // Held for the whole loop, so every row's refusals go to `g_refused`, which is emptied at the
  // end of each row.
  RecordingRefusals refusals;
  for (const Row& r : rows) {
    // Before the windows are made every property takes, the creation-only ones too.
    tk::HeadlessApplication before;
    PropertyForm early(before);
    r.set(early);
    CHECK_EQ_AT(r.property, r.changed(early), true);
    CHECK_EQ_AT(r.property, g_refused.size(), size_t{0});

    tk::HeadlessApplication after;
    PropertyForm late(after);
    // CreateForm makes the windows. From here on the creation-only setters are refused and the
    // others still apply.
    after.CreateForm(late);
    r.set(late);
    CHECK_EQ_AT(r.property, r.changed(late), !r.creationOnly);
    CHECK_EQ_AT(r.property, g_refused.size(), size_t{r.creationOnly ? 1u : 0u});
    // A refusal message begins with the property's name.
    if (!g_refused.empty()) CHECK_EQ_AT(r.property, g_refused[0].find(r.property) == 0, true);
    g_refused.clear();
  }
}

TEST_CASE("a bottom-aligned panel is placed at once when aligned and when the border changes") {
  tk::HeadlessApplication app;
  tk::Form form(app, "f");
  form.SetClientSize(300, 200);
  tk::Panel p(&form, "p");
  p.SetBounds({7, 7, 10, 50});
  p.SetAlign(tk::Align::Bottom);
  // With a client area of 300x200 and a height of 50, bottom alignment ignores the set left, top
  // and width: x 0, y 200-50=150, width 300.
  CHECK(p.Bounds() == (tk::Rect{0, 150, 300, 50}));
  form.SetBorderWidth(3);
  // A border of 3 insets the panel at once: x 3, y 200-3-50=147, width 300-2*3=294.
  CHECK(p.Bounds() == (tk::Rect{3, 147, 294, 50}));
}

TEST_CASE("bottom-aligned panel follows the client height inside the border") {
  tk::HeadlessApplication app;
  tk::Form form(app, "f");
  form.SetBorderWidth(2);
  tk::Panel p(&form, "p");
  p.SetBounds({0, 0, 10, 66});
  p.SetAlign(tk::Align::Bottom);
  form.SetClientSize(525, 535);
  // Border 2, client area 525x535: y 535-2-66=467, width 525-4=521, with the height of 66 kept.
  CHECK(p.Bounds() == (tk::Rect{2, 467, 521, 66}));
  form.SetClientHeight(280);
  // Only the height changes, to 280, so y becomes 280-2-66=212.
  CHECK(p.Bounds() == (tk::Rect{2, 212, 521, 66}));
}

TEST_CASE("shortcuts run their action; one without a handler is taken and does nothing") {
  tk::HeadlessApplication app;
  tk::Form form(app, "f");
  tk::ActionList list("l");
  tk::Action scan(list, "scan", {tk::keys::kF5, false});
  tk::Action browse(list, "browse", {tk::keys::kF3, false});
  form.AddActionList(list);
  int scans = 0;
  scan.OnExecute = [&](tk::Control*) { ++scans; };
  CHECK(form.UserShortcut({tk::keys::kF5, false}));
  // F3's action has no OnExecute, yet the key still counts as handled.
  CHECK(form.UserShortcut({tk::keys::kF3, false}));
  // The same key with the flag set matches no action and is not taken, so `scans` stays 1.
  CHECK(!form.UserShortcut({tk::keys::kF5, true}));
  CHECK_EQ(scans, 1);
}

TEST_CASE("focus needs a visible, enabled control of a focusable kind") {
  tk::HeadlessApplication app;
  tk::Form form(app, "f");
  // The form is shown first, so the combo inside the panel is visible and can take focus.
  form.Show();
  tk::Panel pnl(&form, "pnl");
  tk::ComboBox cmb(&pnl, "cmb");
  tk::Label lbl(&form, "lbl");
  cmb.SetFocus();
  CHECK(cmb.Focused());
  CHECK(!lbl.CanFocus());
  // Disabling the parent panel removes focusability from its child, so SetFocus on it now throws.
  pnl.SetEnabled(false);
  CHECK(!cmb.CanFocus());
  CHECK_THROWS_WITH(cmb.SetFocus(), "Cannot focus a disabled or invisible window");
}
