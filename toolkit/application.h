// The application object: title, the one dispatch point for handlers, the default
// error report, run, terminate and process pending events.
#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/function_ref.h"
#include "toolkit/form.h"

namespace tk {

class KeyWatch;
class ProcessWatch;

// The standard open-file dialog's settings and result.
struct OpenDialog {
  enum Option : unsigned { kFileMustExist = 1u };
  std::string Title;
  std::string Filter;  // "Description|*.ext"
  std::string FileName;
  unsigned Options = kFileMustExist;
};

// The message box the application reports through: (text, caption, flags) -> button.
using MessageBoxFn = std::function<int(const std::string& text, const std::string& caption, unsigned flags)>;

class Application {
 public:
  virtual ~Application() = default;

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& t) { title_ = t; }
  void SetMessageBox(MessageBoxFn fn) { messageBox_ = std::move(fn); }

  // Every handler call goes through here. An error escaping the handler is shown
  // with the default error box; Cancel there kills the program at once.
  void Dispatch(os::FunctionRef<void()> handler);
  // Shows `error` with the default error box. Raised while that box is open (a timer
  // tick runs in the box's own loop), it waits and is shown once the box closes;
  // several such errors come one after another in the order they were raised, each
  // message once. Nothing is shown after Cancel.
  void ReportError(const std::exception_ptr& error) { ReportErrors({error}); }
  // Several errors raised together, shown in this order.
  void ReportErrors(const std::vector<std::exception_ptr>& errors);
  // The text of the default error box for a given error message.
  static std::string ErrorBoxText(const std::string& message);

  // Builds the form's windows and runs its creation handler.
  virtual void CreateForm(Form& form) = 0;
  // Shows the main form and processes events until terminated.
  virtual void Run(Form& form) = 0;
  virtual void ProcessMessages() = 0;
  void Terminate() {
    terminated_ = true;
    OnTerminate();
  }
  bool Terminated() const { return terminated_; }
  // Ends the program at once (Cancel on the default error box).
  virtual void Kill() = 0;
  virtual bool ExecuteOpenDialog(Form& owner, OpenDialog& dialog) = 0;
  // The height, in the description's pixels, that `text` takes in `control`'s font
  // wrapped at `width` (description pixels), lines broken at '\n' too, as the back-end
  // draws it: the win32 one measures at the control's window's DPI. Without a window
  // it is an estimate of the design font's: 6 pixels a character, 13 a line.
  virtual int TextHeight(const Control& control, const std::string& text, int width);

  // The back-end's view of the timers: called when one's state changes.
  virtual void TimerChanged(Timer& timer) = 0;
  virtual void TimerDestroyed(Timer& timer) = 0;
  // The back-end's view of the key watches: a watch took a key, or is going away.
  // A back-end without a way to wait for key changes ignores them.
  virtual void KeyWatchChanged(KeyWatch&) {}
  virtual void KeyWatchDestroyed(KeyWatch&) {}
  // The process watches, which a back-end waits on, each from its making (it joins the
  // list itself) to its end: the first, and from each the next (ProcessWatch::Next),
  // null after the last.
  void ProcessWatchDestroyed(ProcessWatch& watch);
  ProcessWatch* FirstProcessWatch() const { return firstProcessWatch_; }

 protected:
  virtual void OnTerminate() {}
  int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags);

 private:
  // One default error box; false when the user pressed Cancel.
  bool ShowErrorBox(const std::string& message);
  std::string title_;
  MessageBoxFn messageBox_;
  bool terminated_ = false;
  bool errorBoxOpen_ = false;
  bool killing_ = false;
  std::deque<std::string> waitingErrors_;
  ProcessWatch* firstProcessWatch_ = nullptr;
  friend class ProcessWatch;  // joins the list
};

}  // namespace tk
