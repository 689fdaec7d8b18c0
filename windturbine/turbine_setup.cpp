// The per-turbine set-up, the model check and the result file's heading.
#include "windturbine/turbine_setup.h"

#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"
#include "qob/workspace.h"
#include "windturbine/blade_input.h"
#include "windturbine/bem_store.h"
#include "windturbine/controller.h"

namespace vork {

namespace {

// Prepares the single wind turbine of a run and opens its result file. The set-up first turns away
// a second turbine body, then releases the old store, sets up the controller and the blades, and
// checks the rotor's couplings; the first negative status ends it. The turbine's body number is
// recorded in the shared store only after these steps pass, and the result file with its two
// heading lines comes last.
constexpr int32_t kAirDensityConstant = 3;
constexpr int32_t kAirViscosityConstant = 12;
// Word positions counted from 1 within a coupling record, so reads subtract 1.
constexpr int32_t kFirstCouplingBody = 15, kSecondCouplingBody = 16;

struct HeadingColumn {
  int blanks;
  const char* label;
};
// Each entry gives the blanks before its label, not a column width. Time and Omega end at column
// 22 in both lines: 6+4+7+5 in the first, 8+1+8+5 in the second.
constexpr HeadingColumn kHeading[2][19] = {
    {{6, "Time"}, {7, "Omega"}, {6, "Omega_gs"}, {3, "PitchAngle"}, {2, "ElecTorque"},
     {4, "GenPwr"}, {6, "RotPwr"}, {5, "WiVel_x"}, {5, "WiVel_y"}, {5, "WiVel_z"}, {7, "Fx"},
     {10, "Fy"}, {10, "Fz"}, {10, "Mx"}, {10, "My"}, {10, "Mz"}, {9, "Defl_x"}, {6, "Defl_y"},
     {6, "Defl_z"}},
    {{8, "T"}, {8, "rad/T"}, {7, "rpm"}, {10, "deg"}, {10, "FL"}, {8, "FLrad/T"}, {5, "FLrad/T"},
     {6, "L/T"}, {9, "L/T"}, {9, "L/T"}, {9, "F"}, {11, "F"}, {11, "F"}, {11, "FL"}, {10, "FL"},
     {10, "FL"}, {11, "L"}, {11, "L"}, {11, "L"}},
};

void setup_failed(int32_t lpu, int32_t& ierr) {
  ierr = -1;
  fio::blank(lpu, 2);
  fio::put(lpu, " *** ERROR RETURN FROM ROUTINE: init_vork_witurb ***");
}

void check_message(int32_t lpu, const char* text, int32_t& ierr) {
  fio::blank(lpu);
  fio::put(lpu, std::string("     ") + text);
  fio::blank(lpu);
  fio::put(lpu, "     *** ERROR RETURN FROM ROUTINE: check_vork2_wtmodel ***");
  ierr = -1;
}

}  // namespace

// Line must be 1 or 2; it indexes the table directly with no range check.
std::string turbine_results_heading(int32_t line) {
  std::string s;
  for (const HeadingColumn& c : kHeading[line - 1]) s.append(c.blanks, ' ').append(c.label);
  return s;
}

// Walks the body's coupling list and notes the body at the far end of each docking cone. ierr is
// written only on failure, so the caller must clear it beforehand.
void check_vork2_wtmodel(int32_t ibody, const int32_t* ikey, const int32_t* bodies,
                         const int32_t* couplings, int32_t body_words, int32_t coupling_words,
                         int32_t lpu, int32_t& ierr) {
  const KeyData<const int32_t> key(ikey);
  const BodyKeyRecord<const int32_t> body(bodies, body_words, ibody);
  const int32_t base = key.coupling_base();
  int32_t cones = 0, nacelle[2] = {};
  for (int32_t j = 1; j <= body[kAttachedCouplings]; ++j) {
    const int32_t k = body.word(base + j);
    // Entries below 1 name no coupling record and are passed over.
    if (k < 1) continue;
    // Coupling numbers start at 1, so record k begins (k - 1) * coupling_words words in; the
    // 64-bit product keeps large models from overflowing.
    const int32_t* c = couplings + static_cast<int64_t>(k - 1) * coupling_words;
    if (c[kCouplingType - 1] != kDockingConeCoupling) continue;
    // Returning at the third cone also keeps the write below inside the two-element array.
    if (++cones > 2) return check_message(lpu, "More than 2 docking cones found", ierr);
    const int32_t first = c[kFirstCouplingBody - 1], second = c[kSecondCouplingBody - 1];
    // The rotor may be either end of the coupling. For ibody 5, cones (5, 2) and (2, 5) both yield
    // 2 and pass; (5, 2) and (5, 3) yield 2 and 3 and are refused.
    nacelle[cones - 1] = first == ibody ? second : first;
  }
  if (cones < 2) return check_message(lpu, "Less than 2 docking cones found", ierr);
  if (nacelle[0] != nacelle[1])
    return check_message(lpu, "Body numner of NACELLE is not unique", ierr);
}

void init_vork_witurb(int32_t unit, double dt, const int32_t* ints, const float* reals,
                      FCStr regulator_file, FCStr aero_file, int32_t ibody, const int32_t* ws,
                      const int32_t* ipdms, int32_t lpu, int32_t& ierr) {
  int32_t st = 0;
  BemVariables& store = bem_variables();
  // Body 0 means that no turbine is held. Repeating the set-up for the same body is allowed and
  // rebuilds everything.
  if (store.turbine_body != 0 && store.turbine_body != ibody) {
    fio::blank(lpu);
    fio::Rec r;
    r.A("     ** ERROR ** only one wind turbine can be set up; it is on body").I(store.turbine_body,
                                                                                   4);
    fio::put(lpu, r);
    return setup_failed(lpu, ierr);
  }
  // A new set-up of the one turbine replaces the old one's store.
  DEALLOC_BEM_VARIABLES(lpu, st);
  INIT_VORK2_WITURBCNTRL(unit, dt, ints[kTurbineBlades - 1], regulator_file, lpu, st);
  // Only a negative status stops the set-up; zero and positive values go on.
  if (st < 0) return setup_failed(lpu, ierr);
  const float* constants = &rw(ws, ipdms[kConstantArray - 1]);
  init_vork2_bem(unit, constants[kAirDensityConstant - 1], constants[kAirViscosityConstant - 1],
                 ints, reals, aero_file, lpu, st);
  if (st < 0) return setup_failed(lpu, ierr);
  const int32_t* ikey = &iw(ws, ipdms[kKeyArray - 1]);
  const int32_t body_words = DMS_GET(ws, kKeyArray, kNikbdy);
  const int32_t coupling_words = DMS_GET(ws, kKeyArray, kNikcpl);
  check_vork2_wtmodel(ibody, ikey, &iw(ws, ipdms[kIkbdy - 1]),
                      &iw(ws, ipdms[kKcpl - 1]), body_words,
                      coupling_words, lpu, st);
  if (st < 0) return setup_failed(lpu, ierr);
  // From here on a set-up for another body is refused, even if opening the result file below
  // fails.
  store.turbine_body = ibody;

  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  const int32_t open = fio::open(unit, "WindTurbineResults.txt", spec);
  // This failure writes its own messages because setup_failed would report -1 instead of -2.
  if (open != fio::kOk) {
    ierr = -2;
    fio::blank(lpu, 2);
    fio::put(lpu, " *** ERROR RETURN FROM ROUTINE: init_vork_witurb ***");
    fio::blank(lpu, 2);
    fio::Rec r1;
    r1.A("      *** Error opening file: ").I(unit, 6);
    fio::put(lpu, r1);
    fio::Rec r2;
    r2.A("          FSTAT = ").I(open, 6);
    fio::put(lpu, r2);
    return;
  }
  fio::put(unit, turbine_results_heading(1));
  fio::put(unit, turbine_results_heading(2));
}

}  // namespace vork
