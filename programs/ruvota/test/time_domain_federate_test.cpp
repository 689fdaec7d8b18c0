// The time-domain federate on the barge against a recording federation: the start-up's calls,
// names, counts and synchronisation points, the bodies published after every step stamped with
// the step's time, a body moved by another federate, the stop request of the simulation manager,
// and the refusals of the start-up.
#include "programs/ruvota/federate/time_domain_federate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "cosim/kav_object_model.h"
#include "dynamics/mass_model.h"
#include "forces/external_forces.h"
#include "core/hla_bindings.h"
#include "core/packing.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/process/runtime.h"
#include "qob/workspace.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/federate/run_federates.h"
#include "programs/ruvota/federate/time_domain_federate_model.h"
#include "programs/ruvota/test/barge_run.h"
#include "programs/ruvota/test/recording_federation.h"

namespace vork {
namespace {

using barge_test::BargeRun;
using barge_test::RunSetup;
using testing::RecordingFederation;

void put_text(int32_t* words, const std::string& text) {
  PACK_TEXT_WORDS(FCStr(text), words, 120);
}

// The barge prepared for a run, with the federation's texts of the system and the barge's
// export name.
struct FederateRun {
  explicit FederateRun(RunSetup s = {}, const std::string& host = "   localhost") : r(s) {
    rt->env_override["FEDWRAP_PATH"] = std::string("/opt/fed/Fedwrap.jar");
    prepared = r.prepare();
    int32_t* key = a().ints(kKeyArray);
    key[kHlaFlag - 1] = 1;
    key[kHlaPort - 1] = 4711;
    int32_t* text = a().ints(kTextArray);
    put_text(text + kHlaHostText - 1, host);
    put_text(text + kHlaFederationText - 1, "KavFed");
    put_text(text + kHlaFederateText - 1, "ruvota-1");
    set_kav_federation(&fed);
  }
  WorkspaceArrays a() { return {r.ws(), r.ipdms.data()}; }
  BodyKeyRecord<int32_t> body() {
    return BodyKeyRecord<int32_t>(a().ints(kIkbdy), a().key()[kNikbdy], 1);
  }
  void body_text(BodyTextWord w, const std::string& t) {
    put_text(a().ints(kTextArray) + (a().key().body_text_start(1) - 1) + (w - 1), t);
  }
  void mass_unit(const std::string& u) { PACK_TEXT_WORDS(FCStr(u), a().ints(kKeyArray) + 8, 8); }
  double* state() { return a().doubles(kStateArray); }
  // The barge published as BARGE_HLA, the run stopped by the manager after `steps` steps.
  void export_barge(int32_t steps) {
    body()[kHlaExport] = 1;
    body_text(kHlaExportText, "BARGE_HLA");
    fed.stop_after = steps;
  }

  testing::ScopedRuntime rt;
  BargeRun r;
  RecordingFederation fed;
  int32_t prepared = 0;
};

std::vector<std::string> first_words(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) out.push_back(l.substr(0, l.find(' ')));
  return out;
}

std::string label(const char* name) {
  std::string s = name;
  s.resize(32, ' ');
  return "sync [" + s + "]";
}

TEST(TimeDomainFederate, JoinsRegistersPublishesAndStopsOnRequest) {
  RunSetup s;
  s.dt = 0.25f;
  FederateRun f(s);
  ASSERT_EQ(f.prepared, 0) << f.r.print();
  f.export_barge(5);
  ASSERT_EQ(f.r.run(), 0) << f.r.print();
  const std::string print = f.r.print();
  EXPECT_NE(print.find("     FEDWRAP_PATH = /opt/fed/Fedwrap.jar\n"), std::string::npos);
  EXPECT_NE(print.find("STOP REQUESTED BY THE SIMULATION MANAGER AFTER STEP       5"),
            std::string::npos)
      << print;
  const RecordingFederation& fed = f.fed;
  ASSERT_GE(fed.log.size(), 2u);
  EXPECT_EQ(fed.log[0], "init /opt/fed/Fedwrap.jar live");
  EXPECT_EQ(fed.log[1], "join localhost 4711 KavFed ruvota-1 0.25");
  // The classes in the order of their handles, every attribute of each.
  const std::vector<std::string> classes = {
      "KAV.Body", "KAV.ExternalForce", "KAV.ReferencePoint", "KAV.OneAxisControllable",
      "KAV.SlenderSystem", "KAV.IncidentWave", "KAV.DiffractedWave", "KAV.LongCrestedWave",
      "KAV.ControllableConnection", "KAV.ConnectionPoint", "KAV.ConnectableLineEnd",
      "KAV.ActivePipeRoute", "KAV.SimManager"};
  std::vector<std::string> got;
  for (const std::string& l : fed.lines("class")) got.push_back(l.substr(6));
  EXPECT_EQ(got, classes);
  EXPECT_EQ(fed.lines("attribute").size(), 5u + 5 + 3 + 5 + 8 + 3 + 13 + 4 + 3 + 1 + 2 + 4 + 1);
  EXPECT_NE(fed.attribute_of("KAV.DiffractedWave", "z10"), -1);
  // Publication of every class but the manager, subscription of nine.
  got.clear();
  for (const std::string& l : fed.lines("publish")) got.push_back(l.substr(8, l.find(' ', 8) - 8));
  EXPECT_EQ(got, (std::vector<std::string>{
                     "KAV.Body", "KAV.ReferencePoint", "KAV.OneAxisControllable",
                     "KAV.ExternalForce", "KAV.SlenderSystem", "KAV.IncidentWave",
                     "KAV.DiffractedWave", "KAV.LongCrestedWave", "KAV.ControllableConnection",
                     "KAV.ConnectionPoint", "KAV.ConnectableLineEnd", "KAV.ActivePipeRoute"}));
  EXPECT_EQ(fed.lines("publish")[0],
            "publish KAV.Body position:3 velocity:3 acceleration:3 est_position:3 est_velocity:3");
  got.clear();
  for (const std::string& l : fed.lines("subscribe")) got.push_back(l.substr(10, l.find(' ', 10) - 10));
  EXPECT_EQ(got, (std::vector<std::string>{
                     "KAV.ExternalForce", "KAV.ReferencePoint", "KAV.OneAxisControllable",
                     "KAV.DiffractedWave", "KAV.ControllableConnection", "KAV.ActivePipeRoute",
                     "KAV.ConnectableLineEnd", "KAV.Body", "KAV.SimManager"}));
  EXPECT_EQ(fed.lines("subscribe").back(), "subscribe KAV.SimManager stopRequested:1");
  // The barge's object, its counts, its start values, and the three points in order.
  EXPECT_EQ(fed.lines("register"), (std::vector<std::string>{"register KAV.Body [BARGE_HLA]"}));
  EXPECT_EQ(fed.lines("initialize"),
            (std::vector<std::string>{"initialize [BARGE_HLA] position:6 velocity:6 "
                                      "acceleration:6 est_position:6 est_velocity:6"}));
  const auto at = [&](const std::string& line) {
    return std::find(fed.log.begin(), fed.log.end(), line) - fed.log.begin();
  };
  const auto reg = at("register KAV.Body [BARGE_HLA]");
  const auto s1 = at(label("Object_Registration_Completed"));
  const auto first_send = at("send [BARGE_HLA]");
  const auto s2 = at(label("Object_Initialization_Completed"));
  const auto manager = at("get-object KAV.SimManager [simManager]");
  const auto s3 = at(label("Object_Discovery_Completed"));
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(fed.log.size());
  EXPECT_LT(reg, s1);
  EXPECT_LT(s1, first_send);
  EXPECT_LT(first_send, s2);
  EXPECT_LT(s2, manager);
  EXPECT_LT(manager, s3);
  EXPECT_LT(s3, n);
  // The start value: the static position twice, zero rates, sent without a time stamp; nothing
  // of a body is divested.
  EXPECT_EQ(first_words(std::vector<std::string>(fed.log.begin() + s1 + 1, fed.log.begin() + s2)),
            (std::vector<std::string>{"update", "update", "update", "update", "update", "send"}));
  EXPECT_TRUE(fed.lines("divest").empty());
  // One timed send per step, at the step's end time, and the time advances to the same times.
  const std::vector<std::string> sends = fed.lines("send");
  ASSERT_EQ(sends.size(), 6u);
  EXPECT_EQ(fed.advances, (std::vector<double>{0.25, 0.5, 0.75, 1.0, 1.25}));
  for (int m = 1; m <= 5; ++m) {
    std::ostringstream want;
    want << "send [BARGE_HLA] at " << 0.25 * m;
    EXPECT_EQ(sends[m], want.str());
  }
  // The last values sent are the barge's final state; the estimates are one step ahead.
  const int32_t o = fed.object_of("BARGE_HLA");
  const auto values = [&](const char* a) { return fed.doubles.at({o, fed.attribute_of("KAV.Body", a)}); };
  const std::vector<double> x = values("position"), v = values("velocity"), e = values("est_position");
  for (int i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(x[i], f.state()[i]) << i;
    EXPECT_NEAR(e[i], x[i] + 0.25 * v[i], 1e-12) << i;
  }
  // The global translational velocity agrees with the state's rates.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], f.state()[6 + i], 1e-9) << i;
}

TEST(TimeDomainFederate, StepTimeIsTheStepTimesTheTimeStep) {
  // Time steps that a grid of 0.0001 would stop (0.00004) or bend (0.00015).
  for (const float dt : {0.00004f, 0.00015f}) {
    SCOPED_TRACE(dt);
    RunSetup s;
    s.dt = dt;
    s.retardation = false;  // a memory of 30 s would take millions of such steps
    FederateRun f(s);
    ASSERT_EQ(f.prepared, 0) << f.r.print();
    f.export_barge(4);
    ASSERT_EQ(f.r.run(), 0) << f.r.print();
    ASSERT_EQ(f.fed.advances.size(), 4u);
    for (int m = 1; m <= 4; ++m) EXPECT_NEAR(f.fed.advances[m - 1], m * double{dt}, 1e-15);
    EXPECT_NEAR(f.fed.advances[3], 4 * (dt < 0.0001f ? 0.00004 : 0.00015), 1e-10);
  }
}

// A barge whose motion another federate computes: its start position and every step's position
// come from the other federate's Body object; a value that is not finite is refused and the
// previous one kept.
TEST(TimeDomainFederate, DrivenBodyFollowsTheOtherFederate) {
  struct Case {
    const char* what;
    int32_t stop_after;
    bool nan_at_first_step;
    double final_time;  // the time of the position the barge ends at
    double bad;         // the value sent in place of coordinate `at` at the first step
    int at = 0;
  };
  const double inf = std::numeric_limits<double>::infinity();
  for (const Case& c : {Case{"valid", 3, false, 0.5, 0.0},
                        Case{"refused NaN", 2, true, 0.0, std::nan("")},
                        Case{"refused infinity", 2, true, 0.0, -inf},
                        Case{"refused infinity in the second place", 2, true, 0.0, inf, 1},
                        Case{"refused NaN in the last place", 2, true, 0.0, std::nan(""), 5}}) {
    SCOPED_TRACE(c.what);
    FederateRun f;
    ASSERT_EQ(f.prepared, 0) << f.r.print();
    f.body()[kBodyType] = 4;
    f.body()[kImportCode] = 2;
    f.body_text(kImportNameText, "TUG_1");
    f.fed.stop_after = c.stop_after;
    f.fed.foreign_body = "TUG_1";
    const auto motion = [](double t) {
      return std::vector<double>{10.0 + t, 2.0, -1.0, 0.0, 0.0, 0.1 * t};
    };
    const bool nan = c.nan_at_first_step;
    const double bad = c.bad;
    const int at = c.at;
    f.fed.foreign_position = [&, nan, bad, at](double t) {
      std::vector<double> x = motion(t);
      if (nan && t == 0.25) x[static_cast<size_t>(at)] = bad;
      return x;
    };
    ASSERT_EQ(f.r.run(), 0) << f.r.print();
    const std::vector<double> want = motion(c.final_time);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(f.state()[i], want[i], 1e-12) << i;
    const std::string print = f.r.print();
    EXPECT_EQ(print.find("POSITION OF BODY    1 FROM THE FEDERATION REFUSED, PREVIOUS VALUE KEPT") !=
                  std::string::npos,
              c.nan_at_first_step)
        << print;
    EXPECT_EQ(f.fed.lines("get-object").size(), 2u);
  }
}

// The start-up's refusals: each leaves its message and IERR -1, and none of them joins; the
// accepted variants of the mass unit and the logging host.
TEST(TimeDomainFederate, StartUpRefusals) {
  struct Case {
    const char* what;
    std::string mass_unit;
    std::optional<std::string> fedwrap;
    std::string host;
    std::string fail_on;
    bool stop_at_start;
    bool export_waves;
    bool export_line;  // the barge's first mooring line exported
    int32_t ierr;
    const char* text;         // in the print file
    const char* first_call;   // the federation's first call, "" for none
  };
  const std::string path = "/opt/fed/Fedwrap.jar";
  const Case cases[] = {
      {"tonnes", "Mg      ", path, "   localhost", "", false, false, false, 0, "FEDWRAP_PATH = ", "init"},
      {"kilograms", "Kg      ", path, "   localhost", "", false, false, false, 0, "FEDWRAP_PATH = ", "init"},
      {"mG", "mG      ", path, "   localhost", "", false, false, false, -1,
       "UNIT OF MASS NOT VALID FOR HLA SIMULATION", ""},
      {"MG and more", "MG  x   ", path, "   localhost", "", false, false, false, -1,
       "UNIT OF MASS NOT VALID FOR HLA SIMULATION", ""},
      {"no class path", "MG      ", std::nullopt, "   localhost", "", false, false, false, -1,
       "FEDWRAP_PATH ENVIRONMENT VARIABLE NOT SET", ""},
      {"empty class path", "MG      ", std::string(""), "   localhost", "", false, false, false, -1,
       "FEDWRAP_PATH ENVIRONMENT VARIABLE NOT SET", ""},
      {"no federation", "MG      ", path, "   localhost", "join", false, false, false, -1,
       "Call join refused\nthe test federation refuses every join\n", "init"},
      {"logging host", "MG      ", path, "   file://run1.log", "", false, false, false, 0,
       "FEDWRAP_PATH = ", "init"},
      {"stop before the run", "MG      ", path, "   localhost", "", true, false, false, -1,
       " *** ERROR RETURN FROM ROUTINE - SETUP_HLA_FEDERATE", "init"},
      {"wave export of a calm sea", "MG      ", path, "   localhost", "", false, true, false, 0,
       "FEDWRAP_PATH = ", "init"},
      {"mooring line", "MG      ", path, "   localhost", "", false, false, true, 0,
       "FEDWRAP_PATH = ", "init"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FederateRun f({}, c.host);
    ASSERT_EQ(f.prepared, 0);
    f.rt->env_override["FEDWRAP_PATH"] = c.fedwrap;
    f.mass_unit(c.mass_unit);
    f.fed.fail_on = c.fail_on;
    f.fed.stop_at_start = c.stop_at_start;
    if (c.export_waves) f.a().ints(kCalcIntArray)[kExportWave - 1] = 1;
    if (c.export_line) {
      int32_t* line = f.a().ints(kKelm) + (f.body().word(f.a().key().section_a_start()) - 1);
      ASSERT_GE(line[kLineType - 1], 3);  // a catenary line
      ASSERT_LE(line[kLineType - 1], 6);
      line[kLineHlaFlag - 1] = 1;
    }
    int32_t ierr = 0;
    SETUP_HLA_FEDERATE(f.r.ws(), f.r.ipdms.data(), 1, f.r.lpu, ierr);
    EXPECT_EQ(ierr, c.ierr);
    const std::string print = f.r.print();
    EXPECT_NE(print.find(c.text), std::string::npos) << print;
    if (*c.first_call == 0) {
      EXPECT_TRUE(f.fed.log.empty()) << f.fed.log.front();
    } else {
      ASSERT_FALSE(f.fed.log.empty());
      EXPECT_EQ(f.fed.log[0].substr(0, f.fed.log[0].find(' ')), c.first_call);
    }
    if (c.ierr == 0) {
      EXPECT_EQ(time_domain_federate().force_factor, c.mass_unit[0] == 'K' ? 1.0f : 1000.0f);
      EXPECT_EQ(f.fed.log[1], std::string(c.host == "   localhost"
                                              ? "join localhost 4711 KavFed ruvota-1 0.25"
                                              : "join-log run1.log KavFed 0.25"));
      EXPECT_EQ(f.fed.log[0], "init " + path + (c.host == "   localhost" ? " live" : " logging"));
    }
  }
}

// After the join the force models find their objects and attributes through the run's
// bindings: each kind of exported item in its own table entry (body a, item b), 0 where no
// object exists.
TEST(TimeDomainFederate, ForceModelsFindTheirObjects) {
  FederateRun f;
  ASSERT_EQ(f.prepared, 0);
  int32_t ierr = 0;
  SETUP_HLA_FEDERATE(f.r.ws(), f.r.ipdms.data(), 1, f.r.lpu, ierr);
  ASSERT_EQ(ierr, 0) << f.r.print();
  EXPECT_EQ(side_force_links().hla_active, 1);
  KavObjectTables& t = time_domain_federate().tables;
  const KavTableSizes& z = t.sizes();
  ASSERT_GE(z.max_positioning_elements, 2);
  t.positioning_slender(2, 1) = 31;
  t.reference_point(1) = 32;
  t.commanded_force(1) = 33;
  struct Case {
    const char* what;
    int32_t kind, a, b;
    HlaHandle object;
  } cases[] = {
      {"catenary system 2 of body 1", kHlaCatenarySystem, 1, 2, 31},
      {"positioning group 2 of body 1", kHlaPositioningGroup, 1, 2, 31},
      {"group 1 has none", kHlaCatenarySystem, 1, 1, 0},
      {"reference point", kHlaReferencePoint, 1, 0, 32},
      {"commanded force", kHlaExternalForce, 1, 0, 33},
      {"body out of range", kHlaReferencePoint, 2, 0, 0},
      {"group out of range", kHlaCatenarySystem, 1, z.max_positioning_elements + 1, 0},
      {"thruster none", kHlaThruster, 1, 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(hla_object_handle(c.kind, c.a, c.b), c.object) << c.what;
  const RecordingFederation& fed = f.fed;
  EXPECT_EQ(hla_attribute_handle(kHlaCatenarySystem, kHlaNodeCoordinates),
            fed.attribute_of("KAV.SlenderSystem", "nodeCoordinates"));
  EXPECT_EQ(hla_attribute_handle(kHlaThruster, kHlaThrusterForce),
            fed.attribute_of("KAV.ExternalForce", "force"));
  EXPECT_EQ(hla_attribute_handle(kHlaExternalForce, kHlaAttackPoint),
            fed.attribute_of("KAV.ExternalForce", "attackPoint"));
  EXPECT_EQ(hla_attribute_handle(kHlaReferencePoint, kHlaVelocity),
            fed.attribute_of("KAV.ReferencePoint", "velocity"));
  EXPECT_EQ(hla_attribute_handle(kHlaCouplingPoint, kHlaWinchSpeedCommand),
            fed.attribute_of("KAV.OneAxisControllable", "value"));
  EXPECT_EQ(hla_attribute_handle(kHlaControlledPoint, kHlaPosition),
            fed.attribute_of("KAV.ControllableConnection", "position"));
  // A point's winch and its prescribed motion are two objects.
  EXPECT_EQ(hla_attribute_handle(kHlaCouplingPoint, kHlaPosition), 0);
  EXPECT_EQ(hla_attribute_handle(kHlaReferencePoint, kHlaNodeCoordinates), 0);
  // Their values go to the same federation.
  const double v[2] = {1.5, 2.5};
  EXPECT_EQ(HLA_UPDATE_DOUBLE_ATTRIBUTE(33, fed.attribute_of("KAV.ExternalForce", "dInfo"), v, 2),
            kBridgeOk);
  EXPECT_EQ(f.fed.doubles.at({33, fed.attribute_of("KAV.ExternalForce", "dInfo")}),
            (std::vector<double>{1.5, 2.5}));
}

// A tensioner commanded by the federation, on a work space of one coupling point: the command
// in N becomes the set tension in the run's force unit, the set tension and stroke go back; a
// value that is not finite or does not fit its one place is refused and the previous set
// tension kept.
TEST(TimeDomainFederate, TensionerCommandAndItsRefusals) {
  testing::ScopedRuntime rt;
  std::vector<int32_t> ws(2000, 0);
  std::vector<int32_t> ipdms(1000, 0);
  ipdms[kKeyArray - 1] = 1;
  ipdms[kCouplingPointArray - 1] = 301;
  ipdms[kCouplingPointReals - 1] = 401;
  const WorkspaceArrays a{ws.data(), ipdms.data()};
  int32_t* key = a.ints(kKeyArray);
  key[kCouplingPointCount - 1] = 1;
  key[kNikcpt - 1] = kCouplingPointRecordWords;
  int32_t* point = a.ints(kCouplingPointArray);
  point[kPointDataStart - 1] = 1;
  point[kPointRunIntervals - 1] = 2;       // the tensioner block starts at real 13 + 3 x 2
  float* block = a.reals(kCouplingPointReals) + 12 + 6;
  block[4] = 40.0f;   // set tension target [kN]
  block[5] = 45.0f;   // present set tension [kN]
  block[7] = 0.3f;    // stroke position [m]
  RecordingFederation fed;
  set_kav_federation(&fed);
  TimeDomainFederate& f = time_domain_federate();
  f.force_factor = 1000.0f;
  KavTableSizes sizes;
  sizes.coupling_points = 1;
  ASSERT_TRUE(f.tables.allocate(sizes));
  int32_t st = 0, cls = 0, value = 0, feedback = 0;
  fed.class_handle("KAV.OneAxisControllable", cls, st);
  fed.attribute_handle(cls, "value", value, st);
  fed.attribute_handle(cls, "feedback", feedback, st);
  f.handles.attribute[kav_index(KavClass::kOneAxisControllable)][kav::kValue] = value;
  f.handles.attribute[kav_index(KavClass::kOneAxisControllable)][kav::kFeedback] = feedback;
  fed.register_object("TENS_1", cls, f.tables.tensioner(1), st);
  const int32_t o = f.tables.tensioner(1);
  struct Case {
    const char* what;
    std::vector<double> command;  // empty: nothing published yet
    float target;                 // the set tension target afterwards [kN]
    bool warned;
  };
  const Case cases[] = {
      {"nothing yet", {}, 40.0f, false},
      {"command", {50000.0}, 50.0f, false},
      {"not finite", {std::nan("")}, 50.0f, true},
      {"too long", {60000.0, 1.0}, 50.0f, true},
      {"infinite", {HUGE_VAL}, 50.0f, true},
      {"next command", {62500.0}, 62.5f, false},
  };
  const FederateModel m(ws.data(), ipdms.data());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.command.empty()) fed.doubles[{o, value}] = c.command;
    const size_t before = rt->captured().size();
    int32_t ierr = 0;
    UPD_HLA_WINCH_CONTROL(m, 6, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_FLOAT_EQ(block[4], c.target);
    EXPECT_EQ(rt->captured().find("TENSIONER COMMAND OF COUPLING POINT    1 FROM THE FEDERATION "
                                  "REFUSED, PREVIOUS VALUE KEPT",
                                  before) != std::string::npos,
              c.warned);
    EXPECT_EQ(fed.doubles.at({o, feedback}), (std::vector<double>{45000.0, double{0.3f}}));
    EXPECT_EQ(fed.log.back(), "send [TENS_1]");
  }
  // A failing read ends the exchange with the bridge's texts.
  fed.fail_on = "get";
  int32_t ierr = 0;
  UPD_HLA_WINCH_CONTROL(m, 6, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(rt->captured().find("Call get refused"), std::string::npos);
}

// The reads of a step, on a work space of one coupling point moved by another federate and one
// body driven by another federate: each attribute is taken or refused by itself (a bad value in
// one leaves the others taken), whatever the place of the bad value, and values whose sum
// overflows are taken as they are.
struct StepReads {
  testing::ScopedRuntime rt;
  WorkspaceBlock block{4000};
  std::vector<int32_t> ipdms = std::vector<int32_t>(1000, 0);
  int32_t cursor = 1;  // next free word
  RecordingFederation fed;
  int32_t point = -1, body = -1;  // the objects
  int32_t conn[2] = {}, attr[5] = {};  // handles: position, velocity; the Body attributes

  void place(int32_t n, int32_t words, bool doubles) {
    cursor += (cursor - 1) % 2;
    ipdms[n - 1] = doubles ? (cursor + 1) / 2 : cursor;
    cursor += words;
  }
  WorkspaceArrays a() { return {block.data(), ipdms.data()}; }
  StepReads() {
    place(kKeyArray, 400, false);
    place(kCouplingPointArray, kCouplingPointRecordWords, false);
    place(kCouplingPointReals, 40, false);
    place(kStateArray, 2 * 12, true);
    place(kGammaArray, 2 * 9, true);
    place(kVellocArray, 2 * 6, true);
    place(kAcclocArray, 2 * 6, true);
    place(kAccglbArray, 2 * 6, true);
    KeyData<int32_t> key = a().key();
    key[kNbdy] = 1;
    key[kNikbdy] = 1;
    key[kCouplingPointCount] = 1;
    key[kNikcpt] = kCouplingPointRecordWords;
    key[kHlaFlag] = 1;
    double* g = a().doubles(kGammaArray);
    g[0] = g[4] = g[8] = 1.0;  // body axes along the global axes
    set_kav_federation(&fed);
    TimeDomainFederate& f = time_domain_federate();
    f.joined = true;
    KavTableSizes sizes;
    sizes.bodies = 1;
    sizes.coupling_points = 1;
    EXPECT_TRUE(f.tables.allocate(sizes));
    f.point_motion.assign(12, -1.0);
    int32_t st = 0, cc = 0, bc = 0;
    fed.class_handle("KAV.ControllableConnection", cc, st);
    fed.attribute_handle(cc, "position", conn[0], st);
    fed.attribute_handle(cc, "velocity", conn[1], st);
    f.handles.attribute[kav_index(KavClass::kControllableConnection)][kav::kConnPosition] = conn[0];
    f.handles.attribute[kav_index(KavClass::kControllableConnection)][kav::kConnVelocity] = conn[1];
    fed.class_handle("KAV.Body", bc, st);
    const char* names[5] = {"position", "velocity", "acceleration", "est_position",
                            "est_velocity"};
    for (int32_t k = 0; k < 5; ++k) {
      fed.attribute_handle(bc, names[k], attr[k], st);
      f.handles.attribute[kav_index(KavClass::kBody)][k] = attr[k];
    }
    fed.register_object("WINCH_END", cc, point, st);
    fed.register_object("TUG", bc, body, st);
    f.tables.connection(1) = point;
    f.tables.foreign_body(1) = body;
  }
  ~StepReads() { set_kav_federation(nullptr); }
};

std::vector<double> six(double base) {
  std::vector<double> v(6);
  for (int i = 0; i < 6; ++i) v[static_cast<size_t>(i)] = base + 0.5 * i;
  return v;
}

TEST(TimeDomainFederate, ConnectionReadsJudgeEachAttributeAlone) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  struct Case {
    const char* what;
    std::vector<double> position, velocity;  // empty: no data
    bool position_taken, velocity_taken;
    const char* warning;  // nullptr: none
  };
  const std::vector<double> huge(6, 1.5e308);  // finite, their sum is not
  std::vector<double> nan_third = six(1.0), inf_last = six(2.0);
  nan_third[2] = nan;
  inf_last[5] = -inf;
  const Case cases[] = {
      {"both", six(1.0), six(2.0), true, true, nullptr},
      {"position not finite", nan_third, six(2.0), false, true, "FEDERATION POSITION"},
      {"velocity not finite", six(1.0), inf_last, true, false, "FEDERATION VELOCITY"},
      {"velocity too long", six(1.0), std::vector<double>(7, 0.0), true, false,
       "FEDERATION VELOCITY"},
      {"no velocity yet", six(1.0), {}, true, false, nullptr},
      {"sum overflows", huge, huge, true, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StepReads r;
    if (!c.position.empty()) r.fed.doubles[{r.point, r.conn[0]}] = c.position;
    if (!c.velocity.empty()) r.fed.doubles[{r.point, r.conn[1]}] = c.velocity;
    const FederateModel m(r.block.data(), r.ipdms.data());
    int32_t ierr = 0;
    UPD_HLA_CONNECTIONS(m, 6, ierr);
    EXPECT_EQ(ierr, 0);
    const std::vector<double>& motion = time_domain_federate().point_motion;
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(motion[static_cast<size_t>(i)], c.position_taken ? c.position[i] : -1.0) << i;
      EXPECT_EQ(motion[static_cast<size_t>(6 + i)], c.velocity_taken ? c.velocity[i] : -1.0)
          << i;
    }
    const std::string out = r.rt->captured();
    EXPECT_EQ(out.find("REFUSED, PREVIOUS VALUE KEPT") != std::string::npos, c.warning != nullptr)
        << out;
    if (c.warning) {
      EXPECT_NE(out.find(std::string(c.warning) + " OF COUPLING POINT    1"), std::string::npos)
          << out;
    }
  }
  StepReads r;
  r.fed.fail_on = "get";
  const FederateModel m(r.block.data(), r.ipdms.data());
  int32_t ierr = 0;
  UPD_HLA_CONNECTIONS(m, 6, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(time_domain_federate().point_motion, std::vector<double>(12, -1.0));
}

TEST(TimeDomainFederate, DrivenBodyReadsJudgeEachAttributeAlone) {
  // The sources of the body's position, velocity and acceleration after the step.
  enum From { kEstimate, kSent, kPresent, kNone };
  struct Case {
    const char* what;
    int bad_attribute;  // the attribute given a bad value (-1: none)
    double bad;         // that value, in place `at`
    int at;
    From position, velocity, acceleration;
    const char* warning;
  };
  const double nan = std::nan(""), inf = HUGE_VAL;
  const Case cases[] = {
      {"all five", -1, 0.0, 0, kEstimate, kEstimate, kSent, nullptr},
      {"est_velocity not finite", kav::kEstVelocity, nan, 4, kSent, kSent, kSent,
       "EST_VELOCITY OF BODY    1"},
      {"est_position not finite", kav::kEstPosition, -inf, 0, kSent, kSent, kSent,
       "EST_POSITION OF BODY    1"},
      {"acceleration not finite", kav::kAcceleration, inf, 5, kEstimate, kEstimate, kNone,
       "ACCELERATION OF BODY    1"},
      {"no estimates, position not finite", kav::kPosition, nan, 1, kPresent, kSent, kSent,
       "POSITION OF BODY    1"},
      {"sum overflows", -2, 1.5e308, 0, kEstimate, kEstimate, kSent, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StepReads r;
    double* x = r.a().doubles(kStateArray);
    for (int i = 0; i < 12; ++i) x[i] = 7.0 + i;
    const std::vector<double> present(x, x + 12);
    // Attribute k sends 10 k + 1 + i/2 in place i; every value 1.5e308 when the sum overflows.
    std::vector<double> sent[5];
    for (int k = 0; k < 5; ++k) {
      sent[k] = c.bad_attribute == -2 ? std::vector<double>(6, c.bad) : six(10.0 * k + 1.0);
      if (k == c.bad_attribute) sent[k][static_cast<size_t>(c.at)] = c.bad;
      // A bad position comes without estimates, so that the position sent would count.
      const bool estimate = k == kav::kEstPosition || k == kav::kEstVelocity;
      if (!(estimate && c.bad_attribute == kav::kPosition))
        r.fed.doubles[{r.body, r.attr[k]}] = sent[k];
    }
    const FederateModel m(r.block.data(), r.ipdms.data());
    int32_t ierr = 0;
    HLA_EXCHANGE_BODY_STATES(m, 0.1, 6, ierr);
    EXPECT_EQ(ierr, 0);
    const auto want = [&](From f, int est, int sent_attr, int i, double present_value) {
      return f == kEstimate ? sent[est][static_cast<size_t>(i)]
             : f == kSent   ? sent[sent_attr][static_cast<size_t>(i)]
             : f == kNone   ? 0.0
                            : present_value;
    };
    const double* lv = r.a().doubles(kVellocArray);
    const double* ag = r.a().doubles(kAccglbArray);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(x[i], want(c.position, kav::kEstPosition, kav::kPosition, i, present[i])) << i;
    for (int i = 0; i < 3; ++i) {
      const double v = want(c.velocity, kav::kEstVelocity, kav::kVelocity, i, present[6 + i]);
      EXPECT_EQ(x[6 + i], v) << i;
      EXPECT_EQ(lv[i], v) << i;  // body axes along the global axes
      EXPECT_EQ(ag[i], want(c.acceleration, 0, kav::kAcceleration, i, 0.0)) << i;
    }
    const std::string out = r.rt->captured();
    EXPECT_EQ(out.find("REFUSED, PREVIOUS VALUE KEPT") != std::string::npos, c.warning != nullptr)
        << out;
    if (c.warning) {
      EXPECT_NE(out.find(c.warning), std::string::npos) << out;
    }
  }
}

}  // namespace
}  // namespace vork
