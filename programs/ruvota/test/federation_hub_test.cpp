// The time-domain program against the federation hub as a second process: the run joins through
// the Java bridge, registers its objects, passes the three synchronisation points, publishes the
// barge stamped with the step's time or follows the hub's body, and ends on the manager's stop
// request; the hub's record of what it received is compared. A hub that cannot be reached,
// leaves or answers garbage ends the run with the bridge's texts and IERR -1.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cosim/test/vm_child.h"
#include "core/packing.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "frame/test/example_runs.h"
#include "dynamics/mass_model.h"
#include "forces/winch.h"
#include "platform/process/runtime.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/channel_selection.h"
#include "programs/ruvota/test/barge_run.h"

namespace vork {
namespace {

#ifdef VORK_FEDWRAP_JAR

namespace fs = std::filesystem;
using vm_test::check;

// The hub process: started with its options, its port read from the file it writes.
struct Hub {
  Hub(const fs::path& dir, const std::vector<std::string>& options) : record(dir / "hub.rec") {
    const fs::path port_file = dir / "hub.port";
    const std::string java = std::string(std::getenv("JAVA_HOME")) + "/bin/java";
    std::vector<std::string> args = {java, "-cp", VORK_FEDWRAP_JAR,
                                     "brentalo.hla.hub.FederationHub", "--port-file",
                                     port_file.string(), "--record", record.string()};
    args.insert(args.end(), options.begin(), options.end());
    pid = fork();
    if (pid == 0) {
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    for (int i = 0; i < 400 && port == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::ifstream in(port_file);
      if (in) in >> port;
    }
  }
  ~Hub() {
    if (pid <= 0) return;
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  using Fields = std::vector<std::string>;
  static Fields split(const std::string& line) {
    Fields f;
    std::stringstream s(line);
    std::string x;
    while (std::getline(s, x, '\t')) f.push_back(x);
    return f;
  }
  // The record's requests with their answers, each split into fields.
  std::vector<std::pair<Fields, Fields>> exchanges() const {
    std::vector<std::pair<Fields, Fields>> out;
    std::ifstream in(record);
    std::string line;
    while (std::getline(in, line)) {
      const size_t arrow = line.find("\t=>\t");
      out.emplace_back(split(line.substr(0, arrow)),
                       arrow == std::string::npos ? Fields{} : split(line.substr(arrow + 4)));
    }
    return out;
  }
  // The record's requests (the part before the answer), split into fields.
  std::vector<Fields> requests() const {
    std::vector<Fields> out;
    for (auto& e : exchanges()) out.push_back(std::move(e.first));
    return out;
  }
  fs::path record;
  pid_t pid = -1;
  int port = 0;
};

// A loopback port that was free a moment ago and has no listener now.
int free_port() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

void put_text(int32_t* words, const std::string& text) { PACK_TEXT_WORDS(FCStr(text), words, 120); }

// The barge run of one case, in a child process (one Java VM per process): its status and print.
struct Outcome {
  int32_t status = 0;
  std::string print;
  std::vector<double> state;  // the barge's final position
  float run_length = 0, speed = 0;  // of the first coupling point's winch, when there is one
};

// `couplings`: the barge's coupling forces are computed (they act only when selected).
bool run_barge(int port, bool driven, Outcome& out, const barge_test::RunSetup& setup = {},
               bool couplings = false) {
  testing::ScopedRuntime rt;
  rt->env_override["FEDWRAP_PATH"] = std::string(VORK_FEDWRAP_JAR);
  barge_test::BargeRun r(setup);
  if (!check(r.prepare() == 0, "prepared")) return false;
  const WorkspaceArrays a{r.ws(), r.ipdms.data()};
  if (couplings)
    ChannelKindTable<int32_t>(a.ints(kChannelKindArray), kResponseKindSlots).kind(kCouplingKind, 1) =
        kResultChannel;
  int32_t* key = a.ints(kKeyArray);
  key[kHlaFlag - 1] = 1;
  key[kHlaPort - 1] = port;
  int32_t* text = a.ints(kTextArray);
  put_text(text + kHlaHostText - 1, "127.0.0.1");
  put_text(text + kHlaFederationText - 1, "KavFed");
  put_text(text + kHlaFederateText - 1, "ruvota-1");
  BodyKeyRecord<int32_t> body(a.ints(kIkbdy), key[kNikbdy - 1], 1);
  int32_t* body_text = text + (a.key().body_text_start(1) - 1);
  if (driven) {
    body[kBodyType] = 4;
    body[kImportCode] = 2;
    put_text(body_text + kImportNameText - 1, "TUG_1");
  } else {
    body[kHlaExport] = 1;
    put_text(body_text + kHlaExportText - 1, "BARGE_HLA");
  }
  out.status = r.run();
  out.print = r.print();
  const double* x = a.doubles(kStateArray);
  out.state.assign(x, x + 6);
  if (a.key()[kCouplingPointCount] > 0) {
    const CouplingPointRecord<const int32_t> point(a.ints(kCouplingPointArray));
    const float* w = a.reals(kCouplingPointReals) + (point[kPointDataStart] - 1);
    out.run_length = w[kWinchRunLength - 1];
    out.speed = w[kWinchSpeed - 1];
  }
  return true;
}

std::vector<std::vector<std::string>> with_op(const std::vector<std::vector<std::string>>& r,
                                              const std::string& op) {
  std::vector<std::vector<std::string>> out;
  for (const auto& f : r)
    if (!f.empty() && f[0] == op) out.push_back(f);
  return out;
}

TEST(FederationHub, PublishedBargeStampedWithTheStepTime) {
  SKIP_WITHOUT_VM();
  testing::TempDir dir;
  Hub hub(dir.path(), {"--stop-after", "5", "--body", "TUG_1", "--force", "TUG_PUSH"});
  ASSERT_GT(hub.port, 0) << "the hub did not start";
  const int port = hub.port;
  const fs::path rec = hub.record;
  EXPECT_EQ(vm_test::in_child([&] {
              Outcome o;
              if (!run_barge(port, false, o)) return false;
              bool ok = check(o.status == 0, "run status 0:\n" + o.print);
              ok &= check(o.print.find("STOP REQUESTED BY THE SIMULATION MANAGER AFTER STEP       5") !=
                              std::string::npos, "stop line");
              // The last body values the hub got are the final state.
              std::ofstream(rec.string() + ".state") << o.state[0] << " " << o.state[2];
              return ok;
            }),
            0);
  const auto r = hub.requests();
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r[0], (std::vector<std::string>{"JOIN", "KavFed", "ruvota-1", "0.25"}));
  // One object, the barge, with five attributes of six values.
  const auto reg = with_op(r, "REGISTER");
  ASSERT_EQ(reg.size(), 1u);
  EXPECT_EQ(reg[0][2], "BARGE_HLA");
  const auto init = with_op(r, "INITIALIZE");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0][4], "6 6 6 6 6");
  // The synchronisation points in order.
  std::vector<std::string> labels;
  for (const auto& f : with_op(r, "SYNC")) labels.push_back(f[2]);
  // (The bridge passes names without their trailing blanks.)
  EXPECT_EQ(labels, (std::vector<std::string>{"Object_Registration_Completed",
                                              "Object_Initialization_Completed",
                                              "Object_Discovery_Completed"}));
  // The start value untimed (time 0), then one send per step at m dt, and the advances.
  const auto sends = with_op(r, "SEND");
  ASSERT_EQ(sends.size(), 6u);
  std::vector<double> advances;
  for (const auto& f : with_op(r, "ADVANCE")) advances.push_back(std::stod(f[2]));
  EXPECT_EQ(advances, (std::vector<double>{0.25, 0.5, 0.75, 1.0, 1.25}));
  for (int m = 0; m <= 5; ++m) {
    EXPECT_EQ(std::stod(sends[m][3]), 0.25 * m) << m;
    EXPECT_EQ(sends[m].size(), 10u);  // five attributes
  }
  // The position sent after the last step is where the barge ended.
  std::ifstream st(rec.string() + ".state");
  double x = 0, z = 0;
  st >> x >> z;
  std::stringstream pos(sends[5][5]);
  std::string kind;
  double px = 0, py = 0, pz = 0;
  pos >> kind >> px >> py >> pz;
  EXPECT_EQ(kind, "D");
  EXPECT_NEAR(px, x, 1e-6 * std::max(1.0, std::fabs(x)));
  EXPECT_NEAR(pz, z, 1e-6 * std::max(1.0, std::fabs(z)));
  EXPECT_TRUE(with_op(r, "DIVEST").empty());
}

TEST(FederationHub, DrivenBargeFollowsTheHubsBody) {
  SKIP_WITHOUT_VM();
  testing::TempDir dir;
  Hub hub(dir.path(), {"--stop-after", "3", "--body", "TUG_1"});
  ASSERT_GT(hub.port, 0);
  const int port = hub.port;
  EXPECT_EQ(vm_test::in_child([&] {
              Outcome o;
              if (!run_barge(port, true, o)) return false;
              bool ok = check(o.status == 0, "run status 0:\n" + o.print);
              // The hub's body at the time of the last value read: the second advance.
              const double t = 0.5, want[6] = {10.0 + t, 2.0, -1.0, 0.0, 0.0, 0.1 * t};
              for (int i = 0; i < 6; ++i)
                ok &= check(std::fabs(o.state[i] - want[i]) < 1e-12, "state " + std::to_string(i));
              return ok;
            }),
            0);
  const auto found = with_op(hub.requests(), "OBJECT");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0][1], "simManager");
  EXPECT_EQ(found[1][1], "TUG_1");
}

// The values of a request's value field ("I 1 2", "D 0.5 ..."), without the kind letter.
std::vector<double> values_of(const std::string& field) {
  std::stringstream v(field);
  std::string kind;
  v >> kind;
  std::vector<double> x;
  for (double d; v >> d;) x.push_back(d);
  return x;
}

// The handles the hub gave out: classes, attributes (by class and name) and registered objects.
struct Handles {
  explicit Handles(const std::vector<std::pair<Hub::Fields, Hub::Fields>>& exchanges) {
    for (const auto& [q, a] : exchanges) {
      if (a.size() != 2 || a[0] != "OK") continue;
      if (q.size() == 2 && q[0] == "CLASS") classes[q[1]] = a[1];
      if (q.size() == 3 && q[0] == "ATTRIBUTE") attributes[q[1] + " " + q[2]] = a[1];
      if (q.size() == 4 && q[0] == "REGISTER") objects[q[2]] = a[1];
    }
  }
  std::string attribute(const std::string& cls, const std::string& name) {
    return attributes[classes[cls] + " " + name];
  }
  std::map<std::string, std::string> classes, attributes, objects;
};

// One attribute of one object as the federate sent it: (time, values) of every send.
std::vector<std::pair<double, std::vector<double>>> sent(const std::vector<Hub::Fields>& r,
                                                         const std::string& object,
                                                         const std::string& attribute) {
  std::vector<std::pair<double, std::vector<double>>> out;
  for (const auto& f : with_op(r, "SEND")) {
    if (f.size() < 6 || f[2] != object) continue;
    std::stringstream s(f[4]);
    std::string a;
    for (size_t k = 0; s >> a && 5 + k < f.size(); ++k)
      if (a == attribute) out.emplace_back(std::stod(f[3]), values_of(f[5 + k]));
  }
  return out;
}

// Whether the federate gave the attribute of the object away.
bool divested(const std::vector<Hub::Fields>& r, const std::string& object,
              const std::string& attribute) {
  for (const auto& f : with_op(r, "DIVEST"))
    if (f.size() >= 4 && f[2] == object && f[3] == attribute) return true;
  return false;
}

// The integer sent each time, runs of one value kept once.
std::vector<int> changes(const std::vector<std::pair<double, std::vector<double>>>& sends) {
  std::vector<int> out;
  for (const auto& [t, v] : sends)
    if (!v.empty() && (out.empty() || out.back() != static_cast<int>(v[0])))
      out.push_back(static_cast<int>(v[0]));
  return out;
}

// The example's system with a deck winch on the barge whose speed the federation commands:
// acceleration limit 100, speed limit 0.5, 10 of wire to add, 20 on the drum at start.
fs::path winch_system(const fs::path& dir) {
  std::string text = testing::read_file(testing::example_file("sys-DEMO.dat"));
  const size_t environment = text.find("ENVI DATA SPEC");
  text.insert(environment,
              "BODY COMP\n"
              "COUP POIN\n"
              "Deck winch at the bow\n"
              "commanded by the federation\n"
              "WINCHPT FIXE 40.0 0.0 2.0\n"
              "COUP WINC\n"
              "DECKWINCH HLA\n"
              "100.0 0.5 10.0 20.0\n");
  const fs::path file = dir / "sys-WINCH.dat";
  testing::write_file(file, text);
  return file;
}

// The barge's winch against the hub's speed schedule, 0.8 from time 0 (beyond the limit: 0.5)
// and -0.2 from time 1: the winch takes each command from the step after the advance that
// brought it, so over the eight steps of 0.25 it runs three at 0.5 and four at -0.2 and pays
// out 0.25 (3 x 0.5 - 4 x 0.2) = 0.175. The hub records the feedback (speed, run length) of
// every evaluation.
TEST(FederationHub, CommandedWinchPaysOutAtTheHubsSpeeds) {
  SKIP_WITHOUT_VM();
  testing::TempDir dir;
  barge_test::RunSetup setup;
  setup.system = winch_system(dir.path()).string();
  Hub hub(dir.path(), {"--stop-after", "8", "--winch-speeds", "0:0.8,1:-0.2"});
  ASSERT_GT(hub.port, 0);
  const int port = hub.port;
  const fs::path kept = dir.path() / "winch.state";
  EXPECT_EQ(vm_test::in_child([&] {
              Outcome o;
              if (!run_barge(port, false, o, setup)) return false;
              std::ofstream(kept) << o.run_length << " " << o.speed;
              bool ok = check(o.status == 0, "run status 0:\n" + o.print);
              ok &= check(std::fabs(o.run_length - 0.175f) < 1e-5f,
                          "run length " + std::to_string(o.run_length));
              ok &= check(std::fabs(o.speed + 0.2f) < 1e-6f, "speed " + std::to_string(o.speed));
              return ok;
            }),
            0);
  // The winch's object and the handles of its attributes, from the hub's answers.
  Handles h(hub.exchanges());
  const std::string winch = h.objects["DECKWINCH"];
  const std::string value = h.attribute("KAV.OneAxisControllable", "value");
  const std::string feedback = h.attribute("KAV.OneAxisControllable", "feedback");
  const std::string dinfo = h.attribute("KAV.OneAxisControllable", "dInfo");
  ASSERT_FALSE(winch.empty());
  ASSERT_FALSE(feedback.empty());
  ASSERT_FALSE(dinfo.empty());
  const auto r = hub.requests();
  EXPECT_TRUE(divested(r, winch, value));
  for (const auto& [t, x] : sent(r, winch, dinfo))
    EXPECT_EQ(x, (std::vector<double>{-0.5, 0.5, -10.0, 20.0}));  // the limits at start
  // The feedback of every send of the winch: the start value, then one per evaluation.
  std::vector<std::pair<double, double>> back;
  for (const auto& [t, x] : sent(r, winch, feedback))
    if (x.size() == 2) back.emplace_back(x[0], x[1]);
  ASSERT_GE(back.size(), 8u);
  std::vector<double> speeds;  // the speeds in the order the winch ran them
  for (const auto& [v, l] : back)
    if (speeds.empty() || std::fabs(v - speeds.back()) > 1e-6) speeds.push_back(v);
  ASSERT_EQ(speeds.size(), 3u);
  EXPECT_EQ(speeds[0], 0.0);
  EXPECT_NEAR(speeds[1], 0.5, 1e-6);
  EXPECT_NEAR(speeds[2], -0.2, 1e-6);
  float length = 0, speed = 0;
  std::ifstream(kept) >> length >> speed;
  EXPECT_NEAR(back.back().first, speed, 1e-6);
  EXPECT_NEAR(back.back().second, length, 1e-6);
  EXPECT_NEAR(back.back().second, 0.175, 1e-5);
}

// The wire of the hook test: stiffness EA, rest length.
constexpr double kTowEa = 1.0e4, kTowLength = 11.5;

// The example's system with a tug whose motion the federation gives (the hub's body TUG_1, at
// x = 10 + t beside the barge's point (0, 2, -1)) and a towing wire from the tug whose end 2
// starts free under the federation's control; the barge carries a connectable point for it.
// The wire is exported, so every evaluation sends its end points and its tension.
fs::path towing_system(const fs::path& dir) {
  std::string text = testing::read_file(testing::example_file("sys-DEMO.dat"));
  const size_t environment = text.find("ENVI DATA SPEC");
  std::ostringstream wire;
  wire << kTowEa << " " << kTowLength << " 0.0 0.0 0 1 0 1\n";
  text.insert(environment,
              "BODY COMP\n"
              "COUP POIN\n"
              "Bollard on the barge's side\n"
              "where the federation hooks the towing wire\n"
              "CP_BARGE FIXE 0.0 2.0 -1.0\n"
              "HLA CONN\n"
              "CP_BARGE\n"
              "BODY DATA SPEC\n"
              "TUG\n"
              "Harbour tug\n"
              "moved by the federation\n"
              "with the towing wire\n"
              "4 2\n"
              "TUG_1\n"
              "BODY LOCA DATA\n"
              "10.0 2.0 -1.0 0.0 0.0 0.0\n"
              "BODY MASS DATA\n"
              "Tug mass\n"
              "as a point\n"
              "0.0 0.0 0.0\n"
              "MASS COEF\n"
              "500.0 1.0E4 0.0 1.0E4 0.0 0.0 1.0E4\n"
              "COUP DATA\n"
              "TOWWIRE\n"
              "Towing wire of the tug\n"
              "hooked and unhooked by the federation\n"
              "SIMP WIRE COUP\n"
              "TUG 0.0 0.0 0.0\n"
              "@NONE\n"
              "0 /\n" +
                  wire.str() +
                  "TOWWIRE_HLA\n"
                  "TOWWIRE_E2\n"
                  "0 0 0\n");
  const fs::path file = dir / "sys-TOW.dat";
  testing::write_file(file, text);
  return file;
}

// One towing run against a hub in `dir` with the line-end requests `hooks` (none: ""), 16
// steps of 0.25: the hub's record and its handles.
struct TowRun {
  TowRun(const fs::path& dir, const std::string& hooks) {
    fs::create_directories(dir);
    barge_test::RunSetup setup;
    setup.system = towing_system(dir).string();
    std::vector<std::string> options = {"--stop-after", "16", "--body", "TUG_1"};
    if (!hooks.empty()) options.insert(options.end(), {"--hook-line-end", hooks});
    Hub hub(dir, options);
    EXPECT_GT(hub.port, 0);
    const int port = hub.port;
    EXPECT_EQ(vm_test::in_child([&] {
                Outcome o;
                if (!run_barge(port, false, o, setup, true)) return false;
                return check(o.status == 0, "run status 0:\n" + o.print);
              }),
              0);
    exchanges = hub.exchanges();
    for (auto& e : exchanges) requests.push_back(e.first);
  }
  std::vector<std::pair<Hub::Fields, Hub::Fields>> exchanges;
  std::vector<Hub::Fields> requests;
};

// The hub hooks the tug's wire onto the barge's point at its 4th time advance and frees it at
// the 12th. The line end reports 1 when hooked and 2 once the wire law has taken the hook (the
// wire was slack, 10.75 against 11.5, when it came); the point names the line end while it
// carries it. Every exported tension is the wire law's closed form on the exported end points,
// EA / l0 (L - l0) when taut, and it is non-zero only between the hook and the unhook. Against
// the same run without requests, the barge is pulled towards the tug (+x) exactly while the
// wire is taut.
TEST(FederationHub, TowingWireIsHookedAndUnhookedByTheHub) {
  SKIP_WITHOUT_VM();
  testing::TempDir dir;
  const TowRun run(dir.path() / "hooked", "TOWWIRE_E2@4=CP_BARGE,TOWWIRE_E2@12=");
  const TowRun baseline(dir.path() / "free", "");
  Handles h(run.exchanges);
  const std::string end = h.objects["TOWWIRE_E2"], point = h.objects["CP_BARGE"],
                    wire = h.objects["TOWWIRE_HLA"], barge = h.objects["BARGE_HLA"];
  ASSERT_FALSE(end.empty());
  ASSERT_FALSE(point.empty());
  ASSERT_FALSE(wire.empty());
  ASSERT_FALSE(barge.empty());
  const auto& r = run.requests;
  EXPECT_TRUE(divested(r, end, h.attribute("KAV.ConnectableLineEnd", "connectedPoint")));
  const auto end_status = sent(r, end, h.attribute("KAV.ConnectableLineEnd", "iStatus"));
  EXPECT_EQ(changes(end_status), (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(changes(sent(r, point, h.attribute("KAV.ConnectionPoint", "iStatus"))),
            (std::vector<int>{0, std::stoi(end), 0}));
  // The times the line end reported the hook and the unhook.
  double hooked = -1, freed = -1;
  for (const auto& [t, v] : end_status) {
    if (v[0] == 1 && hooked < 0) hooked = t;
    if (v[0] == 0 && hooked >= 0 && freed < 0) freed = t;
  }
  ASSERT_GT(hooked, 0);
  ASSERT_GT(freed, hooked);
  const auto nodes = sent(r, wire, h.attribute("KAV.SlenderSystem", "nodeCoordinates"));
  const auto tensions = sent(r, wire, h.attribute("KAV.SlenderSystem", "elementResults"));
  ASSERT_EQ(nodes.size(), tensions.size());
  ASSERT_GT(nodes.size(), 8u);
  double taut = -1;                 // the time of the first taut evaluation
  std::map<double, double> pull_x;  // the surge pull on the barge [kN] of each time's last evaluation
  for (size_t i = 0; i < nodes.size(); ++i) {
    const auto& [t, p] = nodes[i];
    SCOPED_TRACE("send at " + std::to_string(t));
    ASSERT_EQ(p.size(), 6u);
    ASSERT_EQ(tensions[i].second.size(), 1u);
    const double tension = tensions[i].second[0];
    if (t <= hooked || t >= freed) {
      EXPECT_EQ(tension, 0.0);
      continue;
    }
    const double length = std::hypot(p[3] - p[0], p[4] - p[1], p[5] - p[2]);
    // The tension in N: the unit of force is kN (mass in Mg).
    const double want = 1000.0 * kTowEa / kTowLength * std::max(0.0, length - kTowLength);
    EXPECT_NEAR(tension, want, 1e-6 * std::max(1.0, want));
    if (tension > 0 && taut < 0) taut = t;
    pull_x[t] = tension / 1000.0 * (p[0] - p[3]) / length;  // end 1 is the tug's
  }
  ASSERT_GT(taut, hooked);
  // The barge's surge acceleration, hooked run less free run, at each published time: none
  // until the wire is taut; then, a step later, the pull over the barge's surge mass (12300 Mg
  // and 615 Mg added; within 2 %, the rest being the other degrees of freedom and the changed
  // motion); after the unhook only what the changed motion leaves.
  constexpr double kSurgeMass = 12300.0 + 615.0, kDt = 0.25;
  Handles hb(baseline.exchanges);
  const std::string acceleration = h.attribute("KAV.Body", "acceleration");
  const auto with = sent(r, barge, acceleration);
  const auto without = sent(baseline.requests, hb.objects["BARGE_HLA"], acceleration);
  ASSERT_EQ(with.size(), without.size());
  ASSERT_GE(with.size(), 16u);
  double peak = 0;
  int pulled = 0;
  for (size_t i = 0; i < with.size(); ++i) {
    const double t = with[i].first, da = with[i].second.at(0) - without[i].second.at(0);
    SCOPED_TRACE("published at " + std::to_string(t));
    ASSERT_EQ(without[i].first, t);
    if (t <= taut) {
      EXPECT_EQ(da, 0.0);
    } else if (t <= freed) {
      const auto f = pull_x.find(t - kDt);
      ASSERT_NE(f, pull_x.end());
      EXPECT_GT(da, 0.0);
      EXPECT_NEAR(da, f->second / kSurgeMass, 0.02 * f->second / kSurgeMass);
      peak = std::max(peak, da);
      ++pulled;
    } else {
      EXPECT_LT(std::fabs(da), 0.05 * peak);
    }
  }
  EXPECT_GE(pulled, 4);
  EXPECT_GT(with.back().first, freed);
}

// A hub that cannot be reached, one that leaves after the second step, one that answers
// garbage from then on and one whose scenario asks for a line end the run never registered
// (the hub refuses the second advance with its reason): the run ends with IERR -1 after the bridge's texts, the operation that
// failed and what the hub did, and no crash.
TEST(FederationHub, LostOrGarbledHubEndsTheRun) {
  SKIP_WITHOUT_VM();
  struct Case {
    const char* what;
    std::vector<std::string> options;  // empty: no hub at all
    const char* text;
  };
  const Case cases[] = {
      {"unreachable", {}, " cannot be reached: Connection refused"},
      {"leaves", {"--leave-after", "2"}, " closed the connection"},
      {"garbage", {"--garbage-after", "2"}, "Malformed answer from the federation hub"},
      {"hook of a line end the run does not have", {"--hook-line-end", "NOWIRE@2=CP_BARGE"},
       "Line end 'NOWIRE' is not registered"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    int port = 0;
    std::unique_ptr<Hub> hub;
    if (c.options.empty()) {
      port = free_port();
    } else {
      hub = std::make_unique<Hub>(dir.path(), c.options);
      port = hub->port;
    }
    ASSERT_GT(port, 0);
    const std::string text = c.text;
    EXPECT_EQ(vm_test::in_child([&] {
                Outcome o;
                if (!run_barge(port, false, o)) return false;
                bool ok = check(o.status == -1, "status -1");
                ok &= check(o.print.find(text) != std::string::npos, "text in print:\n" + o.print);
                return ok;
              }),
              0);
  }
}

// A client of the hub's protocol on a raw connection: lines out, lines back.
struct RawClient {
  explicit RawClient(int port) {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    connected = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawClient() {
    if (fd >= 0) close(fd);
  }
  bool send_text(const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
      const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  // The next answer line (without its line end); empty when the hub closed first.
  std::string line() {
    std::string out;
    char c;
    while (::recv(fd, &c, 1, 0) == 1 && c != '\n') out += c;
    return out;
  }
  // Ends the connection with a reset instead of the orderly close.
  void reset() {
    const linger l{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    close(fd);
    fd = -1;
  }
  int fd = -1;
  bool connected = false;
};

// The hub ends by itself (status 0) within a few seconds; -1 when it did not.
int hub_end_status(Hub& hub) {
  for (int i = 0; i < 200; ++i) {
    int status = 0;
    if (waitpid(hub.pid, &status, WNOHANG) == hub.pid) {
      hub.pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

// Requests the protocol refuses: a join or time advance to a time that is not a finite number,
// and a line longer than the hub reads (which ends the service); a connection reset by the
// federate ends the hub quietly, the record saying so.
TEST(FederationHub, RefusesNonFiniteTimesAndOverlongLines) {
  SKIP_WITHOUT_VM();
  testing::TempDir dir;
  {
    Hub hub(dir.path(), {});
    ASSERT_GT(hub.port, 0);
    RawClient c(hub.port);
    ASSERT_TRUE(c.connected);
    for (const char* time : {"NaN", "Infinity", "-Infinity"}) {
      ASSERT_TRUE(c.send_text(std::string("JOIN\tKavFed\tfed\t") + time + "\n"));
      const std::string answer = c.line();
      EXPECT_EQ(answer.rfind("ERR\t", 0), 0u) << answer;
      EXPECT_NE(answer.find("is not a finite number"), std::string::npos) << answer;
    }
    ASSERT_TRUE(c.send_text("JOIN\tKavFed\tfed\t0.5\n"));
    const Hub::Fields joined = Hub::split(c.line());
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[0], "OK");
    ASSERT_TRUE(c.send_text("ADVANCE\t" + joined[1] + "\tNaN\n"));
    EXPECT_EQ(c.line().rfind("ERR\t", 0), 0u);
    // Two million characters without a line end.
    c.send_text(std::string(2 << 20, 'x'));
    const std::string answer = c.line();
    EXPECT_EQ(answer.rfind("ERR\t", 0), 0u) << answer.substr(0, 200);
    EXPECT_NE(answer.find("longer than"), std::string::npos) << answer.substr(0, 200);
    EXPECT_EQ(hub_end_status(hub), 0);
  }
  {
    fs::create_directory(dir / "reset");
    Hub hub(dir / "reset", {});
    ASSERT_GT(hub.port, 0);
    RawClient c(hub.port);
    ASSERT_TRUE(c.connected);
    ASSERT_TRUE(c.send_text("CLASS\tKAV.Body\n"));
    EXPECT_EQ(c.line().rfind("OK", 0), 0u);
    c.reset();
    EXPECT_EQ(hub_end_status(hub), 0);
    EXPECT_NE(testing::read_file(hub.record).find("CONNECTION LOST"), std::string::npos);
  }
}

// The bundled barge in the working directory with an HLA COMM SPEC group of `host` and `port`,
// its initial condition written by keplan, and a short unattended ruvota run of 20 steps of
// 0.5 s prepared; false when keplan fails.
bool prepare_hla_barge(const std::string& host, int port) {
  std::string sys = testing::read_file(testing::example_file("sys-DEMO.dat"));
  const size_t end = sys.rfind("END\n");
  if (end == std::string::npos) return false;
  sys.insert(end, "HLA COMM SPEC\n" + host + "\n" + std::to_string(port) + "\nKavFed\nruvota-1\n");
  if (testing::StaticBatch{.system = sys, .sysid = "TEST"}.run(VORK_KEPLAN).status != 0)
    return false;
  testing::UnattendedRun{.runpar = "wave_method = 2\nwind_method = 1\npower_of_2_fft = 7\n"
                                   "time_step = 0.5\nnumber_simulation_steps = 20\n",
                         .sysid = "TEST",
                         .runpar_file = "runpar.txt"}
      .write();
  return true;
}

// ruvota run as a user runs it, on the barge with an HLA COMM SPEC group naming the hub: a hub
// that goes away after two time advances is an error of the run (status 1, the bridge's line on
// the terminal, the reason in the print file), not a stop; no Java stack trace reaches the
// terminal.
TEST(FederationHub, AHubThatGoesAwayIsAnErrorOfTheProgram) {
  SKIP_WITHOUT_VM();
  testing::TempDir dir;
  Hub hub(dir.path(), {"--leave-after", "2"});
  ASSERT_GT(hub.port, 0);
  ASSERT_TRUE(prepare_hla_barge("127.0.0.1", hub.port));
  const testing::ProgramResult r =
      testing::run_program(VORK_PROGRAM, {}, "", {{"FEDWRAP_PATH", ""}, {"JAVA_HOME", ""}});
  const std::string print = testing::read_file("prd-TEST-A1.lis");
  EXPECT_EQ(r.status, 1) << r.output << print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
  EXPECT_EQ(print.find("RUN STOPPED"), std::string::npos);
  EXPECT_NE(print.find("closed the connection"), std::string::npos);
  EXPECT_EQ(r.output.find("\tat "), std::string::npos) << r.output;
}

// A hub that refuses: a listener that answers every request line with a protocol error. The
// run is an error (status 1): the terminal gets the bridge's one line naming the failed step,
// without a Java stack trace, and the print file the hub's reason.
TEST(FederationHub, AHubThatRefusesIsAnErrorOfTheProgram) {
  SKIP_WITHOUT_VM();
  testing::TempDir dir;
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n), 0);
  int requests = 0;
  std::thread refuser([&] {
    const int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) return;
    char c;
    while (::recv(fd, &c, 1, 0) == 1) {
      if (c != '\n') continue;
      ++requests;
      const std::string answer = "ERR NO FEDERATION OF THAT NAME\n";
      if (::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) <= 0) break;
    }
    close(fd);
  });
  ASSERT_TRUE(prepare_hla_barge("127.0.0.1", ntohs(a.sin_port)));
  const testing::ProgramResult r = testing::run_program(VORK_PROGRAM, {}, "");
  shutdown(listener, SHUT_RDWR);
  close(listener);
  refuser.join();
  const std::string print = testing::read_file("prd-TEST-A1.lis");
  EXPECT_EQ(r.status, 1) << r.output << print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
  EXPECT_GE(requests, 1);
  EXPECT_NE(print.find("NO FEDERATION OF THAT NAME"), std::string::npos)
      << print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
  EXPECT_NE(r.output.find("\nERROR: joinFederation - CallIntMethod\n"), std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("\tat "), std::string::npos) << r.output;
  EXPECT_EQ(print.find("FINISHED - OK"), std::string::npos);
}

// A hub that freezes (SIGSTOP) once it has answered the join: the requests after it get no
// answer. A stop signal in that wait ends the run through the program's stop path within a
// second (status 2); without one the run ends with an error after the answer time-out, once,
// not once more for the resignation, and the print file says why in one line of the cause.
// Neither leaves a Java stack trace on the print file or the terminal.
TEST(FederationHub, AFrozenHubHoldsTheRunNoLongerThanItsTimeOut) {
  SKIP_WITHOUT_VM();
  struct Case {
    const char* what;
    int signal;         // sent 300 ms into the wait; 0: none
    int status;         // of the program
    double seconds;     // at most, from the signal or from the freeze
    const char* print;  // on the print file
  };
  const Case cases[] = {
      {"stopped", SIGTERM, 2, 1.5, "\n *** RUN STOPPED BY SIGNAL SIGTERM\n"},
      {"timed out", 0, 1, 2.0 + 2.5, "no answer to "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    Hub hub(dir.path(), {});
    ASSERT_GT(hub.port, 0);
    ASSERT_TRUE(prepare_hla_barge("127.0.0.1", hub.port));
    testing::RunningProgram p(VORK_PROGRAM, {},
                              {{"FEDWRAP_PATH", ""},
                               {"JAVA_HOME", ""},
                               {"JAVA_TOOL_OPTIONS", "-Dvork.hub.timeout=2000"}});
    bool joined = false;
    for (int i = 0; i < 20000 && !joined; ++i) {
      for (const auto& r : hub.requests()) joined |= !r.empty() && r[0] == "JOIN";
      if (!joined) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(joined);
    ::kill(hub.pid, SIGSTOP);
    const auto frozen = std::chrono::steady_clock::now();
    auto from = frozen;
    if (c.signal != 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      from = std::chrono::steady_clock::now();
      p.signal(c.signal);
    }
    const int status = p.finish(90);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    ::kill(hub.pid, SIGKILL);
    const std::string print = testing::read_file("prd-TEST-A1.lis");
    const std::string tail = print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
    EXPECT_EQ(status, c.status) << p.output() << tail;
    EXPECT_LT(seconds, c.seconds);
    EXPECT_NE(print.find(c.print), std::string::npos) << tail;
    EXPECT_EQ(print.find("\tat "), std::string::npos) << tail;
    EXPECT_EQ(p.output().find("\tat "), std::string::npos) << p.output();
    if (c.signal != 0) continue;
    EXPECT_NE(print.find("     CAUSE: java.io.IOException: Federation hub"), std::string::npos)
        << tail;
    EXPECT_EQ(print.find("RUN STOPPED"), std::string::npos) << tail;
  }
}

// The two federations of the bridge's own Java side, which have no manager federate: the
// in-process loopback federation (host "loopback") and the logging federation (host
// "file://LOG", the log written to LOG). Each is its own simulation manager, which asks for a
// stop only when the property vork.stop-after names the time advance (as the hub's option
// --stop-after does), so the run goes through its start-up and discovery and ends at its own
// end of 20 steps, or after 7 steps with the results of those on its files.
TEST(FederationHub, LoopbackAndLoggingFederationsRunToTheirEnd) {
  SKIP_WITHOUT_VM();
  for (const char* host : {"loopback", "file://LOG"}) {
    for (const int stop_after : {-1, 7}) {
      SCOPED_TRACE(std::string(host) + " " + std::to_string(stop_after));
      testing::TempDir dir;
      ASSERT_TRUE(prepare_hla_barge(host, 1));
      std::map<std::string, std::string> env;
      if (stop_after >= 0)
        env["JAVA_TOOL_OPTIONS"] = "-Dvork.stop-after=" + std::to_string(stop_after);
      const testing::ProgramResult r = testing::run_program(VORK_PROGRAM, {}, "", env);
      const std::string print = testing::read_file("prd-TEST-A1.lis");
      const std::string tail = print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
      EXPECT_EQ(r.status, 0) << r.output << tail;
      EXPECT_EQ(print.find("No object 'simManager'"), std::string::npos);
      const int steps = stop_after >= 0 ? stop_after : 20;
      if (stop_after >= 0) {
        EXPECT_NE(print.find("STOP REQUESTED BY THE SIMULATION MANAGER AFTER STEP       7"),
                  std::string::npos)
            << tail;
        EXPECT_NE(print.find("RESULTS ARE STORED UP TO STEP       7 OF      20"),
                  std::string::npos)
            << tail;
      } else {
        EXPECT_EQ(print.find("STOP REQUESTED"), std::string::npos) << tail;
      }
      if (std::string(host) == "file://LOG") {
        // Every step's time advance is in the log, up to the run's end at steps x 0.5 s.
        const std::string log = testing::read_file("LOG");
        int advances = 0;
        for (size_t at = 0; (at = log.find("\nTIME ", at)) != std::string::npos; ++at) ++advances;
        EXPECT_EQ(advances, steps) << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
        std::ostringstream last;
        last << "\nTIME " << std::fixed << std::setprecision(1) << 0.5 * steps << "\n";
        EXPECT_NE(log.find(last.str()), std::string::npos) << last.str();
      }
    }
  }
}

#endif

}  // namespace
}  // namespace vork
