// The form: the top-level window with its controls, timers and action lists.
#pragma once

#include <string>
#include <vector>

#include "toolkit/action.h"
#include "toolkit/control.h"
#include "toolkit/timer.h"

namespace tk {

class Application;

class Form : public Control {
 public:
  Form(Application& app, std::string name);

  Application& App() const { return app_; }

  // The client area; the window frame is the back-end's business.
  int ClientWidth() const { return Bounds().width; }
  int ClientHeight() const { return Bounds().height; }
  void SetClientSize(int width, int height);
  void SetClientHeight(int height);
  // Inner border around the client area that insets bottom-aligned children; they
  // are placed again at once.
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);

  NotifyEvent OnCreate;
  NotifyEvent OnActivate;
  // A device was added to the system or removed (Windows says which only as "the
  // device nodes changed"; a burst of these comes for one plug).
  NotifyEvent OnDeviceChange;

  const std::vector<Timer*>& Timers() const { return timers_; }
  const std::vector<ActionList*>& ActionLists() const { return actionLists_; }
  void AddActionList(ActionList& list) { actionLists_.push_back(&list); }

  Control* ActiveControl() const { return activeControl_; }

  // Back-end entry points.
  void UserActivate();
  void UserDeviceChange();
  // A key pressed while the form is active; true when an action took it.
  bool UserShortcut(const ShortCut& sc);
  // The back-end moved the focus (the user clicked or tabbed).
  void FocusChangedTo(Control* c) { activeControl_ = c; }
  // The back-end made the form's windows: creation-only properties are fixed now.
  void MarkWindowsMade() { windowsMade_ = true; }
  bool FormWindowsMade() const { return windowsMade_; }

  // Every control of the form, depth first in creation order.
  std::vector<Control*> AllControls();

 private:
  friend class Timer;
  friend class Control;
  void LayoutAligned();
  Application& app_;
  std::vector<Timer*> timers_;
  std::vector<ActionList*> actionLists_;
  Control* activeControl_ = nullptr;
  int borderWidth_ = 0;
  bool windowsMade_ = false;
};

}  // namespace tk
