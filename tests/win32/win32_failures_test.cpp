// Windows that cannot be made end the program with a box that says which and why,
// instead of leaving a process without a window: the main window and a control that
// Windows refuses. (A refused window class takes the same way out; Wine cannot be made
// to refuse one without corrupting its own heap, so it is not tested here.)
#include "platform/win32/windows_api.h"

#include <string>
#include <vector>

#include "support/testkit.h"
#include "toolkit/form.h"
#include "toolkit/win32/win32_application.h"

namespace {

// Refuses the creation of every window of one class on this thread while it lives,
// as Windows does when a hook says no: CreateWindowEx then returns null.
class RefuseWindows {
 public:
  explicit RefuseWindows(const wchar_t* className) {
    refused_ = className;
    hook_ = ::SetWindowsHookExW(WH_CBT, &RefuseWindows::Hook, nullptr, ::GetCurrentThreadId());
  }
  ~RefuseWindows() {
    if (hook_) ::UnhookWindowsHookEx(hook_);
    refused_ = nullptr;
  }
  RefuseWindows(const RefuseWindows&) = delete;
  RefuseWindows& operator=(const RefuseWindows&) = delete;
  bool Active() const { return hook_ != nullptr; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && refused_) {
      wchar_t name[64] = {};
      ::GetClassNameW(reinterpret_cast<HWND>(wParam), name, 64);
      if (lstrcmpiW(name, refused_) == 0) return 1;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static const wchar_t* refused_;
  HHOOK hook_ = nullptr;
};
const wchar_t* RefuseWindows::refused_ = nullptr;

struct SmallForm : tk::Form {
  explicit SmallForm(tk::Application& app) : tk::Form(app, "form") {
    SetCaption("Small form");
    SetClientSize(200, 100);
    button.SetBounds(tk::Rect{10, 10, 80, 25});
    button.SetCaption("Go");
    arrows.SetBounds(tk::Rect{100, 10, 17, 25});
    OnCreate = [this](tk::Control*) { created = true; };
  }
  tk::BitBtn button{this, "button"};
  tk::UpDown arrows{this, "arrows"};
  bool created = false;
};

// Counts the windows of the form's class. A named callback: a lambda has no stdcall
// conversion, which 32-bit Windows calls it with.
BOOL CALLBACK CountFormWindow(HWND w, LPARAM out) {
  wchar_t cls[32] = {};
  ::GetClassNameW(w, cls, 32);
  if (lstrcmpW(cls, L"OstrelForm") == 0) ++*reinterpret_cast<int*>(out);
  return TRUE;
}

// Top-level windows of this thread with the form's class, hidden ones included.
int FormWindowsLeft() {
  int count = 0;
  ::EnumThreadWindows(::GetCurrentThreadId(), &CountFormWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

TEST_CASE("a window Windows refuses ends the run with a box that says which, exit code 1, no window left") {
  struct Row {
    const wchar_t* refusedClass;
    const char* expectedStart;
  };
  const Row rows[] = {
      {L"OstrelForm", "Unable to create the window \"Small form\": "},
      {L"msctls_updown32", "Unable to create the control \"arrows\": "},
  };
  for (const Row& r : rows) {
    tk::win32::Win32Application app;
    app.SetTitle("Test");
    struct Box {
      std::string text, caption;
      unsigned flags;
    };
    std::vector<Box> boxes;
    app.SetMessageBox([&](const std::string& text, const std::string& caption, unsigned flags) {
      boxes.push_back({text, caption, flags});
      return 1;
    });
    SmallForm form(app);
    int code = -1;
    {
      RefuseWindows refuse(r.refusedClass);
      REQUIRE(refuse.Active());
      code = app.RunMainForm(form);
    }
    CHECK_EQ_AT(r.expectedStart, code, 1);
    REQUIRE(boxes.size() == 1);
    CHECK_EQ_AT(r.expectedStart, StartsWith(boxes[0].text, r.expectedStart), true);
    CHECK_EQ_AT(boxes[0].text, EndsWith(boxes[0].text, "\r\n\r\nTest cannot start."), true);
    // A reason follows the colon, whatever words the system has for it.
    CHECK_EQ_AT(boxes[0].text, boxes[0].text.size() > std::string(r.expectedStart).size() + 22, true);
    CHECK_EQ(boxes[0].caption, std::string("Test"));
    CHECK_EQ(boxes[0].flags, static_cast<unsigned>(MB_OK | MB_ICONERROR));
    CHECK_EQ_AT(r.expectedStart, form.created, false);
    CHECK_EQ_AT(r.expectedStart, FormWindowsLeft(), 0);
    CHECK(app.WindowOf(form) == nullptr);
    // The model outlives the failure and can still be set.
    form.button.SetCaption("After");
  }
}

TESTKIT_MAIN
