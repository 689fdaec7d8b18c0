// The static analyses on systems read from their description files: a mass on a heave spring
// under its weight (equilibrium F/k, period 2 pi sqrt((m + a)/k), an unstable spring), the
// acceptance test's rules, the running indication of the iteration, and the moored barge of the
// bundled example, whose periods are checked one mode at a time against its mass model, its
// hydrostatic matrix and the stiffness differenced from its line tables, and whose equilibrium
// from an offset start leaves a fresh force sweep within the tolerances; a mass hung from a
// frame by a multiple wire against the wire geometry solved by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dynamics/batch_commands.h"
#include "dynamics/body_state.h"
#include "dynamics/eigenvalues.h"
#include "dynamics/equation_system.h"
#include "dynamics/euler_step.h"
#include "dynamics/static_analysis.h"
#include "dynamics/static_force_evaluation.h"
#include "dynamics/static_upward_calls.h"
#include "dynamics/test/static_mooring_model.h"
#include "dynamics/test/static_system_fixture.h"
#include "forces/coupling_dispatch.h"
#include "forces/coupling_laws.h"
#include "forces/module/force_module.h"
#include "forces/positioning_force.h"
#include "core/geometry.h"
#include "frame/coupling_records.h"
#include "frame/motion_records.h"
#include "platform/fio/format.h"

namespace vork {

// The eigen part of the static result file, recorded.
struct RecordedEigenPart {
  int32_t calls = 0, ibody = 0, n = 0;
  std::vector<int32_t> flags;
  std::vector<float> periods, vectors, excursions;
  std::string date_time;
};
RecordedEigenPart g_eigen_part;

void PRT_PSCFILE2(const int32_t* /*bodies*/, int32_t /*lrec*/, int32_t ibody, int32_t n,
                  const int32_t* dof_flags, const float* periods, const float* vectors,
                  const float* excursions, FCStr /*sysid*/, FCStr /*iniid*/, FCStr date_time,
                  int32_t /*lpu*/, int32_t /*term_out*/, int32_t& ierr) {
  RecordedEigenPart& r = g_eigen_part;
  ++r.calls;
  r.ibody = ibody;
  r.n = n;
  r.flags.assign(dof_flags + 6 * (ibody - 1), dof_flags + 6 * ibody);
  r.periods.assign(periods, periods + n);
  r.vectors.assign(vectors, vectors + n * n);
  r.excursions.assign(excursions, excursions + n);
  r.date_time = date_time.str();
  ierr = 0;
}

namespace {

using testing::kPrintUnit;
using testing::StaticSystem;

constexpr int32_t kTerminal = 6;
const StaticRunTexts kTexts{"DEMO    ", "INI1    ", "16-MAY-2013 11:51"};

// Mass 1000 with added mass 300 in heave on a spring of 2000 [F/L]; every other DOF has its own
// spring, so that the equilibrium is unique. Gravity 9.81: the weight pulls it 4.905 down.
std::string spring_mass_file(float heave_stiffness = 2000.0f) {
  std::string k[6] = {"50.0", "60.0", std::to_string(heave_stiffness), "3000.0", "4000.0",
                      "70.0"};
  std::string matrix;
  for (int32_t r = 0; r < 6; ++r) {
    for (int32_t c = 0; c < 6; ++c) matrix += (r == c ? k[r] : "0.0") + " ";
    matrix += "\n";
  }
  return "SYST DESC VORK\nSpring and mass\nA mass on a heave spring\nunder its weight\n"
         "m s Mg 9.81 1.025\n150.0\n"
         "BODY DATA SPEC\nMASS\nThe mass\nsecond line\nthird line\n1\n"
         "BODY LOCA DATA\n0.0 0.0 0.0 0.0 0.0 0.0\n"
         "BODY MASS DATA\nA point mass\nat the origin\n0.0 0.0 0.0\n"
         "MASS COEF\n1000.0 1.0E4 0.0 1.0E4 0.0 0.0 1.0E4\n"
         "GRAV FORC INCL\n"
         "ADDE MASS INFI\n"
         "100.0 0 0 0 0 0\n0 200.0 0 0 0 0\n0 0 300.0 0 0 0\n0 0 0 400.0 0 0\n"
         "0 0 0 0 500.0 0\n0 0 0 0 0 600.0\n"
         "HYDR STIF DATA\nSprings\nof every degree of freedom\n1\n"
         "STIF REFE\n0.0 0.0 0.0 0.0 0.0 0.0\nLINE STIF MATR\n" +
         matrix + "END\n";
}

void calc_eq(float period, float position_tol, float direction_tol, float dt, int32_t steps) {
  BatchCommandBlock& b = batch_command_block();
  b.natural_period = period;
  b.position_tolerance = position_tol;
  b.direction_tolerance = direction_tol;
  b.time_increment = dt;
  b.max_steps = steps;
  b.critical_damping = 1;
}

void calc_eig(int32_t body, const std::vector<int32_t>& modes) {
  BatchCommandBlock& b = batch_command_block();
  b.body = body;
  for (int32_t j = 0; j < 6; ++j) {
    b.mode_flags[j] = std::find(modes.begin(), modes.end(), j + 1) != modes.end() ? 1 : 0;
    b.excursions[j] = 1.0f;
  }
}

int32_t equili(StaticSystem& s, int32_t mode) {
  DialogueArgs d;
  int32_t ierr = 0;
  EQUILI(s.ws(), s.ipdms(), mode, kTexts, d, kTerminal, TestPrintTable{}, kPrintUnit, ierr);
  return ierr;
}

// The preparation of an equilibrium iteration without its driver: the force calculation and
// the equation system, and the static positions in the state.
int32_t prepare_iteration(StaticSystem& s) {
  int32_t ierr = 0;
  prepare_static_analysis(s.ws(), s.ipdms(), TestPrintTable{}, kTerminal, kPrintUnit, ierr);
  if (ierr == 0) GEN_EQAMS(s.ws(), reinterpret_cast<double*>(s.ws()), s.ipdms(), kPrintUnit, ierr);
  if (ierr == 0) static_positions_into_state(s.ws(), s.ipdms(), kPrintUnit, ierr);
  return ierr;
}

// The lines of `text` that begin after its first occurrence of `from`.
std::vector<std::string> lines_after(const std::string& text, const std::string& from) {
  std::vector<std::string> out;
  size_t p = text.find(from);
  if (p == std::string::npos) return out;
  p = text.find('\n', p) + 1;
  while (p < text.size()) {
    const size_t e = text.find('\n', p);
    out.push_back(text.substr(p, e - p));
    p = e + 1;
  }
  return out;
}

// The tolerance block from the equilibrium parameters, worked out here from w = 2 pi / T and the
// direction tolerance turned from degrees into radians: velocities tol w, accelerations tol w^2.
TEST(EquilibriumTolerances, FollowFromTheNaturalPeriodAndTheTolerances) {
  struct Case { float period, position, direction_deg; };
  for (const Case c : {Case{100.0f, 0.1f, 0.1f}, Case{10.0f, 1.0e-4f, 0.01f}, Case{60.0f, 0.01f, 2.0f}}) {
    EquilibriumParameters p;
    p.natural_period = c.period, p.position_tolerance = c.position;
    p.direction_tolerance = c.direction_deg;
    const EquilibriumTolerances t = equilibrium_tolerances(p);
    const double w = 2.0 * 3.14159265358979 / c.period;
    const double rad = c.direction_deg * 3.14159265358979 / 180.0;
    EXPECT_NEAR(t.velocity_translation, c.position * w, 1e-5 * c.position * w) << c.period;
    EXPECT_NEAR(t.acceleration_translation, c.position * w * w, 1e-5 * c.position * w * w);
    EXPECT_NEAR(t.velocity_rotation, rad * w, 1e-5 * rad * w) << c.period;
    EXPECT_NEAR(t.acceleration_rotation, rad * w * w, 1e-5 * rad * w * w);
  }
}

TEST(SpringMass, EquilibriumIsTheWeightOverTheStiffnessAndThePeriodFollows) {
  StaticSystem s(spring_mass_file());
  ASSERT_EQ(s.ierr(), 0) << s.print();
  calc_eq(10.0f, 1.0e-4f, 0.01f, 0.1f, 20000);
  calc_eig(1, {3});
  g_eigen_part = {};
  ASSERT_EQ(equili(s, kEquilibriumMode), 0) << s.print();
  EXPECT_TRUE(batch_command_block().equilibrium_found);
  const double k = 2000.0, m = 1000.0, a = 300.0, f = -m * 9.81;
  EXPECT_NEAR(s.position(1, 3), f / k, 1e-3);
  for (int32_t j : {1, 2, 4, 5, 6}) EXPECT_NEAR(s.position(1, j), 0.0, 1e-6) << j;
  // The batch equilibrium is followed by the eigenvalue analysis of the CALC_EIG body.
  ASSERT_EQ(g_eigen_part.calls, 1);
  ASSERT_EQ(g_eigen_part.n, 1);
  EXPECT_NEAR(g_eigen_part.periods[0], kTwoPiD * std::sqrt((m + a) / k), 1e-4);
  EXPECT_EQ(g_eigen_part.flags, (std::vector<int32_t>{0, 0, 1, 0, 0, 0}));
  EXPECT_FLOAT_EQ(g_eigen_part.vectors[0], 1.0f);
  EXPECT_EQ(g_eigen_part.date_time, "16-MAY-2013 11:51");
  // The result frame on the print file: three empty lines, the framed text, one empty line.
  const std::string frame = "     " + std::string(37, '-');
  EXPECT_NE(s.print().find("\n \n \n \n" + frame + "\n     Equilibrium positions have been found\n" +
                           frame + "\n \n"),
            std::string::npos)
      << s.print();
  // Nothing on the terminal in a batch run.
  EXPECT_EQ(s.terminal().find("Step no."), std::string::npos);
  // Later analyses of the run prepare again after the libraries were closed, and an iteration
  // builds its equation system again after the last one released it.
  g_eigen_part = {};
  EXPECT_EQ(equili(s, kEigenvalueMode), 0) << s.print();
  EXPECT_EQ(g_eigen_part.calls, 1);
  s.position(1, 3) = 0.0f;
  ASSERT_EQ(equili(s, kEquilibriumMode), 0) << s.print();
  EXPECT_NEAR(s.position(1, 3), f / k, 1e-3);
}

TEST(SpringMass, TooFewStepsStoreTheLastPositionsAndClearTheFoundFlag) {
  StaticSystem s(spring_mass_file());
  ASSERT_EQ(s.ierr(), 0);
  calc_eq(10.0f, 1.0e-4f, 0.01f, 0.1f, 3);
  calc_eig(0, {});
  batch_command_block().equilibrium_found = true;
  ASSERT_EQ(equili(s, kEquilibriumMode), 0) << s.print();
  EXPECT_FALSE(batch_command_block().equilibrium_found);
  // Three semi-implicit Euler steps from rest under -g (the spring and damping still small):
  // z = -g dt**2 (1 + 2 + 3) m / (m + a) at most.
  const double bound = 9.81 * 0.01 * 6 * 1000.0 / 1300.0;
  EXPECT_LT(s.position(1, 3), 0.0f);
  EXPECT_GT(s.position(1, 3), -bound - 1e-6);
  const std::string frame = "     " + std::string(41, '-');
  EXPECT_NE(s.print().find(frame + "\n     Equilibrium positions have NOT been found\n" + frame),
            std::string::npos)
      << s.print();
}

TEST(SpringMass, AnUnstableModeHasNoPeriod) {
  StaticSystem s(spring_mass_file(-2000.0f));
  ASSERT_EQ(s.ierr(), 0);
  calc_eig(1, {1, 3});
  g_eigen_part = {};
  ASSERT_EQ(equili(s, kEigenvalueMode), 0) << s.print();
  ASSERT_EQ(g_eigen_part.n, 2);
  // Ascending eigenvalues: the negative heave one first, without a period; surge k = 50.
  EXPECT_EQ(g_eigen_part.periods[0], 0.0f);
  EXPECT_NEAR(g_eigen_part.periods[1], kTwoPiD * std::sqrt(1100.0 / 50.0), 1e-3);
  const std::vector<std::string> table = lines_after(s.print(), "Natural periods in top row");
  ASSERT_GE(table.size(), 3u) << s.print();
  EXPECT_EQ(table[1], std::string("     Body    Mode  Excursion ") + kNoPeriodMarker + "  " +
                          fio::Rec().F(g_eigen_part.periods[1], 7, 2).str());
  EXPECT_EQ(s.print().find("NaN"), std::string::npos);
}

// A mode without mass (surge: no body mass, no added mass) makes the mass matrix singular: a
// batch run gets no periods, the warning on its print file and the failure noted in the batch
// command block for the static program's end of run.
TEST(SpringMass, AMasslessModeFailsTheBatchEigenAnalysis) {
  std::string file = spring_mass_file();
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"\n1000.0 1.0E4", "\n0.0 1.0E4"},
                                 {"\n100.0 0 0 0 0 0\n", "\n0.0 0 0 0 0 0\n"}}) {
    const std::size_t at = file.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    file.replace(at, from.size(), to);
  }
  StaticSystem s(file);
  ASSERT_EQ(s.ierr(), 0) << s.print();
  calc_eig(1, {1});
  g_eigen_part = {};
  batch_command_block().eigen_analysis_failed = false;
  ASSERT_EQ(equili(s, kEigenvalueMode), 0) << s.print();
  EXPECT_EQ(g_eigen_part.calls, 0);
  EXPECT_TRUE(batch_command_block().eigen_analysis_failed);
  EXPECT_NE(s.print().find("***** WARNING *****\nMass matrix is not positive definite\n"),
            std::string::npos)
      << s.print();
}

// Batch parameters outside the ranges of the questions are refused before any step.
TEST(SpringMass, BatchParametersOutsideTheirRangesAreRefused) {
  struct Case {
    float period, dt;
    int32_t steps;
  };
  for (const Case c : {Case{0.0f, 0.1f, 10}, Case{10.0f, -0.1f, 10}, Case{10.0f, 0.1f, 0}}) {
    StaticSystem s(spring_mass_file());
    ASSERT_EQ(s.ierr(), 0);
    calc_eq(c.period, 1.0e-4f, 0.01f, c.dt, c.steps);
    EXPECT_EQ(equili(s, kEquilibriumMode), -1);
    EXPECT_NE(s.print().find(" *** ERROR, EQUILIBRIUM PARAMETERS OUT OF RANGE:"),
              std::string::npos);
    EXPECT_EQ(s.position(1, 3), 0.0f);
  }
}

// A batch excursion of zero has no secant: refused before any force is evaluated.
TEST(SpringMass, ABatchExcursionOutsideItsRangeIsRefused) {
  StaticSystem s(spring_mass_file());
  ASSERT_EQ(s.ierr(), 0);
  calc_eig(1, {3});
  batch_command_block().excursions[2] = 0.0f;
  g_eigen_part = {};
  EXPECT_EQ(equili(s, kEigenvalueMode), -1);
  EXPECT_EQ(g_eigen_part.calls, 0);
  const std::string out = s.print();
  EXPECT_NE(out.find(" *** ERROR, SECANT EXCURSION  0.00000E+00 OF DOF HEAVE OUTSIDE"),
            std::string::npos)
      << out;
  for (const char* trace : {"ROUTINE - EISTIF", "ROUTINE - EQUILI"})
    EXPECT_NE(out.find(trace), std::string::npos) << trace;
}

// Interactively the parameters are asked one at a time, the powers-of-two steps and the result
// reach the terminal, and the batch flag is left alone; without an equilibrium the error maxima
// are echoed.
TEST(SpringMass, InteractiveIterationAsksReportsStepsAndEchoesTheErrors) {
  struct Case {
    const char* steps;
    bool found;
  };
  for (const Case c : {Case{"20000", true}, Case{"2", false}}) {
    StaticSystem s(spring_mass_file(), false,
                   std::string("10\n1.0E-4\n0.01\n0.1\n") + c.steps + "\n\n");
    ASSERT_EQ(s.ierr(), 0);
    batch_command_block().equilibrium_found = !c.found;
    ASSERT_EQ(equili(s, kEquilibriumMode), 0) << s.print() << s.terminal();
    EXPECT_EQ(batch_command_block().equilibrium_found, !c.found);
    const std::string out = s.terminal();
    EXPECT_NE(out.find("Typical maximum natural period"), std::string::npos) << out;
    EXPECT_NE(out.find("Add critical damping ?"), std::string::npos) << out;
    EXPECT_NE(out.find(" \nStep no.      1 is completed\n \nStep no.      2 is completed\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Step no.      3 is completed"), std::string::npos) << out;
    EXPECT_EQ(out.find("ERR1") != std::string::npos, !c.found) << out;
    EXPECT_EQ(out.find("ERR2") != std::string::npos, !c.found) << out;
    EXPECT_NE(out.find(c.found ? "     Equilibrium positions have been found"
                               : "     Equilibrium positions have NOT been found"),
              std::string::npos)
        << out;
    if (c.found) {
      EXPECT_NEAR(s.position(1, 3), -4.905f, 1e-3f);
    }
  }
}

// Without an equilibrium the echoed ERR1 is the largest over every body at the last step, even
// where an earlier body already rules the step out: two masses on heave springs, the second
// released 10 m above its spring's rest, so that its error exceeds the first's; the maximum is
// recomputed from the velocities and accelerations the last step left (read before the driver
// releases the equation system).
TEST(SpringMass, EchoedErrorIsTheLargestOfEveryBodyAtTheLastStep) {
  std::string file = spring_mass_file();
  const size_t body = file.find("BODY DATA SPEC"), end = file.rfind("END\n");
  std::string second = file.substr(body, end - body);
  second.replace(second.find("\nMASS\n"), 6, "\nMAS2\n");
  const std::string at_rest = "BODY LOCA DATA\n0.0 0.0 0.0";
  second.replace(second.find(at_rest), at_rest.size(), "BODY LOCA DATA\n0.0 0.0 10.0");
  file.insert(end, second);
  StaticSystem s(file, false, "10\n1.0E-4\n0.01\n0.1\n2\n\n");
  ASSERT_EQ(s.ierr(), 0);
  ASSERT_EQ(s.nbody(), 2);
  ASSERT_EQ(prepare_iteration(s), 0) << s.print();
  int32_t ierr = 0;
  DialogueArgs d;
  EQUINT(s.ws(), s.ipdms(), d, kTerminal, TestPrintTable{}, kPrintUnit, ierr);
  ASSERT_EQ(ierr, 0) << s.print();
  EquilibriumParameters p;
  p.natural_period = 10.0f, p.position_tolerance = 1.0e-4f, p.direction_tolerance = 0.01f;
  const EquilibriumTolerances t = equilibrium_tolerances(p);
  const double* u = s.doubles(kVellocArray);
  const double* a = s.doubles(kAcclocArray);
  float err[2] = {0.0f, 0.0f};
  for (int32_t ib = 0; ib < 2; ++ib) {
    for (int32_t j = 0; j < 3; ++j) {
      err[ib] = std::max(err[ib], std::fabs(static_cast<float>(u[6 * ib + j])) /
                                          t.velocity_translation +
                                      std::fabs(static_cast<float>(a[6 * ib + j])) /
                                          t.acceleration_translation);
    }
  }
  ASSERT_GT(err[0], 1.0f);  // the first body alone rules the step out
  ASSERT_GT(err[1], 1.5f * err[0]);
  const std::string out = s.terminal();
  const size_t at = out.find("ERR1");
  ASSERT_NE(at, std::string::npos) << out;
  const std::string line = out.substr(at, out.find('\n', at) - at);
  const size_t value = line.find_first_of("0123456789", 4);
  ASSERT_NE(value, std::string::npos) << line;
  EXPECT_NEAR(std::stof(line.substr(value)), err[1], 1e-3f * err[1]) << line;
}

// Interactively the modes of each body and the excursions are asked, the table goes to the
// terminal (with a pause) and to the print file only when asked; no result file part.
TEST(SpringMass, InteractiveEigenvalueAnalysisAsksModesAndDestinations) {
  // Modes: heave only; default excursions; return at the pause; no print file.
  StaticSystem s(spring_mass_file(), false, "0 0 1 0 0 0\n\n\nN\n");
  ASSERT_EQ(s.ierr(), 0);
  g_eigen_part = {};
  ASSERT_EQ(equili(s, kEigenvalueMode), 0) << s.print() << s.terminal();
  EXPECT_EQ(g_eigen_part.calls, 0);
  const std::string out = s.terminal();
  EXPECT_NE(out.find("Specify modes to be included in analysis for each body"), std::string::npos);
  EXPECT_NE(out.find("Specify modes to be included for body MASS"), std::string::npos) << out;
  EXPECT_NE(out.find("Do you want to use default excursion values ?"), std::string::npos);
  const std::string period = fio::Rec().F(kTwoPiD * std::sqrt(1300.0 / 2000.0), 7, 2).str();
  EXPECT_NE(out.find("     Body    Mode  Excursion " + period + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("     MASS    HEAVE 1.00(m)      1.00\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Write results to printfile ?"), std::string::npos);
  EXPECT_EQ(s.print().find("Eigen value analysis"), std::string::npos);
}

// The acceptance test on the spring-mass body displaced from its equilibrium, with the
// elimination flags and free DOFs handed to it: what it tests and what it leaves alone.
TEST(SpringMass, AcceptanceTestsFreeNonEliminatedDofsAndRestoresTheState) {
  StaticSystem s(spring_mass_file());
  ASSERT_EQ(s.ierr(), 0);
  ASSERT_EQ(prepare_iteration(s), 0) << s.print();
  int32_t ierr = 0;
  EquilibriumParameters p;
  p.position_tolerance = 0.01f;
  const EquilibriumTolerances tol = equilibrium_tolerances(p);
  struct Case {
    double z, roll;      // position of the body; the weight is balanced at z = -4.905
    int32_t free_dofs;   // 6, 3 (small volume) or 0 (motion as input)
    int32_t eliminated;  // DOF flagged as eliminated, 0 none
    bool accepted;
  };
  const Case cases[] = {
      {-4.905, 0.0, 6, 0, true},   {-4.0, 0.0, 6, 0, false},  {-6.0, 0.0, 6, 0, false},
      {-4.0, 0.0, 6, 3, true},     {-4.0, 0.0, 0, 0, true},   {-4.905, 0.2, 6, 0, false},
      {-4.905, 0.2, 3, 0, true},
  };
  for (const Case& c : cases) {
    double* state = s.doubles(kStateArray);
    std::fill_n(state, 12, 0.0);
    state[kStateZ] = c.z, state[kStateRoll] = c.roll, state[kStateW] = 0.7;  // a heave velocity, restored after
    refresh_body_transforms(s.ws(), s.ipdms());
    int32_t eliminated[6] = {};
    if (c.eliminated) eliminated[c.eliminated - 1] = 1;
    float saved_positions[6];
    double saved_state[kStateWords], saved_acc[6], saved_vel[6];
    bool accepted = !c.accepted;
    ACCEPT_EQ(s.ws(), s.ipdms(), 1.0, tol, &c.free_dofs, eliminated, saved_positions, saved_state,
              saved_acc, saved_vel, accepted, TestPrintTable{}, kPrintUnit, ierr);
    ASSERT_EQ(ierr, 0) << s.print();
    EXPECT_EQ(accepted, c.accepted) << c.z << " " << c.roll << " " << c.free_dofs;
    EXPECT_EQ(state[kStateW], 0.7);
    EXPECT_EQ(state[kStateZ], c.z);
  }
}

// The external-force routine learns that an equilibrium iteration runs from the indication,
// and the slot of array 657 keeps its start.
TEST(SpringMass, TheIterationIsIndicatedWhileItRunsAndArray657IsLeftAlone) {
  StaticSystem s(spring_mass_file());
  ASSERT_EQ(s.ierr(), 0);
  ASSERT_EQ(prepare_iteration(s), 0) << s.print();
  int32_t ierr = 0;
  static int32_t running = 0, evaluations = 0;
  running = evaluations = 0;
  body_force_sum().sum = [](int32_t module, int32_t ib, double time, double dt, int32_t iter,
                            int32_t icall, double* force, float* stiffness, int32_t lpu,
                            int32_t& e) {
    ++evaluations;
    running += equilibrium_running() ? 1 : 0;
    static_body_force_sum(module, ib, time, dt, iter, icall, force, stiffness, lpu, e);
  };
  const int32_t slot657 = s.ipdms()[656];
  calc_eq(10.0f, 1.0e-4f, 0.01f, 0.1f, 50);
  DialogueArgs d;
  EXPECT_FALSE(equilibrium_running());
  EQUINT(s.ws(), s.ipdms(), d, kTerminal, TestPrintTable{}, kPrintUnit, ierr);
  ASSERT_EQ(ierr, 0) << s.print();
  EXPECT_GE(evaluations, 50);
  EXPECT_EQ(running, evaluations);
  EXPECT_FALSE(equilibrium_running());
  EXPECT_EQ(s.ipdms()[656], slot657);
}

// A user routine reads the force module's copies of the system and body data: while one is
// loaded, every evaluation of the iteration finds the body data of the state it evaluates and
// the system data of the iteration (its step count), also after a force sum has written its
// own. Without one, the iteration leaves the copies to nobody and turns them on again at its
// end.
TEST(SpringMass, AUserRoutineFindsTheModuleCopiesOfTheStateAtEveryEvaluation) {
  StaticSystem s(spring_mass_file());
  ASSERT_EQ(s.ierr(), 0);
  ASSERT_EQ(prepare_iteration(s), 0) << s.print();
  ASSERT_GE(force_module().nb, 1);
  static const double* state = nullptr;
  static int32_t evaluations = 0, stale = 0;
  state = &dw(s.ws(), s.ipdms()[kStateArray - 1]);
  body_force_sum().sum = [](int32_t module, int32_t ib, double time, double dt, int32_t iter,
                            int32_t icall, double* force, float* stiffness, int32_t lpu,
                            int32_t& e) {
    ++evaluations;
    const ForceModuleArrays& m = force_module();
    if (!std::equal(state, state + kStateWords, m.body_state.begin()) ||
        m.info[kStorSteps - 1] != 50)
      ++stale;
    static_body_force_sum(module, ib, time, dt, iter, icall, force, stiffness, lpu, e);
  };
  constexpr CpexfoRoutine kRoutine = [](const int32_t*, const int32_t*, const int32_t*,
                                        const int32_t*, int32_t*, int32_t*, const int32_t*,
                                        const int32_t*, const int32_t*, const float*,
                                        const float*, const float*, const float*, const float*,
                                        const float*, const float*, const float*, int32_t*,
                                        double*, const float*, const float*, const float*,
                                        const float*, const int32_t*, int32_t*, float*, float*,
                                        float*, float*, int32_t*) {};
  user_coupling_libraries().cpexfo[0] = kRoutine;
  calc_eq(10.0f, 1.0e-4f, 0.01f, 0.1f, 50);
  DialogueArgs d;
  int32_t ierr = 0;
  EQUINT(s.ws(), s.ipdms(), d, kTerminal, TestPrintTable{}, kPrintUnit, ierr);
  user_coupling_libraries().cpexfo[0] = nullptr;
  ASSERT_EQ(ierr, 0) << s.print();
  EXPECT_GE(evaluations, 50);
  EXPECT_EQ(stale, 0);

  // Without the routine: the same iteration from the same start, to the same state.
  StaticSystem bare(spring_mass_file());
  ASSERT_EQ(bare.ierr(), 0);
  ASSERT_EQ(prepare_iteration(bare), 0) << bare.print();
  body_force_sum().sum = static_body_force_sum;
  calc_eq(10.0f, 1.0e-4f, 0.01f, 0.1f, 50);
  EQUINT(bare.ws(), bare.ipdms(), d, kTerminal, TestPrintTable{}, kPrintUnit, ierr);
  ASSERT_EQ(ierr, 0) << bare.print();
  const double* x = &dw(bare.ws(), bare.ipdms()[kStateArray - 1]);
  EXPECT_TRUE(std::equal(x, x + kStateWords, state));
  EXPECT_TRUE(static_body_copies().made);
}

TEST(CriticalDamping, TakesTheDiagonalOfStructuralAndAddedMass) {
  float model[2 * kMassModelWords];
  for (int32_t i = 0; i < 2 * kMassModelWords; ++i) model[i] = 1000.0f + i;  // all distinct
  float damping[12];
  int32_t ierr = 0;
  CRITICAL_DAMPING(2, model, 0.5f, damping, kPrintUnit, ierr);
  const int32_t diagonal[6] = {1, 5, 9, 28, 32, 36};
  for (int32_t b = 0; b < 2; ++b)
    for (int32_t j = 0; j < 6; ++j) {
      const float* m = model + kMassModelWords * b;
      EXPECT_FLOAT_EQ(damping[6 * b + j], 2 * 0.5f * (m[diagonal[j] - 1] + m[35 + diagonal[j]]));
    }
}

// ---- The moored barge ---------------------------------------------------------------------

// The example barge in calm water (no sea, wind or current selected).
struct CalmBarge : StaticSystem {
  CalmBarge() : StaticSystem(testing::example_system_file()) {
    for (KeyWord w : {kIrew, kIirw, kIcusta, kIwista}) key()[w] = 0;
  }
};

// The example's hydrostatic matrix (LINE STIF MATR), by DOF.
constexpr double kHydrostatic[6] = {0, 0, 3.0166e4, 2.1418e6, 2.5017e7, 0};

TEST(MooredBarge, EachPeriodFollowsItsMassAndTheStiffnessOfHullAndLines) {
  CalmBarge s;
  ASSERT_EQ(s.ierr(), 0) << s.print();
  const std::vector<testing::TableLine> lines = testing::table_lines(s.ws(), s.ipdms(), 1);
  ASSERT_EQ(lines.size(), 4u);
  const float* mass = s.reals(kRmas);
  const float* added = s.reals(kAmas);
  const double inertia[6] = {mass[0], mass[0], mass[0], mass[1], mass[3], mass[6]};
  for (int32_t j = 1; j <= 6; ++j) {
    // The stiffness of DOF j: the hull's matrix (the barge's gravity force is not included, so
    // its weight adds nothing) and the lines', differenced over the analysis' own excursion (1
    // length unit about the position, or 1 degree from it).
    const double e = j <= 3 ? 1.0 : 1.0 * kTwoPiD / 360.0;
    double p1[6] = {}, p2[6] = {}, f1[6], f2[6];
    if (j <= 3) {
      p1[j - 1] = e / 2, p2[j - 1] = -e / 2;
    } else {
      p1[j - 1] = e;
    }
    testing::line_forces(lines, p1, f1);
    testing::line_forces(lines, p2, f2);
    const double k_lines = -(f1[j - 1] - f2[j - 1]) / e;
    const double k = kHydrostatic[j - 1] + k_lines;
    const double m = inertia[j - 1] + added[6 * (j - 1) + (j - 1)];
    calc_eig(1, {j});
    g_eigen_part = {};
    ASSERT_EQ(equili(s, kEigenvalueMode), 0) << s.print();
    ASSERT_EQ(g_eigen_part.n, 1) << j;
    const double expected = kTwoPiD * std::sqrt(m / k);
    EXPECT_NEAR(g_eigen_part.periods[0], expected, 0.005 * expected)
        << "DOF " << j << ": m + a " << m << ", k " << k << " (lines " << k_lines << ")";
    EXPECT_NEAR(g_eigen_part.excursions[0], e, 1e-6);
  }
  // The positions are left where they were.
  for (int32_t j = 1; j <= 6; ++j) EXPECT_EQ(s.position(1, j), 0.0f);
}

// At its equilibrium (the batch equilibrium is followed by the eigenvalue analysis), where the
// hull carries the lines' pull, every mode of the barge is stable.
TEST(MooredBarge, TheTableOfAllModesShowsPeriodsNormalisedShapesAndDashedZeros) {
  CalmBarge s;
  ASSERT_EQ(s.ierr(), 0);
  calc_eq(60.0f, 0.01f, 0.01f, 0.5f, 40000);
  calc_eig(1, {1, 2, 3, 4, 5, 6});
  g_eigen_part = {};
  ASSERT_EQ(equili(s, kEquilibriumMode), 0) << s.print();
  ASSERT_EQ(g_eigen_part.n, 6);
  const std::vector<float>& t = g_eigen_part.periods;
  for (int32_t c = 1; c < 6; ++c) EXPECT_GE(t[c - 1], t[c]) << "ascending eigenvalues";
  // Every mode scaled to a largest component of magnitude 1.
  for (int32_t c = 0; c < 6; ++c) {
    float largest = 0;
    for (int32_t r = 0; r < 6; ++r) largest = std::max(largest, std::fabs(g_eigen_part.vectors[6 * c + r]));
    EXPECT_FLOAT_EQ(largest, 1.0f) << c;
  }
  const std::vector<std::string> table = lines_after(s.print(), "Natural periods in top row");
  ASSERT_GE(table.size(), 9u) << s.print();
  fio::Rec head;
  head.A("     Body    Mode  Excursion");
  for (int32_t c = 0; c < 6; ++c) head.A(c == 0 ? " " : "  ").F(t[c], 7, 2);
  EXPECT_EQ(table[0], " ");
  EXPECT_EQ(table[1], head.str());
  // A group of a blank, seven dashes and a blank per mode, the first cut to eight characters.
  EXPECT_EQ(table[2], "     ------------- --------- ------- -------  -------  -------  -------  -------");
  const char* rows[6] = {"BARGE   SURGE 1.00(m)  ", "BARGE   SWAY  1.00(m)  ",
                         "BARGE   HEAVE 1.00(m)  ", "BARGE   ROLL  1.00(deg)",
                         "BARGE   PITCH 1.00(deg)", "BARGE   YAW   1.00(deg)"};
  for (int32_t r = 0; r < 6; ++r) {
    const std::string& row = table[3 + r];
    EXPECT_EQ(row.substr(0, 28), std::string("     ") + rows[r]) << row;
    // The components as written: a zero to the printed digits as two dashes.
    for (int32_t c = 0; c < 6; ++c) {
      const std::string field = row.substr(29 + 9 * c, 7);
      const std::string value = fio::Rec().F(g_eigen_part.vectors[6 * c + r], 7, 2).str();
      EXPECT_EQ(field, value == "   0.00" || value == "  -0.00" ? "     --" : value)
          << "row " << r << " mode " << c;
    }
  }
  // Yaw is free of the other modes: one component of its row is +-1.00, the others dashes.
  const std::string& yaw = table[8];
  size_t dashes = 0;
  for (size_t p = yaw.find("--"); p != std::string::npos; p = yaw.find("--", p + 2)) ++dashes;
  EXPECT_EQ(dashes, 5u) << yaw;
  // The rotations in degrees: the file receives the radians of the excursion.
  EXPECT_NEAR(g_eigen_part.excursions[5], kTwoPiD / 360.0, 1e-7);
}

TEST(MooredBarge, EquilibriumFromAnOffsetStartLeavesAFreshSweepWithinTheTolerances) {
  CalmBarge s;
  ASSERT_EQ(s.ierr(), 0);
  s.position(1, 1) = 12.0f, s.position(1, 2) = -7.0f, s.position(1, 6) = 0.05f;
  calc_eq(60.0f, 0.01f, 0.01f, 0.5f, 40000);
  calc_eig(0, {});
  ASSERT_EQ(equili(s, kEquilibriumMode), 0) << s.print();
  ASSERT_TRUE(batch_command_block().equilibrium_found) << s.print();
  // A fresh sweep at the positions found, at rest, and the accelerations of M a = F.
  int32_t ierr = 0;
  prepare_static_analysis(s.ws(), s.ipdms(), TestPrintTable{}, kTerminal, kPrintUnit, ierr);
  static_positions_into_state(s.ws(), s.ipdms(), kPrintUnit, ierr);
  double forces[18];
  static_force_sweep(1, 0.0, 1000.0, 1, forces, nullptr, kPrintUnit, ierr);
  ASSERT_EQ(ierr, 0) << s.print();
  double m[36], f[6], a[6];
  testing::dense_mass(s.reals(kMassModelArray), m);
  for (int32_t j = 0; j < 6; ++j) f[j] = forces[j] + forces[6 + j] + forces[12 + j];
  testing::solve6(m, f, a);
  EquilibriumParameters p;
  p.natural_period = 60.0f, p.position_tolerance = 0.01f, p.direction_tolerance = 0.01f;
  const EquilibriumTolerances tol = equilibrium_tolerances(p);
  for (int32_t j = 0; j < 6; ++j)
    EXPECT_LE(std::fabs(a[j]), j < 3 ? tol.acceleration_translation : tol.acceleration_rotation)
        << "DOF " << j + 1;
  // By symmetry the spread mooring centres the barge; without its gravity force it sinks by the
  // lines' pull down over the heave stiffness.
  EXPECT_NEAR(s.position(1, 1), 0.0f, 0.05f);
  EXPECT_NEAR(s.position(1, 2), 0.0f, 0.05f);
  EXPECT_NEAR(s.position(1, 6), 0.0f, 1e-3f);
  const double at[6] = {s.position(1, 1), s.position(1, 2), s.position(1, 3), 0, 0, 0};
  double fl[6];
  testing::line_forces(testing::table_lines(s.ws(), s.ipdms(), 1), at, fl);
  EXPECT_NEAR(s.position(1, 3), fl[2] / kHydrostatic[2], 0.01);
}

// ---- The barge held by dynamic positioning -------------------------------------------------

// The DP-held barge of the example (sys-DPBARGE.dat): its PID controller holds the origin on
// the global origin at heading 0 against the wind, current and drift of the example's
// environment, its four azimuth thrusters of 300 kN and its mooring in place.
// The static program's set-up of its working arrays selects the drift from the spectrum for a
// system with drift tables (IKEY word 87); the fixture's arrays are laid out by hand.
void with_spectral_drift(StaticSystem& s) { s.key()[kSecondOrderFlag] = 1; }

struct DpBarge : StaticSystem {
  explicit DpBarge(std::string file = testing::example_system_file("sys-DPBARGE.dat"))
      : StaticSystem(std::move(file)) {
    if (ierr() == 0) with_spectral_drift(*this);
  }
  // Slot k (1-based) of body 1 in the body force array after the last sweep.
  const double* slot(int32_t k) { return doubles(kBodyForceArray) + 6 * (k - 1); }
};

// The example's CALC_EQ: typical period 150 s, 0.01 m, 0.01 deg, step 1 s, critical damping.
void example_calc_eq() { calc_eq(150.0f, 0.01f, 0.01f, 1.0f, 20000); }
constexpr float kDirectionTolerance = 0.01f * 3.1415927f / 180.0f;  // [rad]

// Without integral action the PID controller holds the barge where its position term alone
// balances what the mooring does not, off its reference, as the run's controller settles: the
// thrust is -Kp times the offset (100 kN/m in surge and sway, 1E5 kNm/rad in yaw, the held point
// the origin), and the thrust, the mooring and the wind, current and drift forces balance within
// 1 %.
TEST(DpBarge, HeldWhereItsPositionTermBalancesWhatTheMooringDoesNot) {
  DpBarge s;
  ASSERT_EQ(s.ierr(), 0) << s.print();
  example_calc_eq();
  calc_eig(0, {});
  ASSERT_EQ(equili(s, kEquilibriumMode), 0) << s.print();
  ASSERT_TRUE(batch_command_block().equilibrium_found) << s.print();
  const double x = s.position(1, 1), y = s.position(1, 2), yaw = s.position(1, 6);
  EXPECT_GT(std::hypot(x, y), 0.5);  // off its reference
  // A fresh sweep at the positions found.
  int32_t ierr = 0;
  prepare_static_analysis(s.ws(), s.ipdms(), TestPrintTable{}, kTerminal, kPrintUnit, ierr);
  static_positions_into_state(s.ws(), s.ipdms(), kPrintUnit, ierr);
  double forces[18];
  static_force_sweep(1, 0.0, 1000.0, 1, forces, nullptr, kPrintUnit, ierr);
  ASSERT_EQ(ierr, 0) << s.print();
  double env[6] = {}, thrust[6], mooring[6];
  for (int32_t k : {kWindSlot, kLinearCurrentSlot, kQuadCurrentSlot, kDriftSlot, kKinematicSlot})
    for (int32_t j = 0; j < 6; ++j) env[j] += s.slot(k)[j];
  std::copy_n(s.slot(kThrusterSlot), 6, thrust);
  std::copy_n(s.slot(kPositioningSlot), 6, mooring);
  const double env_force = std::hypot(env[0], env[1]);
  ASSERT_GT(env_force, 100.0);  // the example's environment: some 230 kN
  // The errors in body axes of the heading found.
  const double c = std::cos(yaw), sn = std::sin(yaw);
  EXPECT_NEAR(thrust[0], -100.0 * (c * x + sn * y), 0.01 * env_force);
  EXPECT_NEAR(thrust[1], -100.0 * (-sn * x + c * y), 0.01 * env_force);
  EXPECT_NEAR(thrust[5], -1.0e5 * yaw, 0.01 * std::fabs(env[5]));
  EXPECT_LE(std::hypot(thrust[0] + mooring[0] + env[0], thrust[1] + mooring[1] + env[1]),
            0.01 * env_force);
  EXPECT_LE(std::fabs(thrust[5] + mooring[5] + env[5]), 0.01 * std::fabs(env[5]));
}

// With the DP system off the thrusters keep their thrust of the input (none), and the barge
// finds the equilibrium of the moored barge without thrusters.
TEST(DpBarge, SwitchedOffItFindsTheMooredEquilibrium) {
  StaticSystem moored(testing::example_system_file());
  ASSERT_EQ(moored.ierr(), 0);
  with_spectral_drift(moored);
  example_calc_eq();
  calc_eig(0, {});
  ASSERT_EQ(equili(moored, kEquilibriumMode), 0) << moored.print();
  ASSERT_TRUE(batch_command_block().equilibrium_found);
  float expected[6];
  for (int32_t j = 1; j <= 6; ++j) expected[j - 1] = moored.position(1, j);
  ASSERT_GT(std::hypot(expected[0], expected[1]), 1.0f);  // the mooring gives way

  DpBarge s;
  ASSERT_EQ(s.ierr(), 0);
  s.ints(kDpOnArray)[0] = 0;
  ASSERT_EQ(equili(s, kEquilibriumMode), 0) << s.print();
  ASSERT_TRUE(batch_command_block().equilibrium_found) << s.print();
  for (int32_t j = 1; j <= 3; ++j) EXPECT_NEAR(s.position(1, j), expected[j - 1], 0.01f) << j;
  for (int32_t j = 4; j <= 6; ++j)
    EXPECT_NEAR(s.position(1, j), expected[j - 1], kDirectionTolerance) << j;
}

// Thrusters of 20 kN cannot carry the 230 kN of the environment: the mooring stops the barge
// metres away, a balance but no DP equilibrium. The iteration warns with the demand and what was
// delivered, reports "NOT been found" and leaves the batch flag 0.
TEST(DpBarge, ThrustersThatCannotReachTheDemandFindNoEquilibrium) {
  std::string file = testing::example_system_file("sys-DPBARGE.dat");
  const std::string full = "\n0.0 300.0 2.5 0.0 0.0\n", weak = "\n0.0 20.0 2.5 0.0 0.0\n";
  for (std::size_t at = file.find(full); at != std::string::npos; at = file.find(full))
    file.replace(at, full.size(), weak);
  DpBarge s(file);
  ASSERT_EQ(s.ierr(), 0) << s.print();
  example_calc_eq();
  calc_eig(0, {});
  batch_command_block().equilibrium_found = true;
  ASSERT_EQ(equili(s, kEquilibriumMode), 0) << s.print();
  EXPECT_FALSE(batch_command_block().equilibrium_found);
  const std::string out = s.print();
  EXPECT_NE(out.find("\n *** WARNING, THE THRUSTERS OF BODY   1 CANNOT DELIVER THE DEMANDED DP "
                     "FORCE\n     DEMANDED  FX, FY, MZ:"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("     BODIES SHORT OF THEIR DP DEMAND:   1\n"), std::string::npos);
  EXPECT_NE(out.find("     Equilibrium positions have NOT been found"), std::string::npos);
  EXPECT_EQ(out.find("     Equilibrium positions have been found"), std::string::npos);
}

// The allocation's work holds 2 MAXTHR thrusters (IKEY word 74): a body that claims more is
// refused before the allocation could write past it.
TEST(DpBarge, MoreThrustersThanTheAllocationWorkHoldsAreRefused) {
  DpBarge s;
  ASSERT_EQ(s.ierr(), 0);
  const int32_t maxthr = s.key()[kMaxthr];
  ASSERT_EQ(maxthr, 4);
  s.body(1)[kThrusterCount] = 2 * maxthr + 1;
  example_calc_eq();
  calc_eig(0, {});
  EXPECT_EQ(equili(s, kEquilibriumMode), -1);
  const std::string out = s.print();
  EXPECT_NE(out.find(" *** ERROR, THRUST ALLOCATION: WORK ARRAY OF LEADING DIMENSION   8 FOR  9 "
                     "THRUSTERS"),
            std::string::npos)
      << out;
  for (const char* trace : {"ROUTINE - ADMALO", "ROUTINE - STADP", "ROUTINE - FORESS"})
    EXPECT_NE(out.find(trace), std::string::npos) << trace;
}

// A drift table that does not cover the sea's directions: the barge's table of 0 to 180 degrees
// without its symmetry and a sea running towards 270 degrees. The equilibrium fails with the
// spreading's lines on the print file, not with trace lines alone.
TEST(MooredBarge, DriftTableShortOfTheSeaDirectionsIsReported) {
  std::string file = testing::example_system_file();
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"\n13 10 1\n", "\n13 10 0\n"},
                                 {"\n0.0 2.0 11\n", "\n270.0 2.0 11\n"}}) {
    const std::size_t at = file.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    file.replace(at, from.size(), to);
  }
  StaticSystem s(file);
  ASSERT_EQ(s.ierr(), 0) << s.print();
  with_spectral_drift(s);
  example_calc_eq();
  calc_eig(0, {});
  EXPECT_EQ(equili(s, kEquilibriumMode), -1);
  const std::string out = s.print();
  EXPECT_NE(out.find("     Calculations for wave direction: "), std::string::npos) << out;
  EXPECT_NE(out.find("     Coefficients given from  0.0000E+00 to  0.1800E+03 degrees"),
            std::string::npos)
      << out;
}

// The limit rules of the iteration at both sides of each boundary.
TEST(EquilibriumLimits, CandidateNeedsErr1AtMostOneAndErr2BelowOne) {
  const float above = std::nextafter(1.0f, 2.0f), below = std::nextafter(1.0f, 0.0f);
  struct Case {
    float err1, err2;
    bool candidate;
  };
  const Case cases[] = {
      {1.0f, 0.0f, true},   {1.0f, below, true},  {below, below, true}, {0.0f, 0.0f, true},
      {above, 0.0f, false}, {0.0f, 1.0f, false},  {1.0f, 1.0f, false},  {0.0f, above, false},
      {NAN, 0.0f, false},   {0.0f, NAN, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(equilibrium_candidate(c.err1, c.err2), c.candidate) << c.err1 << " " << c.err2;
}

// The error measures one degree of freedom at a time, on the first and on the second of two
// bodies: a velocity of 1.5 and an acceleration of 0.5 times their tolerances (of the other
// sign on the second body) make a term of 2, which ERR1 shows for a translation and ERR2 for a
// rotation, the other measure staying 0, and the step is no candidate. Tolerances that are
// powers of two keep every quotient exact.
TEST(EquilibriumLimits, EachDegreeOfFreedomReachesItsOwnMeasure) {
  const EquilibriumTolerances t{0.5f, 0.25f, 0.125f, 0.0625f};
  struct Case {
    const char* dof;
    float err1, err2;
  };
  const Case cases[6] = {{"surge", 2, 0}, {"sway", 2, 0},  {"heave", 2, 0},
                         {"roll", 0, 2},  {"pitch", 0, 2}, {"yaw", 0, 2}};
  for (int32_t k = 0; k < 6; ++k)
    for (int32_t body = 0; body < 2; ++body) {
      double v[12] = {}, a[12] = {};
      const bool rotation = k >= 3;
      const double sign = body == 0 ? 1.0 : -1.0;
      v[6 * body + k] = sign * 1.5 * (rotation ? t.velocity_rotation : t.velocity_translation);
      a[6 * body + k] =
          sign * 0.5 * (rotation ? t.acceleration_rotation : t.acceleration_translation);
      float err1 = -1, err2 = -1;
      const bool candidate = error_measures(v, a, 2, t, true, err1, err2);
      EXPECT_EQ(err1, cases[k].err1) << cases[k].dof << " of body " << body + 1;
      EXPECT_EQ(err2, cases[k].err2) << cases[k].dof << " of body " << body + 1;
      EXPECT_FALSE(candidate) << cases[k].dof << " of body " << body + 1;
    }
}

TEST(EquilibriumLimits, AcceptanceTestEveryThousandStepsAndAtTheLast) {
  struct Case {
    bool candidate;
    int32_t since_test, k, max_steps;
    bool due;
  };
  const Case cases[] = {
      {true, 1000, 1000, 20000, true},   // the first test: the count starts full
      {true, 999, 1999, 20000, false},   // one step short of the spacing
      {true, 1000, 2000, 20000, true},
      {true, 1001, 2001, 20000, true},
      {true, 1, 20000, 20000, true},     // the last step tests whatever the count
      {true, 1, 19999, 20000, false},
      {false, 5000, 5000, 20000, false}, // no candidate, no test
      {false, 1, 20000, 20000, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(acceptance_due(c.candidate, c.since_test, c.k, c.max_steps), c.due)
        << c.candidate << " " << c.since_test << " " << c.k;
}

TEST(EquilibriumLimits, AccelerationAcceptedUpToItsTolerance) {
  const float limit = 0.01f;
  const double at = limit, beyond = std::nextafter(double{limit}, 1.0);
  struct Case {
    double a;
    bool accepted;
  };
  const Case cases[] = {{0.0, true},     {at, true},     {-at, true},  {beyond, false},
                        {-beyond, false}, {INFINITY, false}, {NAN, false}};
  for (const Case& c : cases) EXPECT_EQ(acceleration_accepted(c.a, limit), c.accepted) << c.a;
}

// ---- A mass hung from a frame by a multiple wire -------------------------------------------

// The frame (body 1, weightless, on springs of 1.0E4 in every degree of freedom) carries two
// wires from (-6, 0, 0) and (6, 0, 0) to the branch point B, and a third wire hangs the mass
// (body 2, 100 under gravity) from B at its origin. The mass has springs of 100 in every
// degree of freedom but heave, all relaxed where the system is symmetric, so that only the wires
// carry its weight.
constexpr double kHalfSpan = 6.0, kSideLength = 10.0, kHangerLength = 5.0, kWireEa = 1.0e4;
constexpr double kFrameStiffness = 1.0e4, kHungMass = 100.0, kGravity = 9.81;

std::string springs(const std::string& translation, const std::string& heave) {
  const std::string& t = translation;
  const std::string k[6] = {t, t, heave, t, t, t};
  std::string m = "HYDR STIF DATA\nSprings\nof every degree of freedom\n1\n"
                  "STIF REFE\n0.0 0.0 0.0 0.0 0.0 0.0\nLINE STIF MATR\n";
  for (int32_t r = 0; r < 6; ++r) {
    for (int32_t c = 0; c < 6; ++c) m += (r == c ? k[r] : "0.0") + " ";
    m += "\n";
  }
  return m;
}

std::string branch(const std::string& name, const std::string& end, double length) {
  return "COUP DATA\n" + name + "\nBranch " + name + "\nof the hanger\nMULT WIRE COUP\nB " + end +
         "\n" + std::to_string(kWireEa) + " " + std::to_string(length) + " 0 0 0 0\n0 0 0\n";
}

std::string hung_mass_file() {
  return "SYST DESC VORK\nHung mass\nA mass hung from a frame\nby a multiple wire\n"
         "m s Mg 9.81 1.025\n150.0\n"
         "BODY DATA SPEC\nFRAME\nThe frame\nsecond line\nthird line\n1\n"
         "BODY LOCA DATA\n0.0 0.0 0.0 0.0 0.0 0.0\n"
         "BODY MASS DATA\nThe frame\nat the origin\n0.0 0.0 0.0\n"
         "MASS COEF\n10000.0 1.0E4 0.0 1.0E4 0.0 0.0 1.0E4\n" +
         springs("1.0E4", "1.0E4") +
         "BODY DATA SPEC\nMASS\nThe mass\nsecond line\nthird line\n1\n"
         "BODY LOCA DATA\n0.0 0.0 -13.6 0.0 0.0 0.0\n"
         "BODY MASS DATA\nA point mass\nat the origin\n0.0 0.0 0.0\n"
         "MASS COEF\n100.0 1.0E4 0.0 1.0E4 0.0 0.0 1.0E4\n"
         "GRAV FORC INCL\n" +
         springs("100.0", "0.0") + branch("LEFT", "FRAME -6.0 0.0 0.0", kSideLength) +
         branch("RIGHT", "FRAME 6.0 0.0 0.0", kSideLength) +
         branch("HANGER", "MASS 0.0 0.0 0.0", kHangerLength) + "END\n";
}

// The depth d of the branch point below the frame's wire ends where the two side wires
// (tension EA (L - L0) / L0 along L = sqrt(a^2 + d^2)) carry the weight W: 2 T d / L = W.
double branch_depth(double weight) {
  double lo = std::sqrt(kSideLength * kSideLength - kHalfSpan * kHalfSpan), hi = 2 * kSideLength;
  for (int32_t i = 0; i < 200; ++i) {
    const double d = 0.5 * (lo + hi), l = std::hypot(kHalfSpan, d);
    const double lift = 2 * kWireEa * (l - kSideLength) / kSideLength * d / l;
    (lift < weight ? lo : hi) = d;
  }
  return 0.5 * (lo + hi);
}

// The static equilibrium: the frame sinks W / k, the branch point settles on the axis at the
// depth where the side wires lift the weight, the hanger stretches by W L0 / EA; the stored
// tensions are those of the wires at that geometry. The time-domain coupling context of the
// same arrays then evaluates the hanger on the mass with the weight as its tension.
TEST(HungMass, MultipleWireCarriesTheWeightThroughItsBranchPoint) {
  StaticSystem s(hung_mass_file());
  ASSERT_EQ(s.ierr(), 0) << s.print();
  ASSERT_EQ(s.key()[kBranchPointCount], 1);
  // Not yet located, as the static program leaves every branch point after reading.
  std::fill_n(s.reals(kBranchRealArray), 3, -9999.0f);
  calc_eq(10.0f, 1.0e-4f, 0.01f, 0.1f, 20000);
  ASSERT_EQ(equili(s, kEquilibriumMode), 0) << s.print();
  EXPECT_TRUE(batch_command_block().equilibrium_found) << s.print();

  const double w = kHungMass * kGravity;
  const double frame_z = -w / kFrameStiffness;
  const double d = branch_depth(w);
  const double hanger = kHangerLength * (1.0 + w / kWireEa);
  EXPECT_NEAR(s.position(1, 3), frame_z, 1e-3);
  EXPECT_NEAR(s.position(2, 3), frame_z - d - hanger, 2e-3);
  for (int32_t ib : {1, 2})
    for (int32_t j : {1, 2, 4, 5, 6}) EXPECT_NEAR(s.position(ib, j), 0.0, 1e-4) << ib << j;
  const float* bp = s.reals(kBranchRealArray);
  EXPECT_NEAR(bp[0], 0.0, 1e-3);
  EXPECT_NEAR(bp[1], 0.0, 1e-3);
  EXPECT_NEAR(bp[2], frame_z - d, 1e-3);

  // The stored branch tensions (real word 6) and force vectors (7-9).
  const double side = kWireEa * (std::hypot(kHalfSpan, d) - kSideLength) / kSideLength;
  const double expected_tension[3] = {side, side, w};
  for (int32_t icpl = 1; icpl <= 3; ++icpl) {
    const CouplingRecord<const int32_t> r(s.ints(kKcpl), icpl);
    const double* real = s.doubles(kRcpl) + (r[kCouplingDataStart] - 1);
    EXPECT_NEAR(real[5], expected_tension[icpl - 1], 2.0) << icpl;
  }

  ForceSumCall call;
  bind_force_sum_arrays(s.ws(), s.ipdms(), call);
  const int32_t sum_values[4] = {0, 0, 0, 0};
  fill_coupling_context(s.ws(), s.ipdms(), call, kTimeDomainModule, sum_values, 1, 0.0, 0.1,
                        kPrintUnit);
  CouplingCall c = coupling_context();
  c.ib = 2;
  c.icpl = 3;
  double out[kCouplingOutputWords] = {};
  char name[8];
  int32_t ierr = 0;
  FOCPL(c, out, FStr(name, 8), ierr);
  ASSERT_EQ(ierr, 0) << s.print();
  EXPECT_EQ(s.print().find("FOCPL3"), std::string::npos) << s.print();
  EXPECT_NEAR(out[kOutTension], w, 2.0);
  EXPECT_NEAR(out[kOutGlobalForce + 2], w, 2.0);  // up, toward the branch point
  EXPECT_NEAR(out[kOutGlobalForce], 0.0, 1.0);
}

}  // namespace
}  // namespace vork
