// Actions: a handler and an optional shortcut; the list finds an action by its key.
#include "toolkit/action.h"

namespace tk {

Action::Action(ActionList& list, std::string name, ShortCut shortcut)
    : name_(std::move(name)), shortcut_(shortcut) {
  list.actions_.push_back(this);
}

bool Action::Execute() {
  if (!OnExecute) return false;
  OnExecute(nullptr);
  return true;
}

Action* ActionList::FindByShortcut(const ShortCut& sc) const {
  if (sc.key == 0) return nullptr;
  for (Action* a : actions_) {
    if (a->Shortcut() == sc) return a;
  }
  return nullptr;
}

}  // namespace tk
