// The win32 back-end of the application object: real windows for the form and its
// controls, the message loop with accelerators and dialog keys, timers and the
// standard open-file dialog.
#pragma once

#include "platform/win32/windows_api.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/system_library.h"
#include "toolkit/application.h"
#include "toolkit/win32/gdi.h"
#include "toolkit/win32/key_watches.h"

namespace tk {
namespace win32 {

class WindowPeer;
class FormPeer;

class Win32Application : public Application {
 public:
  // `instance` holds the glyph and icon resources; null means this program's module.
  explicit Win32Application(HINSTANCE instance = nullptr);
  ~Win32Application() override;

  // Creates the form's window (hidden) and one child window per control, starts the
  // form's enabled timers, then runs its creation handler. A window or window class
  // that Windows refuses throws std::runtime_error saying which, and why.
  void CreateForm(Form& form) override;
  // The program's whole run: CreateForm, then Run; 0 when it ends. When the windows
  // cannot be made it says so in a box captioned with the title and returns 1, so
  // that the program never lingers without a window.
  int RunMainForm(Form& form);
  // Shows the form (centred on the work area of the mouse's monitor the first time)
  // and runs the message loop until Terminate; the form's windows are gone when it
  // returns.
  void Run(Form& form) override;
  void ProcessMessages() override;
  void Kill() override;
  bool ExecuteOpenDialog(Form& owner, OpenDialog& dialog) override;
  int TextHeight(const Control& control, const std::string& text, int width) override;
  void TimerChanged(Timer& timer) override;
  void TimerDestroyed(Timer& timer) override;
  void KeyWatchChanged(KeyWatch& watch) override { watches_.Changed(watch); }
  void KeyWatchDestroyed(KeyWatch& watch) override { watches_.Destroyed(watch); }

  // --- for the peers and the Windows-only tests ---
  HINSTANCE Instance() const { return instance_; }
  GdiCache& Gdi() { return gdi_; }
  WindowPeer* PeerOf(HWND hwnd) const;
  FormPeer* FormPeerOf(const Form& form) const;
  // The window that shows `control`; null for controls without one (memo, image).
  HWND WindowOf(const Control& control) const;
  // Handles one message as the loop does: accelerators, dialog keys, then dispatch.
  void Pump(MSG& msg);
  // A WM_TIMER of a form window.
  void FireTimer(HWND formWindow, UINT_PTR id);
  // The form's window is being destroyed (its close box): the program ends.
  void FormWindowDestroyed(FormPeer& peer);

  // A failure the program carries on after (a key watch or a timer that could not be
  // set up, the hint window) goes to OutputDebugStringW, where a debugger or Wine's
  // debug channel shows it; there is no log file.
  void Log(const std::string& line);
  // Also hands each logged line to `sink` (the Windows-only tests read them there).
  void SetLogSink(std::function<void(const std::string&)> sink) { logSink_ = std::move(sink); }
  // The call that arms a key's change event; the Windows-only tests put one that
  // fails in its place, before any watch takes its key.
  void SetKeyNotifier(KeyWatches::Notifier notifier) { watches_.SetNotifier(notifier); }

 protected:
  void OnTerminate() override;

 private:
  struct FormWindows {
    Form* form = nullptr;
    std::unique_ptr<FormPeer> peer;
    std::vector<std::unique_ptr<WindowPeer>> children;
  };
  struct TimerSlot {
    HWND window = nullptr;
    UINT_PTR id = 0;
  };

  void CreateChildren(FormWindows& entry, Control& parent, HWND parentWindow, int& nextId);
  void SyncTimer(Timer& timer, const TimerSlot& slot);
  // Destroys the form's windows, its peers detached first so that no handler runs
  // meanwhile, and forgets them.
  void DestroyWindows(FormWindows& entry);
  // The form's windows are gone (destroyed here or closed by the user): no timer and
  // no peer names them any more.
  void ForgetWindows(FormWindows& entry);
  FormWindows* EntryOf(const Form& form);

  HINSTANCE instance_;
  GdiCache gdi_;
  // The open-file dialog's DLL (and the shell parts it brings): loaded when a browse
  // button is first pressed, not at start-up.
  os::win32::SystemLibrary commonDialogs_{L"comdlg32.dll"};
  std::vector<std::unique_ptr<FormWindows>> forms_;
  std::map<HWND, WindowPeer*> peers_;
  std::map<Timer*, TimerSlot> timers_;
  UINT_PTR nextTimerId_ = 1;
  std::function<void(const std::string&)> logSink_;
  KeyWatches watches_{[this](const std::string& line) { Log(line); }};
};

}  // namespace win32
}  // namespace tk
