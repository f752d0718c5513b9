// Journey: the whole chain on a real serial line. Wine maps a COM port to a
// pseudo-terminal whose other end the simulated device answers
// (tests/e2e/device/with-serial-line.sh sets this up before Wine starts and names the
// port in OSTREL_SERIAL_PORT). The loader finds that port in the registry, counts down,
// writes the port into the INI file and starts the stand-in, which sends a
// request through that port and gets the device's reply.
#include "e2e/journey_common.h"

using namespace journey;

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

TEST_CASE("the served program exchanges a request and reply with the device on the port the loader wrote") {
  const std::string port = Environment("OSTREL_SERIAL_PORT");
  const std::string deviceLog = Environment("OSTREL_DEVICE_LOG");
  REQUIRE(!port.empty() && !deviceLog.empty());  // run through with-serial-line.sh

  // The port must be Wine's own, listed from its mapping when the server started.
  REQUIRE(KeepOnlyMappedPort(port));

  Session session("journey-serial");
  const ServedProgram served("C:\\Ostrel Journey\\Serial");
  served.Install("2");
  Process& program = session.Start();
  const Screen s = FindScreen(program);
  CHECK(ItemsBecome(s.ports, {port}, 2000));

  // The count is seen running down; the firing then hides the window and the program
  // ends too soon after for the hidden window to be caught reliably from outside.
  CHECK(WaitUntil([&] { return Text(s.display) == "1"; }, 4000));
  REQUIRE(program.WaitForExit(15000));
  CHECK_EQ(program.ExitCode(), 0u);
  served.CheckStartedWith(port);

  REQUIRE(WaitUntil([&] { return fs::exists(served.log); }, 15000));
  const std::string log = ReadAll(served.log);
  CHECK(log.find("ini: ser_port=" + port + "\r\n") != std::string::npos);
  CHECK(log.find("port: \\\\.\\" + port + " 9600 8N1\r\n") != std::string::npos);
  CHECK_EQ_AT(log, log.find("reply: OK VOR-1 READY\r\n") != std::string::npos, true);
  const std::string heard = ReadAll(WindowsPath(deviceLog));
  CHECK_EQ_AT(heard, heard.find("got: STATUS?\nsent: OK VOR-1 READY\n") != std::string::npos, true);
}
