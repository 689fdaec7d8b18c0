/*
 * Starts the bridge to the Java VM in both modes and makes it fail at several steps: not started,
 * a second VM, class paths without a needed class, a wrong JAVA_HOME. A test that starts the VM
 * does so in a child, as a process can create it just once, and the first test relies on the test
 * process itself staying without the VM library. failed_at gathers what must hold after a failed
 * start: status, recorded text and cleared state. The last test starts the bridge and then
 * exchanges length-framed messages with small TCP servers, which run on threads of the child.
 */
#include "cosim/java_bridge.h"
#include "cosim/bridge_bindings.h"
#include "platform/testing/testing.h"
#include "cosim/zedp_link.h"
#include "cosim/test/vm_child.h"
#include "core/hla_resign.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace vork {
namespace {

using vm_test::check;
using vm_test::in_child;

// line comes without the "ERROR: " prefix, which is added here, so that the test tables can hold
// the bare step text.
bool failed_at(int32_t status, const std::string& line) {
  const BridgeView v = bridge_view();
  return check(status == -2, "status -2 for " + line) &&
         check(v.errorText == "ERROR: " + line, "text [" + v.errorText + "] for " + line) &&
         check(!v.initialized, "not initialised after " + line) && check(v.status == -2, "state");
}

TEST(JavaBridge, NotStartedRecordsTheHintAndPrintsNothing) {
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(checkBridgeInitialized());
  EXPECT_EQ(initZEDPCommunication("localhost", 1), -2);
  int32_t ierr = 0;
  HLA_RESIGN_FEDERATE(ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  const BridgeView v = bridge_view();
  EXPECT_EQ(v.status, -2);
  EXPECT_EQ(v.errorText, "ERROR: System NOT initialized");
  EXPECT_EQ(v.detailText, "Check path to 'Fedwrap.jar'");
  // Nothing of this opened the VM library: a run without co-simulation never loads it.
  EXPECT_FALSE(bridge_vm_library_loaded());
  // /proc/self/maps lists the libraries mapped into this process, which checks the answer of
  // bridge_vm_library_loaded by other means.
  std::ifstream maps("/proc/self/maps");
  const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("libjvm"), std::string::npos);
}

// The texts the bindings hand back: blank-padded from the NUL on, cut at the field.
TEST(JavaBridge, BindingTexts) {
  testing::ScopedRuntime rt;
  EXPECT_FALSE(HLA_AMBASSADOR_INITIALIZED());
  checkBridgeInitialized();
  // small is shorter than its text, which is cut to the 10 characters "Check path" with no NUL,
  // while text is padded from 29 to 40.
  char text[40], small[10];
  HLA_GET_ERROR_MESSAGE(text);
  EXPECT_EQ(std::string(text, 40), "ERROR: System NOT initialized           ");
  HLA_GET_DETAILED_ERROR_MESSAGE(small);
  EXPECT_EQ(std::string(small, 10), "Check path");
  // TO_C_STRING puts a NUL at index 5, after the last character that is not blank, and keeps the
  // blanks inside the text and behind the NUL; FROM_C_STRING blanks that NUL again, which restores
  // the field. The expected literal needs its length 8, as it would otherwise end at the NUL.
  char field[8] = {'a', 'b', ' ', ' ', 'c', ' ', ' ', ' '};
  TO_C_STRING(field);
  EXPECT_EQ(std::string(field, 8), std::string("ab  c\0  ", 8));
  FROM_C_STRING(field);
  EXPECT_EQ(std::string(field, 8), "ab  c   ");
}

#ifdef VORK_HAVE_JNI

// The start-up binding takes the class path as a blank-padded field and the mode as a logical
// word; its flag stays set.
TEST(JavaBridge, StartUpBinding) {
  SKIP_WITHOUT_VM();
  EXPECT_EQ(in_child([] {
              testing::ScopedRuntime rt;
              int32_t status = 5;
              // Three blanks before and six after the path must be dropped, or the VM would look
              // for a jar of another name.
              HLA_INIT_AMBASSADOR(FCStr("   " + std::string(VORK_FEDWRAP_JAR) + "      "), -1,
                                  status);
              return check(status == 0, bridge_view().errorText) &&
                     check(HLA_AMBASSADOR_INITIALIZED(), "flag") &&
                     check(bridge_view().mode == 1, "dummy mode from the logical word");
            }),
            0);
}

TEST(JavaBridge, StartsOnceAndRefusesASecondVm) {
  SKIP_WITHOUT_VM();
  for (int32_t mode : {0, 1}) {
    EXPECT_EQ(in_child([mode] {
                const int32_t st = initHLAAmbassador(VORK_FEDWRAP_JAR, mode);
                const BridgeView v = bridge_view();
                int32_t resign = 5;
                HLA_RESIGN_FEDERATE(resign);  // not joined: the ambassador's -1
                // The second start is the last link of the chain, because it leaves the bridge
                // marked as not initialised although the first start worked.
                return check(st == 0, "start-up: " + v.errorText + " / " + v.detailText) &&
                       check(v.initialized && v.mode == mode, "initialised") &&
                       check(resign == -1, "resign") &&
                       check(bridge_vm_library_loaded(), "VM library") &&
                       failed_at(initHLAAmbassador(VORK_FEDWRAP_JAR, mode),
                                 "initHLAAmbassador - JNI_CreateJavaVM");
              }),
              0)
        << mode;
  }
}

// Class paths that lack the bridge library or one of its classes.
TEST(JavaBridge, MissingClassesGiveTheirStepTexts) {
  SKIP_WITHOUT_VM();
  struct Case {
    const char* class_path;
    int32_t mode;
    const char* line;
    const char* detail;  // the exception's message, if it has one
  } cases[] = {
      {"/nonexistent/Fedwrap.jar", 0, "initHLAAmbassador - FindClass", ""},
      {"/nonexistent/Fedwrap.jar", 1, "initHLAAmbassador_Dummy - FindClass - Check FEDWRAP_PATH",
       ""},
      {VORK_FEDWRAP_NO_TCP_JAR, 0, "initHLAAmbassador - FindClass SimpleTCPClient",
       "brentalo/tools/communication/SimpleTCPClient"},
      {VORK_FEDWRAP_NO_TCP_JAR, 1, "initHLAAmbassador - FindClass SimpleTCPClient",
       "brentalo/tools/communication/SimpleTCPClient"},
      {VORK_FEDWRAP_NO_LOG_META_JAR, 1, "initHLAAmbassador - GetMethodID 1d2", "getLogFileMeta"},
      {VORK_FEDWRAP_SHORT_LIVE_JAR, 0, "initHLAAmbassador - GetMethodID 3",
       "synchronizationPointAchieved"},
  };
  // A VM keeps the class path it was created with, so each row needs a child of its own.
  for (const Case& c : cases) {
    EXPECT_EQ(in_child([&c] {
                ::testing::internal::CaptureStdout();
                const int32_t st = initHLAAmbassador(c.class_path, c.mode);
                const std::string out = ::testing::internal::GetCapturedStdout();
                return failed_at(st, c.line) &&
                       check(out == "ERROR: " + std::string(c.line) + "\n", "printed " + out) &&
                       check(bridge_view().detailText == c.detail, bridge_view().detailText);
              }),
              0)
        << c.line;
  }
}

// A JAVA_HOME without a VM is named; an unset one (or empty) is the system's default Java, the
// installation of the "java" that the command search finds, which starts the bridge.
TEST(JavaBridge, WrongJavaHomeIsNamedAndUnsetIsTheDefaultJava) {
  SKIP_WITHOUT_VM();
  // The casts give both entries the type const char*; a bare "" and nullptr would leave the loop's
  // list without a single type.
  for (const char* home : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(in_child([home] {
                if (home) {
                  // The change of the environment stays in the child, so later tests see the
                  // original JAVA_HOME.
                  setenv("JAVA_HOME", home, 1);
                } else {
                  unsetenv("JAVA_HOME");
                }
                return check(initHLAAmbassador(VORK_FEDWRAP_JAR, 0) == 0, "started") &&
                       check(bridge_vm_library_loaded(), "VM library");
              }),
              0)
        << (home ? "empty" : "unset");
  }
  for (const char* home : {"/nonexistent/jdk"}) {
    EXPECT_EQ(in_child([home] {
                setenv("JAVA_HOME", home, 1);
                const int32_t st = initHLAAmbassador(VORK_FEDWRAP_JAR, 0);
                const BridgeView v = bridge_view();
                // A wrong JAVA_HOME is not replaced by the default Java. It fails with the same
                // step text as a second VM, so the detail is what tells the two apart.
                return failed_at(st, "initHLAAmbassador - JNI_CreateJavaVM") &&
                       check(v.detailText.find("JAVA_HOME") != std::string::npos, v.detailText) &&
                       check(!bridge_vm_library_loaded(), "no VM library");
              }),
              0)
        << home;
  }
}

// A loopback peer in the child: accepts one connection and answers each framed message with
// what `answer` makes of it (nothing: closes the connection; "silent": never answers; a reply
// ending in "!" is sent without it and the connection closed after it).
struct Peer {
  int listener = -1, port = 0;
  std::thread thread;
  // Port 0 from the zeroed address lets the system choose a free port, which getsockname then
  // reads back. The socket listens before the thread starts, so a client may connect as soon as
  // the constructor returns, even if accept has not been reached.
  explicit Peer(std::function<std::string(const std::string&)> answer) {
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener, 1);
    socklen_t len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    thread = std::thread([this, answer] {
      const int s = accept(listener, nullptr, nullptr);
      for (;;) {
        unsigned char head[4];
        if (recv(s, head, 4, MSG_WAITALL) != 4) break;
        // The length is four bytes, highest first: 0 0 0 12 announces 12 bytes. The cast on the
        // first byte makes the shift by 24 unsigned, so a byte of 0x80 or more does not run into
        // the sign bit.
        const uint32_t n = (uint32_t{head[0]} << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
        std::string m(n, '\0');
        if (n && recv(s, m.data(), n, MSG_WAITALL) != static_cast<ssize_t>(n)) break;
        const std::string r = answer(m);
        if (r == "silent") {
          // Two seconds outlast the read time-out of 500 that the test sets, so the client gives
          // up first.
          sleep(2);
          break;
        }
        if (r.empty()) break;
        const bool last = r.back() == '!';
        const uint32_t k = static_cast<uint32_t>(r.size() - (last ? 1 : 0));
        const unsigned char out[4] = {static_cast<unsigned char>(k >> 24),
                                      static_cast<unsigned char>(k >> 16),
                                      static_cast<unsigned char>(k >> 8),
                                      static_cast<unsigned char>(k)};
        send(s, out, 4, 0);
        send(s, r.data(), k, 0);
        if (last) break;
      }
      close(s);
    });
  }
  ~Peer() {
    // Waits for the server loop to end, which takes a client that connected and then closed, or an
    // answer that ends the connection. A Peer to which nobody connects would wait in accept for
    // ever.
    thread.join();
    close(listener);
  }
};

// The channel sends the message blank-filled to the end of the reused array and copies back at
// most the receive area, blank-filled; a refused connection, a peer that closes the link or
// stays silent past the read time-out, and a reply longer than the area fail with the step's
// line and the Java message as the detail.
TEST(JavaBridge, DpControllerChannel) {
  SKIP_WITHOUT_VM();
  EXPECT_EQ(in_child([] {
              // The VM reads this variable while it is being created, so it must be set before the
              // start-up.
              setenv("JAVA_TOOL_OPTIONS", "-Dvork.tcp.timeout=500", 1);
              bool ok = check(initHLAAmbassador(VORK_FEDWRAP_JAR, 0) == 0, "start-up");
              // Written by the server's thread before it replies and read here after the reply has
              // arrived, so the exchange itself orders the accesses.
              std::string seen;
              {
                Peer peer([&seen](const std::string& m) {
                  seen = m;
                  return m.substr(0, 5) == "LONG," ? std::string(40, 'L') + "!" : "R:" + m.substr(0, 3);
                });
                int32_t st = -9;
                INIT_ZEDP_COMMUNICATION("   127.0.0.1        ", peer.port, st);
                ok = ok && check(st == 0, "connect");
                char receive[12];
                // Ten characters go into an area of 12, so two blanks follow in what is sent; the
                // reply "R:ABC" gets seven.
                DO_ZEDP_COMMUNICATION("ABCDEFGHIJ", 10, receive, 12, 1, st);
                ok = ok && check(st == 0, "first exchange") &&
                     check(seen == "ABCDEFGHIJ  ", "sent [" + seen + "]") &&
                     check(std::string(receive, 12) == "R:ABC       ", "received");
                ok = ok && check(doZEDPCommunication("XYZ", receive, 0, 3, 12) == 0, "second") &&
                     check(seen == "XYZ         ", "the earlier message is blanked: " + seen) &&
                     check(std::string(receive, 12) == "R:XYZ       ", "second reply");
                // The 40 characters do not fit in 12. The "!" makes the server close after this
                // reply, so the end of the block can join its thread.
                ok = ok && check(doZEDPCommunication("LONG,", receive, 0, 5, 12) == -2,
                                 "a reply longer than the area") &&
                     check(bridge_view().errorText == "ERROR: doZEDPCommunication - CallVoidMethod 2",
                           bridge_view().errorText);
              }
              {
                Peer silent([](const std::string&) { return std::string("silent"); });
                ok = ok && check(initZEDPCommunication("127.0.0.1", silent.port) == 0, "connect 2");
                char receive[12];
                ok = ok && check(doZEDPCommunication("A", receive, 0, 1, 12) == -2, "silence") &&
                     check(bridge_view().detailText.find("did not reply") != std::string::npos,
                           bridge_view().detailText);
              }
              {
                Peer closing([](const std::string&) { return std::string(); });
                ok = ok && check(initZEDPCommunication("127.0.0.1", closing.port) == 0, "connect 3");
                char receive[12];
                ok = ok && check(doZEDPCommunication("A", receive, 0, 1, 12) == -2, "closed") &&
                     check(bridge_view().detailText.find("closed") != std::string::npos,
                           bridge_view().detailText);
              }
              // Nothing listens on a port just released: the connection is refused.
              int port = 0;
              {
                Peer gone([](const std::string&) { return std::string(); });
                port = gone.port;
                const int s = socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                a.sin_port = htons(static_cast<uint16_t>(port));
                // The connection exists only to release the server: accept returns, the close
                // makes recv come back short, and the destructor can join the thread. Without it
                // the block would not end.
                connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
                close(s);
              }
              ::testing::internal::CaptureStdout();
              const int32_t st = initZEDPCommunication("127.0.0.1", port);
              const std::string out = ::testing::internal::GetCapturedStdout();
              ok = ok && check(st == -2, "refused") &&
                   check(out == "ERROR: initZEDPCommunication - newObject 1A\n", out) &&
                   check(bridge_view().detailText.find("refused") != std::string::npos,
                         bridge_view().detailText);
              return ok;
            }),
            0);
}

#endif

}  // namespace
}  // namespace vork
