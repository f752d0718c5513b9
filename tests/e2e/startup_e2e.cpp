// The real program under Wine: it opens its main window at its size, and closing the
// window ends it cleanly.
#include "e2e/driver.h"
#include "e2e/harness.h"
#include "support/testkit.h"

using namespace e2e;

TEST_CASE("opens its window captioned with its version and ends with code 0 when closed") {
  Session session("startup");
  ClearSerialPorts();
  Process& program = session.Start();
  Window top = WaitForTopWindow(program, "Ostrel USB Loader v 0.9");
  REQUIRE(top);
  CHECK(WaitUntil([&] { return IsVisible(top); }));

  // The start-up order sets the height after the window description's; wait for it
  // rather than catch the moment in between.
  WaitUntil([&] { return ClientRect(top).height == 280; }, 5000);
  Rect client = ClientRect(top);
  CHECK_EQ(client.width, 525);
  CHECK_EQ(client.height, 280);
  CHECK(!FindMessageBox(program.Id()));

  Close(top);
  REQUIRE(program.WaitForExit());
  CHECK_EQ(program.ExitCode(), 0u);
  CHECK(TopWindows(program.Id()).empty());
}
