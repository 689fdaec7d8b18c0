// A user force library in a time-domain run, as a user runs it: the barge of
// examples/moored-barge without its mooring, in an almost calm sea, held in surge only by an
// external force of the user-supplied kind whose library (a shared object built for the tests)
// is a linear spring and damper, F = F0 - k x - c u. The library logs every body state,
// rotation matrix and body-axis velocity it receives; the barge must come to rest at F0 / k,
// which it can only do when the library is told where the barge is.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/run_program.h"
#include "platform/testing/testing.h"

#if defined(VORK_SPRING_LIBRARY)

namespace vork {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// F0 [kN], k [kN/m] and a near-critical damping c [kN s/m] for the barge's 12 300 t and its
// surge added mass: the spring's period is about 7 s, the run 100 s.
constexpr double kF0 = 5000.0, kStiffness = 1.0e4, kDamping = 2.4e4;

// sys-DEMO.dat with the spring of `library` in place of the mooring, the sea and current made
// negligible (Hs 1 cm, current 1 mm/s) and the run without wind: what remains in surge is the
// spring.
std::string spring_system(const std::string& library = VORK_SPRING_LIBRARY,
                          double stiffness = kStiffness) {
  std::string sys = read_file(fs::path(VORK_EXAMPLES) / "moored-barge" / "sys-DEMO.dat");
  const size_t from = sys.find("POSI SYST DATA\n"), to = sys.find("ENVI DATA SPEC\n");
  EXPECT_TRUE(from != std::string::npos && to != std::string::npos);
  std::ostringstream force;
  force << "EXTE FORC\nSpring of the user library\nin global x\n"
        << "1 0 0\n0 3 0 0\n"
        << "F0 [kN]\n" << kF0 << "\nStiffness [kN/m]\n" << stiffness
        << "\nDamping [kN s/m]\n" << kDamping << "\n"
        << "0.0 0.0 0.0\n0.0 0.0 0.0 0.0 0.0 0.0\n" << library << "\n1\n";
  sys.replace(from, to - from, force.str());
  for (auto [was, now] : {std::pair<std::string, std::string>{"4.0 9.0 3.3", "0.01 9.0 3.3"},
                          {"0.8 30.0 0.0\n0.2 30.0 -150.0", "0.001 30.0 0.0\n0.001 30.0 -150.0"}}) {
    const size_t at = sys.find(was);
    EXPECT_NE(at, std::string::npos) << was;
    if (at != std::string::npos) sys.replace(at, was.size(), now);
  }
  return sys;
}

struct Call {
  int stage = 0, body = 0;
  double state[12], rot[9], vel[6], force = 0;
};

std::vector<Call> calls(const std::string& log) {
  std::vector<Call> out;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream w(line);
    Call c;
    w >> c.stage >> c.body;
    for (double& v : c.state) w >> v;
    for (double& v : c.rot) w >> v;
    for (double& v : c.vel) w >> v;
    w >> c.force;
    if (w) out.push_back(c);
  }
  return out;
}

// The static program writes the initial condition of `sys` (its status), then the time-domain
// program runs unattended on the run parameters `runpar`, both in the working directory.
testing::ProgramResult static_run(const std::string& sys) {
  write_file("sys-TEST.dat", sys);
  write_file("VORK_DEF.DAT", "\nTEST\nA1\nwrite.cmd\n");
  write_file("write.cmd", "READ_SYS\nWRITE_INI\nSTA_EXIT\n");
  return testing::run_program(VORK_KEPLAN, {}, "");
}
int static_status(const std::string& sys) { return static_run(sys).status; }
testing::ProgramResult time_domain_run(const std::string& runpar) {
  write_file("VORK_DEF.DAT", "\nTEST\nA1\n\nrunpar.txt\n");
  write_file("runpar.txt", "wave_method = 2\nrandom_seed_waves = 1\nwind_method = 1\n"
                           "time_step = 0.25\nnumber_of_subdivisions = 1\n" + runpar);
  return testing::run_program(VORK_PROGRAM, {}, "");
}

TEST(UserLibraryRun, TheSpringLibraryHoldsTheBargeAtItsEquilibrium) {
  TempDir dir;
  ASSERT_EQ(static_status(spring_system()), 0);
  const testing::ProgramResult r = time_domain_run(
      "power_of_2_fft = 9\nnumber_simulation_steps = 400\nstore_global_total_position = 1\n");
  const std::string print = read_file("prd-TEST-A1.lis");
  ASSERT_EQ(r.status, 0) << r.output << print.substr(print.size() > 4000 ? print.size() - 4000 : 0);

  const std::vector<Call> c = calls(read_file("spring.log"));
  ASSERT_GE(c.size(), 400u);
  for (const Call& x : c) {
    ASSERT_EQ(x.body, 1);
    // The rotation matrix of the barge's own angles, by columns: R = Rz(yaw) Ry(pitch) Rx(roll).
    const double phi = x.state[3], theta = x.state[4], psi = x.state[5];
    const double expected[9] = {
        std::cos(psi) * std::cos(theta), std::sin(psi) * std::cos(theta), -std::sin(theta),
        std::cos(psi) * std::sin(theta) * std::sin(phi) - std::sin(psi) * std::cos(phi),
        std::sin(psi) * std::sin(theta) * std::sin(phi) + std::cos(psi) * std::cos(phi),
        std::cos(theta) * std::sin(phi),
        std::cos(psi) * std::sin(theta) * std::cos(phi) + std::sin(psi) * std::sin(phi),
        std::sin(psi) * std::sin(theta) * std::cos(phi) - std::cos(psi) * std::sin(phi),
        std::cos(theta) * std::cos(phi)};
    for (int i = 0; i < 9; ++i) ASSERT_NEAR(x.rot[i], expected[i], 1e-6) << i;
    // The body-axis surge velocity is the global velocity turned into the body's axes.
    const double u = x.rot[0] * x.state[6] + x.rot[1] * x.state[7] + x.rot[2] * x.state[8];
    ASSERT_NEAR(x.vel[0], u, 1e-6 + 1e-3 * std::fabs(u));
  }
  // The barge moves off from the origin towards F0 / k = 0.5 m and stays there.
  const Call& last = c.back();
  EXPECT_NEAR(last.state[0], kF0 / kStiffness, 0.01) << print.substr(0, 0);
  EXPECT_NEAR(last.state[6], 0.0, 0.01);
  EXPECT_NEAR(last.force, 0.0, 0.02 * kF0);
}

// A library without gfexfo_ fails the static program when it reads the system; a gfexfo_ that
// returns a negative IERR (the spring library refuses a negative stiffness) ends the
// time-domain run at its first call. Either is an error exit, and the print file names the
// library and the routine.
TEST(UserLibraryRun, AFailingLibraryIsNamedAndEndsTheRun) {
  const std::string spring = VORK_SPRING_LIBRARY;
  {
    TempDir dir;
    EXPECT_EQ(static_status(spring_system("libc.so.6")), 1);
    const std::string print = read_file("prs-TEST.lis");
    // The message of one blank and 60 characters, then the names.
    std::string message = " *** ERROR *** IN OPENING LIBRARY, ROUTINE NOT FOUND";
    message.resize(61, ' ');
    EXPECT_NE(print.find(message + "\n     LIBRARY libc.so.6, ROUTINE gfexfo_\n"),
              std::string::npos)
        << print;
    EXPECT_FALSE(fs::exists("ini-TEST-A1.qob"));
  }
  TempDir dir;
  ASSERT_EQ(static_status(spring_system(spring, -kStiffness)), 0);
  const testing::ProgramResult r = time_domain_run("power_of_2_fft = 6\n");
  const std::string print = read_file("prd-TEST-A1.lis");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(print.find(" *** ERROR, EXTERNAL FORCE   1 OF BODY   1: gfexfo_ OF " + spring +
                       " RETURNED IERR = -3\n"),
            std::string::npos)
      << print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
  EXPECT_EQ(print.find("FINISHED - OK"), std::string::npos);
  EXPECT_FALSE(fs::exists("spring.log"));
}

#if defined(VORK_FAILING_LIBRARY)

// `text` with each (was, now) replaced once; a `was` that is not there fails the test.
std::string edited(std::string text,
                   std::initializer_list<std::pair<std::string, std::string>> edits) {
  for (const auto& [was, now] : edits) {
    const size_t at = text.find(was);
    EXPECT_NE(at, std::string::npos) << was;
    if (at != std::string::npos) text.replace(at, was.size(), now);
  }
  return text;
}

std::string example(const char* file) {
  return read_file(fs::path(VORK_EXAMPLES) / "moored-barge" / file);
}

// The example's DP barge with its PID controller replaced by the library's dpexfo_ (type 3).
std::string library_controller(const std::string& library) {
  std::string sys = example("sys-DPBARGE.dat");
  const size_t from = sys.find("PID CONT DATA\n"), to = sys.find("THRU DATA\n");
  EXPECT_TRUE(from != std::string::npos && to != std::string::npos);
  sys.replace(from, to - from, "EXTE DYNA POSI\n" + library + "\n1\n");
  return edited(sys, {{"' controller type: PID (1)\n1\n", "3\n"}});
}

// The example's DP barge whose PID controller follows the library's dpref_ reference.
std::string library_reference(const std::string& library) {
  return edited(example("sys-DPBARGE.dat"),
                {{"0.0 0.0 0.0 0.0 0.0 GLOBAL\n", "0.0 0.0 0.0 0.0 0.0 EXTREF\n" + library + "\n1\n"}});
}

// The moored barge with a coupling point at its bow whose heave the library's hcomp_
// compensates. The library's name is read as one item of its card: a leading "/" would be the
// card reader's mark for "the rest of the card keeps its defaults", so the name is relative.
std::string library_compensation(const std::string& library) {
  return edited(example("sys-DEMO.dat"),
                {{"ENVI DATA SPEC\n", "BODY COMP\nCOUP POIN\nHeave-compensated point\n"
                                      "at the bow\nHCPOINT FIXE 40.0 0.0 2.0\nMOTI COMP\nHC_D\n" +
                                          library + "\n1\nENVI DATA SPEC\n"}});
}

// The moored barge and a buoy 12 m off its bow, 11 m deeper, joined by the line of the
// library's cpexfo_.
std::string library_coupling(const std::string& library) {
  return edited(
      example("sys-DEMO.dat"),
      {{"ENVI DATA SPEC\n",
        "BODY DATA SPEC\nBUOY\nMooring buoy\nheld by the barge\nthrough the user line\n1\n"
        "BODY LOCA DATA\n60.0 0.0 -15.0 0.0 0.0 0.0\nBODY MASS DATA\nBuoy mass\nas a point\n"
        "0.0 0.0 0.0\nMASS COEF\n50.0 100.0 0.0 100.0 0.0 0.0 100.0\n"
        "COUP DATA\nUSERLINE\nLine of the user library\nbetween barge and buoy\n"
        "EXTE COUP FUNC\n" +
            library +
            "\n1\nBARGE 48.0 0.0 -4.0\nBUOY 0.0 0.0 0.0\n10 0 0\n0.1 2E8 1.0 25 0 3\n"
            "0.5 0.87 1.2 0.1\n0 0 0\nENVI DATA SPEC\n"}});
}

// Each user routine that returns a negative IERR ends the run at its first call with the error
// status: the print file names the object, the routine and its library, and the program does
// not end "FINISHED - OK". The coupling's routine is first called by the static program, which
// then writes no initial condition; the others by the time-domain program. The library's log
// shows that the routine was reached.
TEST(UserLibraryRun, ANegativeIerrOfEachUserRoutineIsNamedAndEndsTheRun) {
  // Beside the run, under a name relative to the working directory.
  const std::string library = "./failing.so";
  const struct {
    std::string (*system)(const std::string&);
    const char* routine;
    const char* what;
    bool static_program;
  } cases[] = {
      {library_controller, "dpexfo_", "DP CONTROLLER OF BODY   1", false},
      {library_reference, "dpref_", "DP REFERENCE OF BODY   1", false},
      {library_compensation, "hcomp_", "HEAVE COMPENSATION OF COUPLING POINT   1", false},
      {library_coupling, "cpexfo_", "COUPLING   1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.routine);
    TempDir dir;
    fs::copy_file(VORK_FAILING_LIBRARY, "failing.so");
    testing::ProgramResult r = static_run(c.system(library));
    std::string print = read_file("prs-TEST.lis");
    const std::string line = std::string(" *** ERROR, ") + c.what + ": " + c.routine + " OF " +
                             library + " RETURNED IERR = -4\n";
    if (c.static_program) {
      EXPECT_FALSE(fs::exists("ini-TEST-A1.qob"));
      // At the menu, not in batch mode: the terminal has the line too, and the writing of the
      // initial condition fails.
      write_file("VORK_DEF.DAT", "\nTEST\nA1\n");
      const testing::ProgramResult menu =
          testing::run_program(VORK_KEPLAN, {}, "y\ny\n1\n8\n99\n");
      EXPECT_NE(menu.output.find(line + "\n *** ERROR *** DURING EXECUTION OF : Write initial"),
                std::string::npos)
          << menu.output;
      EXPECT_FALSE(fs::exists("ini-TEST-A1.qob"));
    } else {
      ASSERT_EQ(r.status, 0) << print;
      ASSERT_FALSE(fs::exists("entries.log")) << "the static program called the library";
      r = time_domain_run("power_of_2_fft = 6\n");
      print = read_file("prd-TEST-A1.lis");
    }
    const std::string tail = print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
    EXPECT_EQ(r.status, 1) << r.output << tail;
    EXPECT_NE(print.find(line), std::string::npos) << tail;
    EXPECT_EQ(print.find("FINISHED - OK"), std::string::npos);
    EXPECT_EQ(r.output.find("FINISHED - OK"), std::string::npos);
    EXPECT_EQ(read_file("entries.log").substr(0, std::string(c.routine).size() + 1),
              std::string(c.routine) + "\n");
  }
}

#if defined(VORK_CURRENT_LIBRARY)

// The DP barge whose controller is the library's dpexfo_, with one interface point, in a current
// read from a current input file whose series rises linearly in time: u = 0.2 + 0.1 t [m/s]
// along x at every level. The current the library receives at step m is the current of the
// step's time (m - 1) DT, the time the step integrates from, so the first call has the current
// at t = 0.
TEST(UserLibraryRun, TheDpLibraryReceivesTheCurrentOfEachStepsTime) {
  TempDir dir;
  fs::copy_file(VORK_CURRENT_LIBRARY, "current.so");
  const std::string sys = edited(library_controller("./current.so"),
                                 {{"CURR SPEC\nTIDAL\n2\n", "CURR SPEC\nTIDAL 1\ncurrent.cur\n"},
                                  {"0.8 30.0 0.0\n0.2 30.0 -150.0\n", ""}});
  write_file("current.cur", "FLUC CURR SPEC\n2\n3 1\nseries.cur\nEND\n");
  write_file("series.cur", "0.0\n0.0 1 0.2 0.0 0.0\n10.0 1 1.2 0.0 0.0\n20.0 1 2.2 0.0 0.0\n");
  ASSERT_EQ(static_status(sys), 0) << read_file("prs-TEST.lis");
  const testing::ProgramResult r =
      time_domain_run("power_of_2_fft = 6\nnumber_simulation_steps = 20\n");
  const std::string print = read_file("prd-TEST-A1.lis");
  ASSERT_EQ(r.status, 0) << r.output << print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
  const std::string text = read_file("current.log");
  std::istringstream log(text);
  std::vector<double> u;
  for (std::string line; std::getline(log, line);) {
    std::istringstream w(line);
    int count = 0;
    double x, y, z, cu, cv, cw;
    ASSERT_TRUE(w >> count >> x >> y >> z >> cu >> cv >> cw) << line;
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(cv, 0.0, 1e-6);
    EXPECT_NEAR(cw, 0.0, 1e-6);
    u.push_back(cu);
  }
  // One call per step of 0.25 s.
  ASSERT_EQ(u.size(), 20u) << text;
  for (std::size_t m = 1; m <= u.size(); ++m)
    ASSERT_NEAR(u[m - 1], 0.2 + 0.1 * 0.25 * static_cast<double>(m - 1), 1e-5)
        << "step " << m << "\n" << text;
}

// The barge twice, the second 3000 m off the first along y, each with a coupling point whose
// heave a user library compensates: the first barge's point with one interface point, then the
// second's with two. The libraries are numbered in reading order, so the second point's are rows
// 2 and 3 of the interface point table.
std::string compensated_barges(const std::string& first, const std::string& second) {
  std::string s = example("sys-DEMO.dat");
  const size_t a = s.find("BODY DATA SPEC\nBARGE\n"), b = s.find("ENVI DATA SPEC\n");
  EXPECT_TRUE(a != std::string::npos && b != std::string::npos && b > a);
  const std::string body = s.substr(a, b - a);
  const auto point = [](const char* name, const std::string& library, int count) {
    return std::string("BODY COMP\nCOUP POIN\nHeave-compensated point\nof the barge\n") + name +
           " FIXE 40.0 0.0 2.0\nMOTI COMP\nHC_D\n" + library + "\n" + std::to_string(count) +
           "\n";
  };
  std::string other = edited(body, {{"BARGE\n", "BARGE2\n"},
                                    {"0.0 0.0 0.0 0.0 0.0 0.0\n", "0.0 3000.0 0.0 0.0 0.0 0.0\n"}});
  return s.substr(0, b) + point("HCFIRST", first, 1) + other + point("HCSECOND", second, 2) +
         s.substr(b);
}

// Each heave compensation library receives the interface points of its own coupling point,
// placed at the static position of the body that carries the point: the first barge's point one
// at the origin, the second barge's point (the second coupling point, on the second body) two
// 3000 m off along y. A failing library on the second point is named with that point.
TEST(UserLibraryRun, EachCompensationLibraryReceivesItsPointsAtItsOwnBody) {
  {
    TempDir dir;
    fs::copy_file(VORK_CURRENT_LIBRARY, "current.so");
    ASSERT_EQ(static_status(compensated_barges("./current.so", "./current.so")), 0)
        << read_file("prs-TEST.lis");
    const testing::ProgramResult r =
        time_domain_run("power_of_2_fft = 6\nnumber_simulation_steps = 20\n");
    const std::string print = read_file("prd-TEST-A1.lis");
    ASSERT_EQ(r.status, 0) << r.output
                           << print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
    const std::string text = read_file("hcomp.log");
    std::istringstream log(text);
    int calls[3] = {0, 0, 0};
    for (std::string line; std::getline(log, line);) {
      std::istringstream w(line);
      int count = 0;
      ASSERT_TRUE(w >> count) << line;
      ASSERT_TRUE(count == 1 || count == 2) << line;
      ++calls[count];
      const double y = count == 1 ? 0.0 : 3000.0;
      for (int i = 0; i < count; ++i) {
        double p[3];
        ASSERT_TRUE(w >> p[0] >> p[1] >> p[2]) << line;
        ASSERT_NEAR(p[0], 0.0, 1e-3) << line;
        ASSERT_NEAR(p[1], y, 1e-3) << line;
        ASSERT_NEAR(p[2], 0.0, 1e-3) << line;
      }
    }
    // Both points at every step.
    EXPECT_GE(calls[1], 20) << text;
    EXPECT_EQ(calls[2], calls[1]) << text;
  }
  TempDir dir;
  fs::copy_file(VORK_CURRENT_LIBRARY, "current.so");
  fs::copy_file(VORK_FAILING_LIBRARY, "failing.so");
  ASSERT_EQ(static_status(compensated_barges("./current.so", "./failing.so")), 0)
      << read_file("prs-TEST.lis");
  const testing::ProgramResult r = time_domain_run("power_of_2_fft = 6\n");
  const std::string print = read_file("prd-TEST-A1.lis");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(print.find(" *** ERROR, HEAVE COMPENSATION OF COUPLING POINT   2: hcomp_ OF "
                       "./failing.so RETURNED IERR = -4\n"),
            std::string::npos)
      << print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
  EXPECT_EQ(read_file("hcomp.log").substr(0, 2), "1 ");
}

#endif

#endif

}  // namespace
}  // namespace vork

#endif
