// The dispatch point and the default error report shared by both back-ends.
#include "toolkit/application.h"

#include <stdexcept>

#include "platform/msgbox.h"

namespace tk {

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

void Application::ReportError(const std::string& message) {
  // A second error while the box is open would stack modal boxes, one per timer
  // tick; the open box already tells the user that something is wrong.
  if (errorBoxOpen_) return;
  errorBoxOpen_ = true;
  int answer = os::mb::kIdOk;
  try {
    answer = ShowMessageBox(ErrorBoxText(message), title_, os::mb::kOkCancel | os::mb::kIconError);
  } catch (...) {
    errorBoxOpen_ = false;
    throw;
  }
  errorBoxOpen_ = false;
  if (answer == os::mb::kIdCancel) Kill();
}

void Application::Dispatch(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ReportError(e.what());
  } catch (...) {
    ReportError("Unknown error");
  }
}

}  // namespace tk
