// The co-simulation links' per-step costs:
//   RATIO call-through/direct <time ratio> target 1.2
// a user routine reached through its slot's call-through (the handle and routine checks and
// the argument forwarding) against a direct call of the same routine pointer; and
//   RATIO zedpco/socket
// one ZEDPCO step (the sentences of a body with four thrusters through the Java bridge's TCP
// client to a controller thread on loopback, and its reply parsed and applied) against a bare
// localhost socket send and receive of the same bytes. FAILED when the Java VM cannot start.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "bench/bench_ratio.h"
#include "cosim/java_bridge.h"
#include "cosim/zedp_exchange.h"
#include "cosim/zedp_link.h"
#include "forces/thrusters.h"
#include "frame/motion_records.h"
#include "platform/dynlib/dynlib.h"
#include "platform/process/runtime.h"
#include "sysfil/dp_system.h"

namespace vork {
namespace {

// A user routine of the external-force shape: adds the entry count into the result.
extern "C" void bench_gfexfo(int32_t*, float*, double*, int32_t*, int32_t*, float*, int32_t* count,
                             float*, float*, int32_t*, float*, void*, int32_t*, int32_t*,
                             int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, char*, double*,
                             double*, double*, float* result, int32_t* ierr) {
  result[0] += static_cast<float>(*count);
  *ierr = 0;
}
using Gfexfo = decltype(&bench_gfexfo);

struct Areas {
  int32_t iw[4] = {}, ipdms[4] = {}, info[14] = {}, count = 1, words[4] = {}, j = 1, kind = 1,
          axes = 0, w7 = 0, w8 = 0, w9 = 0, nids = 0, ierr = 0;
  float rw[4] = {}, step[6] = {}, ea[3] = {}, eb[3] = {}, record[9] = {}, result[6] = {};
  double dw[4] = {}, state[kStateWords] = {}, rot[9] = {}, v6[6] = {};
  char names[1] = {' '};
  int32_t work = 0;
};

void BM_CallThrough(benchmark::State& st) {
  Areas a;
  d_module_record record;
  record.routine = reinterpret_cast<void*>(&bench_gfexfo);
  DModuleHandle h = &record;
  benchmark::DoNotOptimize(h);
  const UserDataBase db{a.iw, a.rw, a.dw, a.ipdms};
  const GfexfoArgs g{&a.count, a.ea, a.eb, a.words, a.record, &a.work, &a.j, &a.kind, &a.axes,
                     &a.w7, &a.w8, &a.w9, &a.nids, a.names, a.state, a.rot, a.v6, a.result};
  int32_t status = 0;
  for (auto _ : st) {
    CALL_USER_GFEXFO(h, status, db, a.info, a.step, g, &a.ierr);
    benchmark::DoNotOptimize(status);
  }
  benchmark::DoNotOptimize(a.result[0]);
}
BENCHMARK(BM_CallThrough);

void BM_DirectCall(benchmark::State& st) {
  Areas a;
  Gfexfo routine = &bench_gfexfo;
  benchmark::DoNotOptimize(routine);
  for (auto _ : st) {
    routine(a.iw, a.rw, a.dw, a.ipdms, a.info, a.step, &a.count, a.ea, a.eb, a.words, a.record,
            &a.work, &a.j, &a.kind, &a.axes, &a.w7, &a.w8, &a.w9, &a.nids, a.names, a.state,
            a.rot, a.v6, a.result, &a.ierr);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(a.result[0]);
}
BENCHMARK(BM_DirectCall);

// A controller on loopback: answers every framed message with `reply`; records the length of
// the last message it received.
struct Controller {
  int listener = -1, port = 0;
  std::string reply;
  size_t last_message = 0;
  explicit Controller(std::string r) : reply(std::move(r)) {
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener, 1);
    socklen_t len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    std::thread([this] {
      const int s = accept(listener, nullptr, nullptr);
      const int one = 1;
      setsockopt(s, IPPROTO_TCP, 1 /* TCP_NODELAY */, &one, sizeof one);
      std::string m;
      for (;;) {
        unsigned char head[4];
        if (recv(s, head, 4, MSG_WAITALL) != 4) break;
        const uint32_t n = (uint32_t{head[0]} << 24) | (uint32_t{head[1]} << 16) |
                           (uint32_t{head[2]} << 8) | head[3];
        m.resize(n);
        if (n && recv(s, m.data(), n, MSG_WAITALL) != static_cast<ssize_t>(n)) break;
        last_message = n;
        const uint32_t k = static_cast<uint32_t>(reply.size());
        std::string out(4 + reply.size(), '\0');
        out[0] = static_cast<char>(k >> 24), out[1] = static_cast<char>(k >> 16);
        out[2] = static_cast<char>(k >> 8), out[3] = static_cast<char>(k);
        std::memcpy(out.data() + 4, reply.data(), reply.size());
        if (send(s, out.data(), out.size(), 0) != static_cast<ssize_t>(out.size())) break;
      }
      close(s);
    }).detach();
  }
};

// A command for each of the body's four thrusters, within their limits, then the zero pairs of
// the thrusters it does not have.
std::string zedp_reply() {
  std::string r = "$ZEDPA,1,0,";
  for (int p = 0; p < 20; ++p) r += p < 4 ? "1500.0,90.0," : "0.0,0.0,";
  return r + "*";
}

// One body of the external controller with four azimuth thrusters.
struct ZedpCase {
  double state[kStateWords] = {10.0, -20.0, 0.5, 0.01, -0.02, 1.0};
  float angle = 0.5f;
  float thr[4][30] = {};
  ZedpSystem system;
  ZedpCase() {
    std::memcpy(system.mass_unit, "MG      ", 8);
    ZedpBody b;
    b.dp_kind = kZedpController, b.outputs_kind23 = 1, b.state = state, b.angle = &angle;
    for (auto& t : thr) {
      t[kThrMinimum - 1] = 0.0f, t[kThrMaximum - 1] = 2.0f;
      b.thrusters.push_back({4, t});
    }
    system.bodies.push_back(b);
  }
};

bool g_bridge = false;
size_t g_message = 0;

void BM_Zedpco(benchmark::State& st) {
  static Runtime* runtime = Runtime::scripted().release();
  static RuntimeScope scope(*runtime);
  static Controller controller(zedp_reply());
  static ZedpCase c;
  if (!g_bridge) {
    if (!std::getenv("JAVA_HOME")) setenv("JAVA_HOME", VORK_JAVA_HOME, 1);
    int32_t status = -1;
    if (initHLAAmbassador(VORK_FEDWRAP_JAR, 0) == 0)
      INIT_ZEDP_COMMUNICATION("127.0.0.1", controller.port, status);
    if (status != 0) {
      st.SkipWithError("the Java bridge or the controller link did not start");
      return;
    }
    g_bridge = true;
  }
  int32_t step = 1;
  for (auto _ : st) {
    int32_t ierr = 0;
    ZEDPCO(c.system, step++, 6, ierr);
    if (ierr != 0) {
      std::fputs(runtime->captured().c_str(), stderr);
      st.SkipWithError("ZEDPCO failed");
      return;
    }
  }
  g_message = controller.last_message;
}
BENCHMARK(BM_Zedpco);

// The same bytes both ways over a bare loopback socket.
void BM_Socket(benchmark::State& st) {
  if (g_message == 0) {
    st.SkipWithError("no ZEDPCO message to compare with");
    return;
  }
  // The benchmark calls this function several times; the controller serves one connection.
  static Controller controller(zedp_reply());
  static int s = -1;
  if (s < 0) {
    s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(controller.port));
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      st.SkipWithError("no loopback connection");
      return;
    }
    const int one = 1;
    setsockopt(s, IPPROTO_TCP, 1 /* TCP_NODELAY */, &one, sizeof one);
  }
  std::string out(4 + g_message, ' ');
  const uint32_t n = static_cast<uint32_t>(g_message);
  out[0] = static_cast<char>(n >> 24), out[1] = static_cast<char>(n >> 16);
  out[2] = static_cast<char>(n >> 8), out[3] = static_cast<char>(n);
  std::string in(4 + controller.reply.size(), '\0');
  for (auto _ : st) {
    if (send(s, out.data(), out.size(), 0) != static_cast<ssize_t>(out.size()) ||
        recv(s, in.data(), in.size(), MSG_WAITALL) != static_cast<ssize_t>(in.size())) {
      st.SkipWithError("loopback exchange failed");
      break;
    }
    benchmark::DoNotOptimize(in.data());
  }
}
BENCHMARK(BM_Socket);

}  // namespace
}  // namespace vork

int main(int argc, char** argv) {
  return vork::bench::run_with_ratios(
      argc, argv,
      {{"BM_CallThrough", "BM_DirectCall", "call-through/direct", 1.2},
       // Both sides wait on the controller's process: by real time.
       {"BM_Zedpco", "BM_Socket", "zedpco/socket", 2, 1.0, false}});
}
