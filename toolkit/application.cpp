// The dispatch point and the default error report shared by both back-ends.
#include "toolkit/application.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "platform/msgbox.h"
#include "platform/scope_exit.h"
#include "toolkit/process_watch.h"

namespace tk {

void Application::ProcessWatchDestroyed(ProcessWatch& watch) {
  for (ProcessWatch** link = &firstProcessWatch_; *link; link = &(*link)->next_) {
    if (*link == &watch) {
      *link = watch.next_;
      return;
    }
  }
}

int Application::TextHeight(const Control&, const std::string& text, int width) {
  constexpr int kCharWidth = 6, kLineHeight = 13;
  const int perLine = width > kCharWidth ? width / kCharWidth : 1;
  int lines = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    const int length = static_cast<int>((end == std::string::npos ? text.size() : end) - start);
    lines += length == 0 ? 1 : (length + perLine - 1) / perLine;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines * kLineHeight;
}

std::string Application::ErrorBoxText(const std::string& message) {
  std::string text = message;
  if (text.empty() || text.back() != '.') text += '.';
  text += "\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress Cancel to kill the program.";
  return text;
}

int Application::ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  if (!messageBox_) return os::mb::kIdOk;
  return messageBox_(text, caption, flags);
}

bool Application::ShowErrorBox(const std::string& message) {
  errorBoxOpen_ = true;
  // Closed however the box ends, a failure of the box itself included.
  const os::ScopeExit closed([this] { errorBoxOpen_ = false; });
  return ShowMessageBox(ErrorBoxText(message), title_, os::mb::kOkCancel | os::mb::kIconError) !=
         os::mb::kIdCancel;
}

namespace {

std::string MessageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

}  // namespace

void Application::ReportErrors(const std::vector<std::exception_ptr>& errors) {
  if (killing_) return;
  // A second box over the open one would stack modal boxes, one per timer tick; the
  // error waits for the open box instead, and the loop below that opened it shows it.
  for (const std::exception_ptr& error : errors) {
    const std::string message = MessageOf(error);
    if (std::find(waitingErrors_.begin(), waitingErrors_.end(), message) == waitingErrors_.end())
      waitingErrors_.push_back(message);
  }
  if (errorBoxOpen_) return;
  while (!waitingErrors_.empty()) {
    const std::string next = waitingErrors_.front();
    waitingErrors_.pop_front();
    if (!ShowErrorBox(next)) {
      killing_ = true;
      waitingErrors_.clear();
      Kill();
      return;
    }
  }
}

void Application::Dispatch(os::FunctionRef<void()> handler) {
  try {
    handler();
  } catch (...) {
    ReportError(std::current_exception());
  }
}

}  // namespace tk
