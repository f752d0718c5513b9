// The window description: every control with its place, size, text, font and settings,
// the action list and the timers, and which handler each event goes to.
#include <string>

#include "mainwindow/credit.h"
#include "mainwindow/uOstrelUSBLoader.h"
#include "platform/text_lines.h"
#include "resources/embedded.h"

namespace {

// A bold font of the given height with tk::Font's other defaults; callers that want a colour set
// it on the copy they get back.
tk::Font Bold(int height = 11) {
  tk::Font f;
  f.height = height;
  f.style = tk::kBold;
  return f;
}

// The window's own method as an event's handler. One type for each kind of event, where
// a lambda for each would be a type of its own, each with its own copy of the glue that
// std::function needs: a few kilobytes of the exe.
template <typename... Args>
struct Method {
  // Only the pointer is kept: the handlers are stored in the window's own controls, timers and
  // actions, which end with it.
  TfrmOstrelLoader* window;
  // Args come from the handler's signature, so each event kind's parameter list gives one Method
  // type shared by every handler of that kind.
  void (TfrmOstrelLoader::*handler)(Args...);
  // Forwards the event's arguments as the handler declares them.
  void operator()(Args... args) const { (window->*handler)(args...); }
};

// Deduces Args from the member pointer, so each hookup names only the window and the handler,
// never the event's parameter types.
template <typename... Args>
Method<Args...> Call(TfrmOstrelLoader* window, void (TfrmOstrelLoader::*handler)(Args...)) {
  return {window, handler};
}

}  // namespace

// Controls built with &pnl3 sit in the bottom panel and are placed in its coordinates; the rest
// are placed in the window's.
TfrmOstrelLoader::TfrmOstrelLoader(tk::Application& app, os::Platform& platform)
    : tk::Form(app, "frmOstrelLoader"),
      lbl2(this, "lbl2"),
      lblCount(this, "lblCount"),
      lblNoSerial(this, "lblNoSerial"),
      lblManyPorts(this, "lblManyPorts"),
      lbl1(this, "lbl1"),
      cbbPorts(this, "cbbPorts"),
      btnReload(this, "btnReload"),
      lbl6(this, "lbl6"),
      btnDeviceManager(this, "btnDeviceManager"),
      lbl3(this, "lbl3"),
      edtExecutable(this, "edtExecutable"),
      btnExecutable(this, "btnExecutable"),
      lbl4(this, "lbl4"),
      edtINI(this, "edtINI"),
      btnIniFile(this, "btnIniFile"),
      lbl5(this, "lbl5"),
      edtCOM(this, "edtCOM"),
      Label1(this, "Label1"),
      cmbConfig(this, "cmbConfig"),
      pnl3(this, "pnl3"),
      chkAutoExucute(&pnl3, "chkAutoExucute"),
      lblAutoExecuteTimeOut(&pnl3, "lblAutoExecuteTimeOut"),
      UpDown1(&pnl3, "UpDown1"),
      btnrun(&pnl3, "btnrun"),
      pnl2(&pnl3, "pnl2"),
      pnl1(&pnl3, "pnl1"),
      lblPortDevice(&pnl3, "lblPortDevice"),
      lblConverterProblem(this, "lblConverterProblem"),
      memoHelp(this, "memoHelp"),
      img1(this, "img1"),
      btOpenConfigDir(this, "btOpenConfigDir"),
      actlst1("actlst1"),
      actEnumerate(actlst1, "actEnumerate", {tk::keys::kF5, false}),
      actHelp(actlst1, "actHelp", {tk::keys::kF1, false}),
      actMail(actlst1, "actMail"),
      actOpenConfigDir(actlst1, "actOpenConfigDir", {tk::keys::kF12, true}),
      actExecute(actlst1, "actExecute"),
      actExit(actlst1, "actExit"),
      actBrowsExecutable(actlst1, "actBrowsExecutable", {tk::keys::kF3, false}),
      actBrowseINIFile(actlst1, "actBrowseINIFile", {tk::keys::kF4, false}),
      tmrNoSerial(*this, "tmrNoSerial", 350, false),
      tmrAutoScan(*this, "tmrAutoScan", 2500, true),
      tmr1sec(*this, "tmr1sec", 1000, false),
      tmrDeviceChange(*this, "tmrDeviceChange", 250, false),
      tmrDeviceChangeLatest(*this, "tmrDeviceChangeLatest", 1000, false),
      FPlatform(platform) {
  using tk::Alignment;
  using tk::Rect;

  SetCaption("Ostrel USB Loader v 0.9");
  SetBorderWidth(2);
  // The height 535 reappears below in the tops of pnl3 and lblConverterProblem; FormCreate later
  // sets the height to kShownClientHeight.
  SetClientSize(525, 535);
  AddActionList(actlst1);

  lbl2.SetBounds(Rect{22, 13, 109, 14});
  lbl2.SetAlignment(Alignment::Right);
  lbl2.SetCaption("Number of Serial Ports:");

  lblCount.SetBounds(Rect{140, 13, 9, 14});
  lblCount.SetCaption("0");
  lblCount.SetFont(Bold());

  // With autosize off the width 321 holds, so the right-aligned warning ends at 195 + 321 = 516,
  // just inside the 525-wide client area.
  lblNoSerial.SetBounds(Rect{195, 13, 321, 20});
  lblNoSerial.SetAutoSize(false);
  lblNoSerial.SetAlignment(Alignment::Right);
  lblNoSerial.SetCaption("No serial ports detected!!!");
  tk::Font warning = Bold(13);
  warning.colour = tk::colours::kRed;
  lblNoSerial.SetFont(warning);
  lblNoSerial.Hide();

  // This place is only the first one: FormActivate moves the hint to top 13, left 154 on every
  // activation.
  lblManyPorts.SetBounds(Rect{138, 165, 266, 14});
  lblManyPorts.SetCaption("ports detected... Please select one and press \"Execute\"");
  lblManyPorts.Hide();

  lbl1.SetBounds(Rect{58, 43, 73, 14});
  lbl1.SetAlignment(Alignment::Right);
  lbl1.SetCaption("Available ports:");

  cbbPorts.SetBounds(Rect{140, 41, 105, 21});
  // Tab order: ports 0, executable 1, INI file 2, port line prefix 3, Execute 4, auto-execute 5,
  // configuration 6.
  cbbPorts.SetTabStop(true, 0);
  cbbPorts.SetShowItemDetails(true);
  cbbPorts.OnChange = Call(this, &TfrmOstrelLoader::cbbPortsChange);

  btnReload.SetBounds(Rect{248, 37, 28, 28});
  btnReload.SetGlyphImage(tk::Glyph::Reload);
  btnReload.SetHint("Rescan serial ports");
  btnReload.OnClick = Call(this, &TfrmOstrelLoader::btnReloadClick);

  lbl6.SetBounds(Rect{374, 43, 109, 14});
  lbl6.SetCaption("Open Device Manager");

  btnDeviceManager.SetBounds(Rect{488, 37, 28, 28});
  btnDeviceManager.SetGlyphImage(tk::Glyph::Gear);
  btnDeviceManager.SetHint("Open Windows Device Manager Tab");
  btnDeviceManager.OnClick = Call(this, &TfrmOstrelLoader::btnDeviceManagerClick);

  lbl3.SetBounds(Rect{39, 78, 92, 14});
  lbl3.SetAlignment(Alignment::Right);
  lbl3.SetCaption("Ostrel executable:");

  edtExecutable.SetBounds(Rect{139, 75, 345, 21});
  // The default paths stand until FormCreate's LoadSettings replaces them from the settings file.
  edtExecutable.SetText("C:\\Program Files\\Velcor\\Ostrel\\ostrel.exe");
  edtExecutable.SetTabStop(true, 1);

  btnExecutable.SetBounds(Rect{488, 71, 28, 28});
  btnExecutable.SetGlyphImage(tk::Glyph::Star);
  btnExecutable.SetHint("Browse to Ostrel executable");
  btnExecutable.OnClick = Call(this, &TfrmOstrelLoader::btnExecutableClick);

  lbl4.SetBounds(Rect{27, 112, 104, 14});
  lbl4.SetAlignment(Alignment::Right);
  lbl4.SetCaption("Ostrel config (ini) file:");

  edtINI.SetBounds(Rect{139, 108, 345, 21});
  edtINI.SetText("C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini");
  edtINI.SetTabStop(true, 2);

  btnIniFile.SetBounds(Rect{488, 104, 28, 28});
  btnIniFile.SetGlyphImage(tk::Glyph::Page);
  btnIniFile.SetHint("Browse to Ostrel config (INI) file");
  btnIniFile.OnClick = Call(this, &TfrmOstrelLoader::btnIniFileClick);

  lbl5.SetBounds(Rect{34, 146, 97, 14});
  lbl5.SetAlignment(Alignment::Right);
  lbl5.SetCaption("Port declaration line:");

  edtCOM.SetBounds(Rect{139, 143, 342, 21});
  // The prefix RewritePortText searches for: with port COM12 a line holding it becomes
  // "ser_port=COM12", the prefix plus PortSuffix's "12".
  edtCOM.SetText("ser_port=COM");
  edtCOM.SetTabStop(true, 3);

  Label1.SetBounds(Rect{65, 183, 66, 14});
  Label1.SetAlignment(Alignment::Right);
  Label1.SetCaption("Configuration:");

  cmbConfig.SetBounds(Rect{140, 179, 341, 21});
  // Item 0 is the entry StartCommandFor opens with no parameters; the default index 1 passes
  // "Standard" quoted.
  cmbConfig.SetItems({"None - Display Ostrel Configuration selection window", "Standard"});
  cmbConfig.SetItemIndex(1);
  cmbConfig.SetTabStop(true, 6);
  // Each change of configuration is saved at once.
  cmbConfig.OnChange = Call(this, &TfrmOstrelLoader::cmbConfigChange);

  // Top 535 - 2 - 66 = 467 and width 521 = 525 - 2 × 2 leave the border width clear; bottom
  // alignment keeps the panel at the foot as the height changes.
  pnl3.SetBounds(Rect{2, 535 - 2 - 66, 521, 66});
  pnl3.SetAlign(tk::Align::Bottom);
  pnl3.SetBevelOuter(tk::Bevel::None);
  pnl3.SetBorder(tk::BorderStyle::None);
  pnl3.OnMouseMove = Call(this, &TfrmOstrelLoader::pnl3MouseMove);

  chkAutoExucute.SetBounds(Rect{138, 14, 133, 17});
  chkAutoExucute.SetCaption("Auto-execute (seconds):");
  chkAutoExucute.SetTabStop(true, 5);
  chkAutoExucute.OnClick = Call(this, &TfrmOstrelLoader::chkAutoExucuteClick);

  // Starts at "5", the same value as UpDown1's position.
  lblAutoExecuteTimeOut.SetBounds(Rect{276, 10, 20, 23});
  lblAutoExecuteTimeOut.SetCaption("5");
  lblAutoExecuteTimeOut.SetBevelOuter(tk::Bevel::Lowered);
  lblAutoExecuteTimeOut.SetColour(tk::colours::kWhite);
  tk::Font display = Bold(19);
  display.colour = tk::colours::kBlack;
  lblAutoExecuteTimeOut.SetFont(display);

  UpDown1.SetBounds(Rect{298, 9, 17, 25});
  // Range 2 to 9 without wrap, so the count never leaves one digit in the 20-wide label.
  UpDown1.SetRange(2, 9);
  UpDown1.Increment = 1;
  UpDown1.Wrap = false;
  UpDown1.SetPosition(5);
  UpDown1.OnUpDownClick = Call(this, &TfrmOstrelLoader::UpDown1Click);

  btnrun.SetBounds(Rect{326, 4, 188, 33});
  btnrun.SetCaption("Execute");
  btnrun.SetFont(Bold());
  btnrun.SetGlyphImage(tk::Glyph::Execute);
  btnrun.SetTabStop(true, 4);
  // The button calls btnrunClick directly; actExecute's own handler does nothing.
  btnrun.OnClick = Call(this, &TfrmOstrelLoader::btnrunClick);

  // Top 44 plus height 22 ends at 66, pnl3's height, so this panel and pnl1 form its bottom strip.
  pnl2.SetBounds(Rect{0, 44, 113, 22});
  pnl2.SetBevelOuter(tk::Bevel::None);
  pnl2.SetBorder(tk::BorderStyle::Single);
  pnl2.SetCaption("Press F1 for Help");
  // A click here runs the same handler as F1.
  pnl2.OnClick = Call(this, &TfrmOstrelLoader::actHelpExecute);

  // Left 117 plus width 404 is 521, pnl3's width, so the credit line fills the strip to its right
  // edge.
  pnl1.SetBounds(Rect{117, 44, 404, 22});
  pnl1.SetBevelOuter(tk::Bevel::None);
  pnl1.SetBorder(tk::BorderStyle::Single);
  pnl1.SetCaption(credit::kCreditLine);
  pnl1.SetHint("Send email to the programmer");
  pnl1.OnClick = Call(this, &TfrmOstrelLoader::actMailExecute);
  // Only pnl1 turns the credit line bold and blue; the moves over pnl3 and the bare window call
  // ResetCreditLine.
  pnl1.OnMouseMove = Call(this, &TfrmOstrelLoader::pnl1MouseMove);

  // Autosize off with vertical centring keeps a 40-high box left of the checkbox, whatever the
  // text's length.
  lblPortDevice.SetBounds(Rect{4, 2, 125, 40});
  lblPortDevice.SetAutoSize(false);
  lblPortDevice.SetCentreVertically(true);
  lblPortDevice.SetAlignment(Alignment::Right);

  // Below pnl3, so that no control moves when it shows: the window grows instead.
  // Dark red on the face colour reads at 7:1; plain, since it may take four lines.
  lblConverterProblem.SetBounds(Rect{2, 535 - 2 - 34, 521, 34});
  lblConverterProblem.SetAlign(tk::Align::Bottom);
  // Autosize off keeps the band 521 wide and 34 high, so a long problem text wraps inside it.
  lblConverterProblem.SetAutoSize(false);
  lblConverterProblem.SetCentreVertically(true);
  tk::Font problem;
  problem.colour = tk::Colour::Rgb(176, 0, 0);
  lblConverterProblem.SetFont(problem);
  lblConverterProblem.Hide();

  memoHelp.SetBounds(Rect{2, 336, 153, 129});
  memoHelp.WordWrap = false;
  // Hidden: the memo only stores the built-in help page split into lines; actHelpExecute joins
  // them again with CR LF when it exports the page.
  memoHelp.Lines = text::SplitLines(resources::HelpPage());
  memoHelp.Hide();

  img1.SetBounds(Rect{168, 344, 73, 32});
  // Hidden store of the header picture's bytes, which actHelpExecute writes out unchanged as
  // h.jpg.
  img1.PictureData = resources::HeaderJpeg();
  img1.Hide();

  // Hidden; the configuration folder opens through actOpenConfigDir's F12 shortcut.
  btOpenConfigDir.Hide();

  actEnumerate.OnExecute = Call(this, &TfrmOstrelLoader::actEnumerateExecute);
  actHelp.OnExecute = Call(this, &TfrmOstrelLoader::actHelpExecute);
  actMail.OnExecute = Call(this, &TfrmOstrelLoader::actMailExecute);
  actOpenConfigDir.OnExecute = Call(this, &TfrmOstrelLoader::actOpenConfigDirExecute);
  // The empty actExecuteExecute, so that the action has a handler while the button does the work.
  actExecute.OnExecute = Call(this, &TfrmOstrelLoader::actExecuteExecute);

  // The handlers are set here, before WatchPorts and before the form's events are hooked up.
  tmrNoSerial.OnTimer = Call(this, &TfrmOstrelLoader::tmrNoSerialTimer);
  tmrAutoScan.OnTimer = Call(this, &TfrmOstrelLoader::tmrAutoScanTimer);
  tmr1sec.OnTimer = Call(this, &TfrmOstrelLoader::tmr1secTimer);
  tmrDeviceChange.OnTimer = Call(this, &TfrmOstrelLoader::tmrDeviceChangeTimer);
  // Both device change timers run the same handler: one after 250, the other after 1000.
  tmrDeviceChangeLatest.OnTimer = Call(this, &TfrmOstrelLoader::tmrDeviceChangeTimer);
  WatchPorts();

  // The form's events are hooked up last, once every control, action and timer is configured:
  // FormCreate migrates the folder, scans and loads settings, and FormActivate rescans on each
  // activation.
  OnCreate = Call(this, &TfrmOstrelLoader::FormCreate);
  OnActivate = Call(this, &TfrmOstrelLoader::FormActivate);
  OnDeviceChange = Call(this, &TfrmOstrelLoader::FormDeviceChange);
  OnMouseMove = Call(this, &TfrmOstrelLoader::FormMouseMove);
}
