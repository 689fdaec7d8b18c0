// The barge of examples/moored-barge on the DP controller link, run as a user runs it: the
// controller program listens on a loopback port, keplan finds the equilibrium of
// sys-DPLINK.dat (and writes its visualisation log), and ruvota runs unattended against the
// controller, without FEDWRAP_PATH and JAVA_HOME: the bridge library of the build and the
// system's Java are found by the programs. What the controller logs and what the programs write
// are read back.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/test/example_runs.h"

#if defined(VORK_DP_CONTROLLER) && defined(VORK_HAVE_JNI) && !defined(__SANITIZE_ADDRESS__)

namespace vork {
namespace {

namespace fs = std::filesystem;
using namespace testing;

std::vector<std::string> split(const std::string& s, char c) {
  std::vector<std::string> out;
  std::string f;
  std::istringstream in(s);
  while (std::getline(in, f, c)) out.push_back(f);
  return out;
}

// The reply that commands `thrust` [N] and `direction` [deg] on each of the barge's four
// thrusters, zero pairs for the other sixteen.
std::string reply(const std::string& header = "$ZEDPA", double thrust = 50000.0,
                  double direction = 180.0) {
  std::string r = header + ",1,0,";
  for (int i = 0; i < 20; ++i)
    r += i < 4 ? std::to_string(thrust) + "," + std::to_string(direction) + "," : "0.0,0.0,";
  return r + "*";
}

// The controller program on a free port, started in the working directory with the reply file's
// lines; ended (if still running) with the fixture.
struct Controller {
  explicit Controller(const std::vector<std::string>& replies) {
    std::string text;
    for (const std::string& r : replies) text += r + "\n";
    write_file("replies.txt", text);
    pid = ::fork();
    if (pid == 0) {
      ::execl(VORK_DP_CONTROLLER, VORK_DP_CONTROLLER, "port.txt", "controller.log",
              "replies.txt", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 200 && !fs::exists("port.txt"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    port = read_file("port.txt");
    while (!port.empty() && (port.back() == '\n' || port.back() == '\r')) port.pop_back();
  }
  ~Controller() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // The messages the controller received, in order.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    const std::string log = read_file("controller.log");
    size_t from = 0;
    for (size_t at; (at = log.find("\n=====\n", from)) != std::string::npos; from = at + 7)
      out.push_back(log.substr(from, at - from));
    return out;
  }
  pid_t pid = -1;
  std::string port;
};

// The DP-link barge in the working directory with the controller's port, its equilibrium found
// by keplan; the run parameters of the demo cut to `steps` steps. The status of keplan.
int prepare(const std::string& port, int steps) {
  std::string sys = read_file(testing::example_file("sys-DPLINK.dat"));
  const std::string group = "ZEDP COMM SPEC\n127.0.0.1\n";
  const size_t at = sys.find(group);
  EXPECT_NE(at, std::string::npos);
  const size_t end = sys.find('\n', at + group.size());
  sys.replace(at + group.size(), end - at - group.size(), port);
  write_file("sys-DPLINK.dat", sys);
  fs::copy_file(testing::example_file("static.cmd"), "static.cmd");
  fs::copy_file(testing::example_file("dplink-static.VORK_DEF.DAT"), "VORK_DEF.DAT");
  const int status = testing::run_program(VORK_KEPLAN, {}, "", {{"FEDWRAP_PATH", ""}}).status;
  fs::remove("VORK_DEF.DAT");
  fs::copy_file(testing::example_file("dplink.VORK_DEF.DAT"), "VORK_DEF.DAT");
  write_file("dplink.runpar", read_file(testing::example_file("dplink.runpar")) +
                                  "number_simulation_steps = " + std::to_string(steps) + "\n");
  return status;
}

// Neither FEDWRAP_PATH nor JAVA_HOME: the programs find the bridge library beside them and the
// system's default Java.
const std::map<std::string, std::string> kNoBridgeVariables = {{"FEDWRAP_PATH", ""},
                                                               {"JAVA_HOME", ""}};

// The mean and standard deviation that tsf_channel_stats gives for the first wind velocity
// channel of the barge.
bool stored_wind(double& mean, double& sd, long& count) {
  const std::string command =
      std::string(VORK_TSF_CHANNEL_STATS) + " pre-DPLINK-A1.qob > stats.txt 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  std::istringstream lines(read_file("stats.txt"));
  for (std::string line; std::getline(lines, line);) {
    if (line.find("(body 1)") == std::string::npos || line.find("ind") == std::string::npos)
      continue;
    const size_t m = line.find("mean "), s = line.find("std "), n = line.find("): ");
    if (m == std::string::npos || s == std::string::npos || n == std::string::npos) continue;
    count = std::stol(line.substr(n + 3));
    mean = std::stod(line.substr(m + 5));
    sd = std::stod(line.substr(s + 4));
    return true;
  }
  return false;
}

TEST(DpLinkRun, TheControllerIsToldTheStoredWindAndItsDirection) {
  TempDir dir;
  // The whole pregenerated series of 2**8 steps, so that the stored channel's statistics are
  // those of the steps sent.
  constexpr int kSteps = 256;
  Controller c(std::vector<std::string>(kSteps, reply()));
  ASSERT_FALSE(c.port.empty());
  ASSERT_EQ(prepare(c.port, kSteps), 0);
  const testing::ProgramResult r = testing::run_program(VORK_PROGRAM, {}, "", kNoBridgeVariables);
  const std::string print = read_file("prd-DPLINK-A1.lis");
  ASSERT_EQ(r.status, 0) << r.output << print.substr(print.size() > 4000 ? print.size() - 4000 : 0);
  EXPECT_NE(print.find("     BRIDGE LIBRARY = "), std::string::npos);

  const std::vector<std::string> messages = c.messages();
  ASSERT_EQ(messages.size(), static_cast<size_t>(kSteps));
  double sum = 0, sum2 = 0;
  for (int m = 1; m <= kSteps; ++m) {
    const std::string& text = messages[m - 1];
    ASSERT_EQ(text.rfind("$NEWMD,", 0), 0u) << text;
    const std::vector<std::string> f = split(text.substr(0, text.find('\r')), ',');
    ASSERT_GE(f.size(), 5u) << text;
    EXPECT_EQ(f[2], std::to_string(m));
    // The wind condition GALE blows towards 15 deg.
    EXPECT_EQ(f[4], "15.00000") << m;
    const double u = std::stod(f[3]);
    sum += u;
    sum2 += u * u;
  }
  // The same series as the run stored it: the statistics of the stored channel over the run.
  double mean = 0, sd = 0;
  long count = 0;
  ASSERT_TRUE(stored_wind(mean, sd, count)) << read_file("stats.txt");
  ASSERT_EQ(count, kSteps) << read_file("stats.txt");
  const double sent_mean = sum / kSteps;
  const double sent_sd = std::sqrt(std::max(sum2 / kSteps - sent_mean * sent_mean, 0.0));
  // Both from the same values; the tool prints 4 decimals, the sentence 5.
  EXPECT_NEAR(sent_mean, mean, 2e-4);
  EXPECT_NEAR(sent_sd, sd, 2e-3);
  // A gale of 20 m/s at 10 m: not the zeros the controller got before.
  EXPECT_GT(sent_mean, 10.0);
  EXPECT_GT(sent_sd, 0.0);
}

// The thrust capacity the visualisation log shows for each thruster is its largest thrust of
// 300 kN (in N) and that times the distance of the thruster from the body origin.
TEST(DpLinkRun, TheVisualisationLogShowsEachThrustersCapacity) {
  TempDir dir;
  Controller c({});
  ASSERT_EQ(prepare(c.port, 1), 0);
  std::istringstream log(read_file("vis-DPLINK-A1.ldat"));
  std::map<std::string, std::string> thrusters;  // handle -> name
  int checked = 0;
  for (std::string line; std::getline(log, line);) {
    std::istringstream w(line);
    std::string word, handle, attribute;
    w >> word >> handle;
    if (word == "REGISTER") {
      std::string cls, name;
      w >> cls >> name;
      if (name.rfind("Thruster_", 0) == 0) thrusters[handle] = name;
    }
    w >> attribute;
    if (word != "UPDATE" || attribute != "dInfo" || !thrusters.count(handle)) continue;
    double a = 0, b = 0;
    w >> a >> b;
    const double distance = std::sqrt(40.0 * 40.0 + 10.0 * 10.0 + 4.0 * 4.0);
    EXPECT_NEAR(a, 300.0e3, 1.0) << line;
    EXPECT_NEAR(b, 300.0e3 * distance, 10.0) << line;
    ++checked;
  }
  EXPECT_EQ(checked, 4);
}

// A controller that fails the run: the run ends with status 1, the terminal has the bridge's
// line and no Java stack trace, the print file says at which step and why, with what came.
TEST(DpLinkRun, AFailingControllerEndsTheRunWithAnError) {
  struct Case {
    const char* what;
    std::vector<std::string> replies;  // after three good ones
    std::map<std::string, std::string> env;
    std::string print;                 // in the print file
  };
  const std::string good = reply();
  const std::vector<Case> cases = {
      {"closes the connection", {"close"}, {}, "DP controller closed the connection"},
      // One byte every 20 ms: each read is quick, the whole reply of ~900 bytes is not.
      {"trickles its reply",
       {"trickle 20", good},
       {{"JAVA_TOOL_OPTIONS", "-Dvork.tcp.timeout=2000"}},
       "DP controller did not reply within 2000 ms; received: \"$ZEDPA,1,0,"},
      {"sends two replies", {"twice", good}, {}, "DP controller sent more than one reply"},
      {"echoes the message", {reply("$NEPMD")}, {}, "BODY 1: '$NEPMD' IS NO REPLY HEADER"},
      {"answers with another sentence", {reply("$GPGGA")}, {},
       "BODY 1: '$GPGGA' IS NO REPLY HEADER ($ZEDPA)"},
      {"commands a thruster the barge lacks",
       {"$ZEDPA,1,0," + std::string("1.0,2.0,1.0,2.0,1.0,2.0,1.0,2.0,5.0,6.0,") +
        [] {
          std::string z;
          for (int i = 0; i < 15; ++i) z += "0.0,0.0,";
          return z;
        }() + "*"},
       {},
       "BODY 1: A COMMAND FOR THRUSTER 5, THE BODY HAS 4"},
      {"sends half a line", {"$ZEDPA,1,0,50000.0,18"}, {}, "BODY 1: THE COMMAND OF THRUSTER 2"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempDir dir;
    std::vector<std::string> replies(3, good);
    replies.insert(replies.end(), k.replies.begin(), k.replies.end());
    Controller c(replies);
    ASSERT_EQ(prepare(c.port, 40), 0);
    std::map<std::string, std::string> env = kNoBridgeVariables;
    env.insert(k.env.begin(), k.env.end());
    const testing::ProgramResult r = testing::run_program(VORK_PROGRAM, {}, "", env);
    const std::string print = read_file("prd-DPLINK-A1.lis");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(r.output.find("\tat "), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Exception"), std::string::npos) << r.output;
    EXPECT_NE(print.find(k.print), std::string::npos)
        << print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
    EXPECT_NE(print.find("AT STEP 4: "), std::string::npos);
  }
}

// A reply nobody asked for: would it be taken as the reply to the next request, every step
// after it would apply the reply to the request before. A reply waiting when the link sends the
// first request ends the run at step 1, before the request goes out. A controller that answers
// step 4 twice, the copy 30 ms after the first, ends it at the next exchange (whichever of the
// two checks sees the spare reply first: before the request or behind a reply). Either run
// ends with an error and keeps only the steps before.
TEST(DpLinkRun, AReplyNobodyAskedForEndsTheRun) {
  struct Case {
    const char* what;
    std::vector<std::string> replies;  // before 40 good ones
    std::vector<std::string> print;    // one of them in the print file
    std::vector<int> steps;            // the step of the error, one of them
  };
  const std::string good = reply(), spare = reply("$ZEDPA", 20000.0);
  const std::string before = "bytes nobody asked for, before the request; received: \"$ZEDPA,1,0,";
  std::vector<std::string> late(3, good);
  late.insert(late.end(), {"late 30", spare});
  const std::vector<Case> cases = {
      {"a reply before the first request", {"unasked", spare}, {before + "20000"}, {1}},
      {"a second copy 30 ms late", late, {before, "DP controller sent more than one reply"},
       {5, 6}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempDir dir;
    std::vector<std::string> replies = k.replies;
    replies.insert(replies.end(), 40, good);
    Controller c(replies);
    ASSERT_EQ(prepare(c.port, 40), 0);
    const testing::ProgramResult r =
        testing::run_program(VORK_PROGRAM, {}, "", kNoBridgeVariables);
    const std::string print = read_file("prd-DPLINK-A1.lis");
    const std::string tail = print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
    EXPECT_EQ(r.status, 1) << r.output << tail;
    bool said = false, at = false;
    for (const std::string& p : k.print) said |= print.find(p) != std::string::npos;
    for (int step : k.steps)
      at |= print.find("DP CONTROLLER LINK AT STEP " + std::to_string(step) + ": ") !=
            std::string::npos;
    EXPECT_TRUE(said) << tail;
    EXPECT_TRUE(at) << tail;
    EXPECT_LE(c.messages().size(), static_cast<size_t>(k.steps.back()));
    EXPECT_EQ(print.find("RESULTS ARE STORED UP TO STEP      40"), std::string::npos) << tail;
  }
}

// Neither FEDWRAP_PATH nor a bridge library beside the program (a copy away from the build):
// the run cannot start the link, and the terminal says why, not only that it failed.
TEST(DpLinkRun, WithoutTheBridgeLibraryTheTerminalNamesTheCause) {
  TempDir dir;
  Controller c({});
  ASSERT_EQ(prepare(c.port, 4), 0);
  fs::create_directory("bin");
  fs::copy_file(VORK_PROGRAM, "bin/ruvota");
  const testing::ProgramResult r =
      testing::run_program((fs::current_path() / "bin" / "ruvota").string(), {}, "",
                           kNoBridgeVariables);
  EXPECT_NE(r.status, 0);
  const std::string why =
      "FEDWRAP_PATH ENVIRONMENT VARIABLE NOT SET AND NO Fedwrap.jar BESIDE THE PROGRAM";
  EXPECT_NE(r.output.find(why), std::string::npos) << r.output;
  EXPECT_NE(read_file("prd-DPLINK-A1.lis").find(why), std::string::npos);
}

// A command beyond a thruster's limits: one warning per thruster, the run goes on.
TEST(DpLinkRun, CommandsBeyondTheLimitsAreWarnedOncePerThruster) {
  TempDir dir;
  Controller c(std::vector<std::string>(6, reply("$ZEDPA", 4.0e5)));
  ASSERT_EQ(prepare(c.port, 6), 0);
  const testing::ProgramResult r = testing::run_program(VORK_PROGRAM, {}, "", kNoBridgeVariables);
  const std::string print = read_file("prd-DPLINK-A1.lis");
  EXPECT_EQ(r.status, 0) << r.output;
  size_t warnings = 0;
  for (size_t at = 0; (at = print.find("BEYOND ITS LIMITS", at)) != std::string::npos; ++at)
    ++warnings;
  EXPECT_EQ(warnings, 4u) << print;
}

// SIGTERM to the program well inside a wait of its (300 ms into it): the program's own stop
// path ends the run (status 2 and its line on the print file), and at once. The print file.
std::string stopped_at_once(testing::RunningProgram& p) {
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto sent = std::chrono::steady_clock::now();
  p.signal(SIGTERM);
  EXPECT_EQ(p.finish(60), 2) << p.output();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
  EXPECT_LT(seconds, 1.5);
  const std::string print = read_file("prd-DPLINK-A1.lis");
  EXPECT_NE(print.find("\n *** RUN STOPPED BY SIGNAL SIGTERM\n"), std::string::npos)
      << print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
  return print;
}

// SIGTERM while the VM runs in the process (here: while the link waits for a reply that never
// comes): the program's own stop path ends the run (status 2 and its line), not the VM's
// handler, and at once: the wait gives way to the signal long before its reply time-out.
TEST(DpLinkRun, ASignalStopsTheRunThroughTheProgramsStopPath) {
  TempDir dir;
  Controller c({reply(), "silent"});
  ASSERT_EQ(prepare(c.port, 40), 0);
  std::map<std::string, std::string> env = kNoBridgeVariables;
  env["JAVA_TOOL_OPTIONS"] = "-Dvork.tcp.timeout=30000";
  testing::RunningProgram p(VORK_PROGRAM, {}, env);
  // The second message waits for its reply.
  for (int i = 0; i < 600 && c.messages().size() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(c.messages().size(), 2u);
  const std::string print = stopped_at_once(p);
  EXPECT_NE(print.find("EXIT FROM"), std::string::npos);
  // The step that waited is said to have ended for the stop, not for a silent controller; the
  // steps before it are on the file.
  EXPECT_NE(print.find("wait for the reply ended by a stop signal"), std::string::npos);
  EXPECT_EQ(print.find("did not reply"), std::string::npos);
  EXPECT_NE(print.find("RESULTS ARE STORED UP TO STEP       1 OF      40"), std::string::npos);
}

// A loopback port that listens and never accepts: its queue is filled by two connects of its
// own, so that the kernel drops a further connect's first packet and the connect waits.
struct UnacceptingPort {
  UnacceptingPort() {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(listener, 0) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      return;
    port = ntohs(a.sin_port);
    for (int& f : fillers) {
      f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(f, reinterpret_cast<sockaddr*>(&a), n);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ~UnacceptingPort() {
    for (int fd : {listener, fillers[0], fillers[1]})
      if (fd >= 0) ::close(fd);
  }
  // The connects to the port that wait for its answer (state SYN_SENT), of both address
  // families: the VM connects through an IPv6 socket to the mapped IPv4 address.
  int waiting_connects() const {
    int count = 0;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
      std::ifstream in(table);
      std::string line;
      std::getline(in, line);
      while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string slot, local, remote, state;
        w >> slot >> local >> remote >> state;
        const size_t colon = remote.find(':');
        if (state == "02" && colon != std::string::npos &&
            std::stoi(remote.substr(colon + 1), nullptr, 16) == port)
          ++count;
      }
    }
    return count;
  }
  int listener = -1, fillers[2] = {-1, -1}, port = 0;
};

// SIGTERM while the link's connect waits for a controller that does not accept: the wait gives
// way to the signal long before its time-out, and the program's stop path ends the run.
TEST(DpLinkRun, ASignalEndsTheWaitForTheConnection) {
  TempDir dir;
  UnacceptingPort controller;
  ASSERT_GT(controller.port, 0);
  const int before = controller.waiting_connects();
  ASSERT_EQ(prepare(std::to_string(controller.port), 40), 0);
  std::map<std::string, std::string> env = kNoBridgeVariables;
  env["JAVA_TOOL_OPTIONS"] = "-Dvork.tcp.timeout=30000";
  testing::RunningProgram p(VORK_PROGRAM, {}, env);
  for (int i = 0; i < 600 && controller.waiting_connects() == before; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_GT(controller.waiting_connects(), before) << "the program never connected";
  const std::string print = stopped_at_once(p);
  // The wait is said to have ended for the stop, not for a controller that never answered.
  EXPECT_NE(print.find("wait for the connection ended by a stop signal"), std::string::npos);
  EXPECT_EQ(print.find("timed out"), std::string::npos);
}

}  // namespace
}  // namespace vork

#endif
