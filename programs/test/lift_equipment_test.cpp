// The equipment of a crane tip, run end to end: the bundled barge with a coupling point 30 m up
// and 25 m out carrying a winch or a heave compensator, a module of 150 t hung from it on a
// simple wire, through keplan and ruvota on files. A winch asked to pay out more than its drum
// holds stops at the drum's limit with one warning; a compensator on a crane tip in heave takes
// the motion out of the wire, by the amount docs/system-file.md's worked example states; one set
// to do nothing says so; a compensator without stroke is refused with its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

constexpr double kPi = 3.14159265358979;

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The barge with the crane tip's point (its equipment cards `equipment` after the point's
// card) and the module: type 3, 150 t, 24 m3, added mass 150 t, drag 20 kN s2/m2, at `module_z`
// on the wire of EA 2.0E5 kN, RLEN `rlen` and DAMPSW `dampsw` from the tip. `barge` replaces the
// barge's body-type card (a barge moved as given).
std::string crane_system(const std::string& equipment, double module_z, double rlen,
                         double dampsw, const std::string& barge = "") {
  std::string s = read_file(example_file("sys-DEMO.dat"));
  const auto replace = [&](const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
  };
  if (!barge.empty())
    replace("' body type 1: large volume, total 6 degrees of freedom\n1\n", barge);
  char cards[1024];
  std::snprintf(cards, sizeof cards,
                "BODY DATA SPEC\nMODULE\nSubsea module\n150 t, 6 x 6 x 4 m\non the crane wire\n3\n"
                "BODY LOCA DATA\n0.0 25.0 %.1f 0.0 0.0 0.0\n"
                "BODY MASS DATA\nModule mass\n150 t\n0.0 0.0 0.0\nMASS COEF\n"
                "150.0 0.0 0.0 0.0 0.0 0.0 0.0\nGRAV FORC INCL\n"
                "SMAL BODY HYDR\nModule hydrodynamics\n24 m3 displaced\n24.0\n150.0 150.0 150.0\n"
                "0.0 0.0 0.0\n20.0 20.0 20.0\n"
                "COUP DATA\nLIFTWIRE\nLift wire\nfrom the crane tip\nSIMP WIRE COUP\nCRANETIP\n"
                "MODULE 0.0 0.0 2.0\n0 /\n2.0E5 %.1f 0.0 %.1f 0 0 0 0\n0 0.0 0.0\n",
                module_z, rlen, dampsw);
  s.insert(s.find("ENVI DATA SPEC"),
           "BODY COMP\nCOUP POIN\nCrane tip\nwith its equipment\nCRANETIP FIXE 0.0 25.0 30.0\n" +
               equipment + cards);
  return s;
}

// A winch of 1 m/s2 and 2 m/s whose drum holds `druml` m, paying out 2 m/s from 5 to 40 s:
// 70 m asked.
std::string winch_cards(double druml) {
  char c[160];
  std::snprintf(c, sizeof c, "COUP WINC\nLIFTWINC NRUN\n1.0 2.0 0.0 %.1f 1\n5.0 40.0 2.0\n", druml);
  return c;
}

std::string winch_runpar() {
  return "wave_method = 4\nrandom_seed_waves = 1\nwind_method = 1\ntime_step = 0.1\n"
         "number_of_subdivisions = 1\nhydrosystemfiltermethod = 3\n"
         "number_simulation_steps = 500\nstore_global_total_position = 1\n"
         "store_resultant_coupling_element_forces = 1\n";
}

// The winch pays out at RUNVEL after its ramp; where the drum runs empty (30 m of the 70 asked)
// it stops there, the warning printed once with the winch, its point, the time and the limit,
// and the module hangs no lower. Each body of the wire stores the winch's channels with the
// wire's: the barge (the winch's) and the module, whichever end of the wire is at the crane tip.
// A drum that holds all of it gives no warning.
TEST(LiftEquipment, AWinchPayingOutPastItsDrumStopsAtTheLimitWithOneWarning) {
  struct Case {
    double druml;
    bool point_first;  // the wire's end 1 at the crane tip, else end 2
  } cases[] = {{30.0, true}, {30.0, false}, {100.0, true}};
  for (const auto [druml, point_first] : cases) {
    SCOPED_TRACE("DRUML " + std::to_string(druml) + (point_first ? ", end 1" : ", end 2"));
    TempDir dir;
    std::string system = crane_system(winch_cards(druml), -5.0, 32.8, 0.0);
    if (!point_first) {
      const std::string ends = "CRANETIP\nMODULE 0.0 0.0 2.0\n";
      system.replace(system.find(ends), ends.size(), "MODULE 0.0 0.0 2.0\nCRANETIP\n");
    }
    const ProgramResult kp = StaticBatch{.system = system}.run(VORK_KEPLAN);
    const std::string static_print = read_file(dir / "prs-DEMO.lis");
    ASSERT_EQ(kp.status, 0) << kp.output << static_print;
    // keplan warns of the runs that ask more than the drum holds, with the interval's line.
    const std::string asked =
        " *** WARNING ***  COUP WINC LIFTWINC: THE RUNS TO TSTOP =     40.00 PAY OUT     70.00\n"
        "     MORE THAN DRUML =     30.00 ON THE DRUM: THE WINCH STOPS WHEN ITS DRUM IS EMPTY\n";
    const std::size_t card = system.find("5.0 40.0 2.0\n");
    ASSERT_NE(card, std::string::npos);
    const std::string line =
        "LINE " + std::to_string(1 + std::count(system.begin(), system.begin() + static_cast<long>(card), '\n')) +
        " OF FILE sys-DEMO.dat";
    const std::size_t warned = static_print.find(asked);
    EXPECT_EQ(warned != std::string::npos, druml < 70.0) << static_print;
    if (warned != std::string::npos) {
      EXPECT_EQ(static_print.find(line, warned), warned + asked.size() + 5)
          << static_print.substr(warned, 400);
    }
    const ProgramResult rv = UnattendedRun{.runpar = winch_runpar()}.run(VORK_RUVOTA);
    const std::string print = read_file(dir / "prd-DEMO-A1.lis");
    ASSERT_EQ(rv.status, 0) << rv.output << print;
    const bool empties = druml < 70.0;
    const std::string warning = "*** WARNING, WINCH LIFTWINC OF COUPLING POINT CRANETIP: DRUM EMPTY AT TIME";
    EXPECT_EQ(count_of(print, warning), empties ? 1u : 0u) << print;
    // Paying out from 5 s, at 2 m/s from 7 s after its ramp of 1 m/s2: 30 m at 21 s.
    if (empties) {
      EXPECT_TRUE(has(print, warning + "      21.00 s, PAID OUT DRUML =     30.00 m: THE WINCH STOPS"))
          << print.substr(print.find(warning), 200);
      EXPECT_TRUE(has(rv.output, warning)) << rv.output;
    }
    for (int32_t body : {1, 2}) {
      SCOPED_TRACE("body " + std::to_string(body));
      const std::vector<int32_t> codes = stored_codes("pre-DEMO-A1.qob", 21, body);
      EXPECT_NE(std::find(codes.begin(), codes.end(), 10011), codes.end());
      EXPECT_NE(std::find(codes.begin(), codes.end(), 10012), codes.end());
      const StoredSeries paid = stored_channel("pre-DEMO-A1.qob", 21, body, 10011);
      const StoredSeries speed = stored_channel("pre-DEMO-A1.qob", 21, body, 10012);
      ASSERT_EQ(paid.values.size(), 500u);
      ASSERT_EQ(speed.values.size(), 500u);
      const double dt = paid.dt;
      ASSERT_NEAR(dt, 0.1, 1e-6);
      for (std::size_t j = 0; j < paid.values.size(); ++j) {
        const double t = static_cast<double>(j) * dt;
        // Before the run, then 2 (t - 6) m (the ramps' integral) within a step's travel, and
        // at speed each step 0.2 m.
        if (t < 4.95) {
          EXPECT_EQ(paid.values[j], 0.0f) << t;
        } else if (t > 7.05 && t < 20.95) {
          EXPECT_NEAR(speed.values[j], 2.0, 1e-5) << t;
          EXPECT_NEAR(paid.values[j], 2.0 * (t - 6.0), 0.1 + 1e-3) << t;
          EXPECT_NEAR(paid.values[j] - paid.values[j - 1], 0.2, 1e-4) << t;
        }
        EXPECT_LE(paid.values[j], static_cast<float>(druml)) << t;
      }
      if (empties) {
        EXPECT_EQ(paid.values.back(), 30.0f);
        EXPECT_EQ(speed.values.back(), 0.0f);
      } else {
        // All of the 70 m: the ramp down at 40 s gives back what the ramp up took.
        EXPECT_NEAR(paid.values.back(), 70.0, 1e-2);
        EXPECT_EQ(speed.values.back(), 0.0f);
      }
    }
    // The module hangs 30 m of wire lower, with its stretch, moving with the barge in the
    // waves (its mean over the last 20 s); with all the drum's wire 70 m lower.
    const StoredSeries z = stored_channel("pre-DEMO-A1.qob", 29, 2, 3);
    ASSERT_EQ(z.values.size(), 500u);
    double mean = 0;
    for (std::size_t j = 300; j < 500; ++j) mean += z.values[j] / 200.0;
    if (empties) {
      EXPECT_NEAR(mean, -5.0 - 30.0, 1.0);
      EXPECT_GT(*std::min_element(z.values.begin(), z.values.end()), -40.0f);
    } else {
      EXPECT_LT(z.values.back(), -5.0f - 70.0f + 3.0f);
    }
  }
}

// The crane tip in heave: the barge moved as given (motion.txt, heave only) in a calm sea (a
// regular wave of 1 cm), its mooring gone; the module of 150 t and 150 t added mass without drag
// at -20 m on 47.7 m of wire, damped (DAMPSW 5360 kN s: 5 % of critical on the wire's mode of
// 3.75 rad/s) so that the start's transient dies out. The equipment: `equipment`.
std::string heaving_tip_system(const std::string& equipment) {
  std::string s = crane_system(equipment, -20.0, 47.7, 5360.0,
                               "' body type 4: motion given as input, read from a file\n4 1\nmotion.txt\n");
  const std::size_t drag = s.find("0.0 0.0 0.0\n20.0 20.0 20.0\nCOUP DATA");
  EXPECT_NE(drag, std::string::npos);
  if (drag != std::string::npos) s.replace(drag, 27, "0.0 0.0 0.0\n0.0 0.0 0.0\n");
  const std::size_t mooring = s.find("POSI SYST DATA"), body = s.find("BODY COMP");
  const std::size_t env = s.find("ENVI DATA SPEC");
  EXPECT_TRUE(mooring < body && body < env);
  return s.substr(0, mooring) + s.substr(body, env - body) +
         "ENVI DATA SPEC\nCalm\nA regular wave of 1 cm\n\nREGU WAVE SPEC\nSWELL\n1\n0.01 10.0 0.0 0.0\n"
         "END\n";
}

constexpr double kHeave = 1.0, kHeavePeriod = 8.0, kHeaveStep = 0.1;
constexpr int kHeaveSteps = 1000;

// The barge's heave a sin(w t), brought in over the first two periods.
std::string heave_motion() {
  const double w = 2 * kPi / kHeavePeriod;
  std::string out = "6\n" + std::to_string(kHeaveSteps + 2) + "\n0.100000\n";
  char line[96];
  for (int i = 0; i < kHeaveSteps + 2; ++i) {
    const double t = i * kHeaveStep, ramp = std::min(t / (2 * kHeavePeriod), 1.0);
    std::snprintf(line, sizeof line, "0.0 0.0 %.6f 0.0 0.0 0.0\n", kHeave * ramp * std::sin(w * t));
    out += line;
  }
  return out;
}

// The generic compensator of docs/system-file.md's worked example, with LIMOD `limod` and
// FACTOR `factor`: NWIRE 2, NWIREC 1, STROKE `stroke` m, ACYL 0.5 m2; HCKP 1, HCKF 1, HCKQ
// 0.5 m3/s, HCTQ and HCTF1 0.02 s.
std::string compensator_cards(int limod, double factor, double stroke) {
  char c[200];
  std::snprintf(c, sizeof c,
                "MOTI COMP\nHC_V\n1\n%d %.2f 0.0 0\n2 1 %.1f 0.5\n1.0 0.0 1.0 0.0 0.5 0.02 0.02\n",
                limod, factor, stroke);
  return c;
}

struct HeaveRun {
  ProgramResult keplan, ruvota;
  std::string static_print, print;
  StoredSeries tension, stroke, force;
};

HeaveRun run_heave(const std::string& equipment) {
  TempDir dir;
  HeaveRun r;
  write_file("motion.txt", heave_motion());
  r.keplan = StaticBatch{.system = heaving_tip_system(equipment)}.run(VORK_KEPLAN);
  r.static_print = read_file(dir / "prs-DEMO.lis");
  if (r.keplan.status != 0) return r;
  const std::string runpar =
      "wave_method = 4\nrandom_seed_waves = 1\nwind_method = 1\ntime_step = 0.1\n"
      "number_of_subdivisions = 1\nhydrosystemfiltermethod = 3\nnumber_simulation_steps = " +
      std::to_string(kHeaveSteps) + "\nstore_resultant_coupling_element_forces = 1\n";
  r.ruvota = UnattendedRun{.runpar = runpar}.run(VORK_RUVOTA);
  r.print = read_file(dir / "prd-DEMO-A1.lis");
  if (r.ruvota.status != 0) return r;
  r.tension = stored_channel("pre-DEMO-A1.qob", 21, 1, 10);
  if (!equipment.empty()) {
    r.stroke = stored_channel("pre-DEMO-A1.qob", 21, 1, 10013);
    r.force = stored_channel("pre-DEMO-A1.qob", 21, 1, 10014);
  }
  return r;
}

// The standard deviation of the values from time t0 on.
double std_from(const StoredSeries& s, double t0) {
  double sum = 0, sq = 0;
  int n = 0;
  for (std::size_t j = static_cast<std::size_t>(t0 / kHeaveStep); j < s.values.size(); ++j) {
    sum += s.values[j];
    sq += static_cast<double>(s.values[j]) * s.values[j];
    ++n;
  }
  const double mean = sum / n;
  return std::sqrt(std::max(sq / n - mean * mean, 0.0));
}

// The two numbers of docs/system-file.md's worked example: "from <a> kN to <b> kN".
std::pair<double, double> documented_tension_stds() {
  const std::string page =
      read_file(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "system-file.md");
  const std::string marker = "the wire's tension standard deviation falls from ";
  const std::size_t at = page.find(marker);
  EXPECT_NE(at, std::string::npos) << marker;
  if (at == std::string::npos) return {0, 0};
  double a = 0, b = 0;
  EXPECT_EQ(std::sscanf(page.c_str() + at + marker.size(), "%lf kN to %lf kN", &a, &b), 2);
  return {a, b};
}

// Without a compensator the module follows the tip on its wire: the tension's amplitude is the
// module's mass with its added mass times its acceleration, M w^2 a / (1 - w^2 / wn^2), wn^2 =
// k / M, k = EA / RLEN. With the example's compensator the stroke takes the heave (twice the
// tip's motion with two wire parts to the hook and one round the cylinder), the cylinder's load
// is half the tension, and the tension's standard deviation falls to the example's figure.
TEST(LiftEquipment, AHeaveCompensatorTakesTheCraneTipsMotionOutOfTheWire) {
  const auto [documented_without, documented_with] = documented_tension_stds();
  const HeaveRun bare = run_heave("");
  ASSERT_EQ(bare.keplan.status, 0) << bare.keplan.output << bare.static_print;
  ASSERT_EQ(bare.ruvota.status, 0) << bare.ruvota.output << bare.print;
  ASSERT_EQ(bare.tension.values.size(), static_cast<std::size_t>(kHeaveSteps));
  const double w = 2 * kPi / kHeavePeriod, mass = 300.0, k = 2.0e5 / 47.7;
  const double amplitude = mass * w * w * kHeave / (1.0 - w * w * mass / k);
  // After the ramp and the start's transient; 2 % for the damping and the step.
  const double t0 = 40.0;
  EXPECT_NEAR(std_from(bare.tension, t0), amplitude / std::sqrt(2.0), 0.02 * amplitude);
  EXPECT_NEAR(std_from(bare.tension, t0), documented_without, 0.02 * documented_without);

  const HeaveRun held = run_heave(compensator_cards(1, 1.0, 5.0));
  ASSERT_EQ(held.keplan.status, 0) << held.keplan.output << held.static_print;
  ASSERT_EQ(held.ruvota.status, 0) << held.ruvota.output << held.print;
  EXPECT_FALSE(has(held.static_print, "INERT"));
  ASSERT_EQ(held.stroke.values.size(), static_cast<std::size_t>(kHeaveSteps));
  ASSERT_EQ(held.force.values.size(), static_cast<std::size_t>(kHeaveSteps));
  const double with = std_from(held.tension, t0);
  EXPECT_NEAR(with, documented_with, 0.1 * documented_with);
  EXPECT_LT(with, 0.5 * std_from(bare.tension, t0));
  // The cylinder's stroke: twice the heave, within half the stroke either side.
  EXPECT_NEAR(std_from(held.stroke, t0), 2.0 * kHeave / std::sqrt(2.0), 0.1 * kHeave);
  for (std::size_t j = 0; j < held.stroke.values.size(); ++j) {
    EXPECT_LE(std::fabs(held.stroke.values[j]), 2.5f);
    EXPECT_NEAR(held.force.values[j], 0.5 * held.tension.values[j], 1e-3 * held.tension.values[j]);
  }

  // Settings that leave it inert: warned with the point and why, the run as without it.
  struct Inert {
    std::string cards, why;
  };
  const auto with_control = [](const std::string& card) {
    std::string cards = compensator_cards(1, 1.0, 5.0);
    const std::string control = "1.0 0.0 1.0 0.0 0.5 0.02 0.02\n";
    return cards.replace(cards.find(control), control.size(), card);
  };
  const Inert inert[] = {{compensator_cards(1, 0.0, 5.0), "FACTOR = 0 WITH LIMOD 1 OR 2"},
                         {compensator_cards(3, 1.0, 5.0), "AMPMAX = 0 WITH LIMOD 2 OR 3"},
                         {with_control("1.0 0.0 1.0 0.0 0.0 0.02 0.02\n"), "HCKQ = 0"},
                         {with_control("0.0 0.0 0.0 0.0 0.5 0.02 0.02\n"), "HCKP = HCKF = 0"}};
  for (const Inert& c : inert) {
    SCOPED_TRACE(c.why);
    const HeaveRun r = run_heave(c.cards);
    ASSERT_EQ(r.keplan.status, 0) << r.keplan.output << r.static_print;
    EXPECT_TRUE(has(r.static_print, "*** WARNING ***  MOTI COMP OF COUPLING POINT CRANETIP: THE "
                                    "HEAVE COMPENSATOR IS INERT,\n     " + c.why))
        << r.static_print;
    ASSERT_EQ(r.ruvota.status, 0) << r.ruvota.output << r.print;
    EXPECT_NEAR(std_from(r.tension, t0), std_from(bare.tension, t0), 0.01 * amplitude);
  }
}

// Cylinders that cannot move are refused by keplan with the value and the card's line: a stroke
// of 0 or below, a cylinder of no area, no wire parts, a negative gain; no initial condition
// file is written.
TEST(LiftEquipment, ACompensatorWithoutStrokeIsRefusedWithItsLine) {
  const std::string cylinder = "2 1 5.0 0.5\n", control = "1.0 0.0 1.0 0.0 0.5 0.02 0.02\n";
  struct Case {
    std::string from, to, printed;
    int card;  // the line after HC_V's
  } cases[] = {{cylinder, "2 1 0.0 0.5\n", "MOTI COMP: STROKE = 0 MUST BE ABOVE 0", 4},
               {cylinder, "2 1 -1.0 0.5\n", "MOTI COMP: STROKE = -1 MUST BE ABOVE 0", 4},
               {cylinder, "2 1 5.0 0.0\n", "MOTI COMP: ACYL = 0 MUST BE ABOVE 0", 4},
               {cylinder, "0 1 5.0 0.5\n", "MOTI COMP: NWIRE = 0 MUST BE 1 OR MORE", 4},
               {control, "1.0 0.0 -1.0 0.0 0.5 0.02 0.02\n", "MOTI COMP: HCKF = -1 CANNOT BE NEGATIVE", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    TempDir dir;
    std::string cards = compensator_cards(1, 1.0, 5.0);
    cards.replace(cards.find(c.from), c.from.size(), c.to);
    const std::string system = heaving_tip_system(cards);
    const std::size_t at = system.find("HC_V\n1\n");
    ASSERT_NE(at, std::string::npos);
    const int line =
        c.card + static_cast<int>(std::count(system.begin(), system.begin() + static_cast<long>(at), '\n'));
    write_file("motion.txt", heave_motion());
    const ProgramResult kp = StaticBatch{.system = system}.run(VORK_KEPLAN);
    EXPECT_NE(kp.status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "ini-DEMO-A1.qob"));
    const std::string print = read_file(dir / "prs-DEMO.lis");
    const std::size_t message = print.find(c.printed);
    ASSERT_NE(message, std::string::npos) << print;
    EXPECT_NE(print.find("LINE " + std::to_string(line) + " OF FILE sys-DEMO.dat", message),
              std::string::npos)
        << print.substr(message, 300);
  }
}

// The crane lift's README says what wave method 2 does to the module, with the run parameters
// that give it: its backquoted "key = value" lines of that sentence, put into `lift.runpar` as
// written, end the run at 34.8 s with the module's depth named. Without the one of
// `power_of_2_fft` the refusal names that key.
TEST(CraneLiftReadme, TheWaveMethodTwoRecipeEndsTheRunWhereItSays) {
  const std::string page = read_file(example_file("README.md", "crane-lift"));
  const std::size_t from = page.find("under method 2");
  ASSERT_NE(from, std::string::npos);
  const std::size_t to = page.find(')', from);
  std::vector<std::string> keys;
  for (std::size_t a = page.find('`', from); a != std::string::npos && a < to;
       a = page.find('`', a + 1)) {
    const std::size_t b = page.find('`', a + 1);
    const std::string item = page.substr(a + 1, b - a - 1);
    if (item.find(" = ") != std::string::npos) keys.push_back(item);
    a = b;
  }
  ASSERT_EQ(keys.size(), 2u);
  ASSERT_EQ(keys[0], "wave_method = 2");
  TempDir dir;
  for (const char* f : {"sys-LIFT.dat", "static.cmd"})
    std::filesystem::copy_file(example_file(f, "crane-lift"), dir / f);
  write_file(dir / "VORK_DEF.DAT", "\nLIFT\nA1\nstatic.cmd\n");
  ASSERT_EQ(run_program(VORK_KEPLAN, {}, "").status, 0);
  write_file(dir / "VORK_DEF.DAT", "\nLIFT\nA1\n\nlift.runpar\n");
  const std::string runpar = read_file(example_file("lift.runpar", "crane-lift"));
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "as written" : "without power_of_2_fft");
    std::string text;
    std::istringstream in(runpar);
    for (std::string line; std::getline(in, line);)
      text += (line.rfind("wave_method ", 0) == 0 ? keys[0] : line) + "\n";
    if (whole) text += keys[1] + "\n";
    write_file(dir / "lift.runpar", text);
    const auto r = run_program(VORK_RUVOTA, {}, "");
    EXPECT_NE(r.status, 0);
    const std::string print = read_file(dir / "prd-LIFT-A1.lis");
    if (whole) {
      EXPECT_TRUE(has(print, "SMALL BODY MODULE HAS LEFT THE DEPTH OF ITS PREGENERATED WAVE"))
          << print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
      EXPECT_TRUE(has(print, "AT T =     34.80"));
    } else {
      EXPECT_TRUE(has(print, "'number_simulation_steps' = 4096 : allowed are 2 to 2048 (the "
                             "series made by FFT hold 2**power_of_2_fft = 2048 steps: raise "
                             "power_of_2_fft)"))
          << print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
    }
  }
}

}  // namespace
}  // namespace vork
