// Key watches report their key to the application's back-end, which does the waiting.
#include "toolkit/key_watch.h"

#include "toolkit/application.h"
#include "toolkit/form.h"

namespace tk {

KeyWatch::KeyWatch(Form& owner, std::string name) : owner_(owner), name_(std::move(name)) {}

KeyWatch::~KeyWatch() { owner_.App().KeyWatchDestroyed(*this); }

void KeyWatch::SetSubKey(const std::string& subKey) {
  if (subKey_ == subKey) return;
  subKey_ = subKey;
  owner_.App().KeyWatchChanged(*this);
}

void KeyWatch::Fire() {
  if (subKey_.empty() || !OnChange) return;
  owner_.App().Dispatch([this] { OnChange(nullptr); });
}

}  // namespace tk
