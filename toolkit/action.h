// Actions with keyboard shortcuts, gathered in an action list.
#pragma once

#include <string>
#include <vector>

#include "toolkit/control.h"

namespace tk {

class ActionList;

class Action {
 public:
  Action(ActionList& list, std::string name, ShortCut shortcut = {});
  const std::string& Name() const { return name_; }
  const ShortCut& Shortcut() const { return shortcut_; }
  NotifyEvent OnExecute;
  // Runs the handler directly (errors go to the caller); false when none is bound.
  bool Execute();

 private:
  std::string name_;
  ShortCut shortcut_;
};

class ActionList {
 public:
  explicit ActionList(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  const std::vector<Action*>& Actions() const { return actions_; }
  Action* FindByShortcut(const ShortCut& sc) const;

 private:
  friend class Action;
  std::string name_;
  std::vector<Action*> actions_;
};

}  // namespace tk
