// Process watches report their process to the application's back-end, which does the
// waiting.
#include "toolkit/process_watch.h"

#include "toolkit/application.h"
#include "toolkit/form.h"

namespace tk {

ProcessWatch::ProcessWatch(Form& owner) : owner_(owner), next_(owner.App().firstProcessWatch_) {
  owner_.App().firstProcessWatch_ = this;
}

ProcessWatch::~ProcessWatch() { owner_.App().ProcessWatchDestroyed(*this); }

void ProcessWatch::Fire() {
  if (!process_ || !process_->Ended()) return;
  // Let go first: the back-end waits no more, and the handler may watch another.
  Watch(nullptr);
  if (OnEnd) owner_.App().Dispatch([this] { OnEnd(nullptr); });
}

}  // namespace tk
