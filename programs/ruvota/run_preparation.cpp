/*
 * Prepares a time-domain run in the shared workspace arrays: it settles the integration
 * parameters, sets up the filter bank and the force module's tables, loads user libraries, reads
 * force and motion series, and starts the wind states, the turbines and the link to an external DP
 * controller. INTPRP drives the sequence and stops at the first step that fails, leaving a
 * negative IERR. INTPAR fills in the time span, method and clutch from defaults, run-parameter
 * keys or questions, unless the caller skips it. The steps are methods of one helper that holds
 * the workspace view and references to the caller's status and warning. Their order matters: the
 * module's arrays must exist before points are placed in them, and a short series file cuts the
 * run length that later files are read against.
 */
#include "programs/ruvota/run_preparation.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cosim/bridge_bindings.h"
#include "cosim/java_bridge.h"
#include "cosim/zedp_exchange.h"
#include "cosim/zedp_link.h"
#include "dialogue/tirs.h"
#include "environment/ascii_series.h"
#include "dynamics/prescribed_motion.h"
#include "forces/dp_administration.h"
#include "forces/external_forces.h"
#include "forces/module/force_module.h"
#include "forces/result_exchange.h"
#include "forces/user_libraries.h"
#include "forces/wind_forces.h"
#include "core/checks.h"
#include "core/dates.h"
#include "core/geometry.h"
#include "core/install.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/coupling_kinds.h"
#include "frame/echo.h"
#include "frame/motion_records.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "frame/time_series_file.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/process.h"
#include "platform/process/signals.h"
#include "programs/ruvota/analysis_parameters.h"
#include "programs/ruvota/dynamic_force_evaluation.h"
#include "programs/ruvota/dp_thruster_check.h"
#include "programs/ruvota/heading_coverage.h"
#include "programs/ruvota/integration_preparation.h"
#include "programs/ruvota/per_step_preparation.h"
#include "programs/ruvota/run_parameter_file.h"
#include "programs/ruvota/waves/resampling.h"
#include "programs/ruvota/waves/state_space_wind.h"
#include "qob/workspace.h"
#include "sysfil/dp_system.h"
#include "sysfil/environment_readers.h"
#include "sysfil/post_read_checks.h"
#include "windturbine/filter_bank.h"
#include "windturbine/turbine_setup.h"

namespace vork {

namespace {

constexpr int32_t kTurbineFileNamespace = 27;
constexpr int32_t kLibraryEntryNamespace = 22;
constexpr int32_t kTextWords = 30;                 // 120 characters
// Word positions, counted from 1, inside a body's block of texts; a caller adds them to the
// block's start word and subtracts 1.
constexpr int32_t kBodyNameWord = 646, kSecondBodyTextWord = 676;
constexpr int32_t kExternalForceResponse = 25, kGlobalPositionResponse = 29;
constexpr int32_t kWindReferenceOffset = 1;        // the height follows the position in array 34
// Largest difference between a motion file's first used value and the system file's position that
// passes without a warning. Rotations are compared after conversion, so for them it is in radians.
constexpr float kStartTolerance = 0.001f;
constexpr float kSameStep = 1e-4f;

// Typed views laid over the workspace, not copies: a write through a record changes the workspace
// itself. Body numbers count from 1.
struct Arrays : WorkspaceArrays {
  KeyData<const int32_t> k() const { return KeyData<const int32_t>(ints(kKeyArray)); }
  BodyKeyRecord<int32_t> body(int32_t b) const {
    return BodyKeyRecord<int32_t>(ints(kIkbdy), k()[kNikbdy], b);
  }
  BodyGroupStatus<int32_t> status(int32_t b) const {
    return BodyGroupStatus<int32_t>(ints(kIrbdy), k()[kNirbdy], b);
  }
};

// One prompt of n (1 or 2) integers or reals, each in its range; a positive status is cleared.
bool ask_values(const DialogueContext& d, const char* title, int32_t n, const char* const* desc,
                const float* ranges, float* reals, int32_t* ints, int32_t& ierr) {
  FCStr texts[2];
  for (int32_t i = 0; i < n; ++i) texts[i] = FCStr(std::string_view(desc[i]));
  // One type letter per value. Exactly one of `ints` and `reals` is given by the callers, and a
  // non-null `ints` decides for integers.
  const char* types = ints != nullptr ? (n == 2 ? "II" : "I") : (n == 2 ? "RR" : "R");
  // Local room passed in place of the value array the caller leaves out, so the prompt receives
  // two valid arrays. It holds two values, which is why n may not exceed 2.
  float r[2] = {};
  int32_t iv[2] = {};
  // `ranges` holds a lower and an upper limit for each value in turn, and the value array carries
  // the defaults in and the answers out.
  ASK_PARAMETERS(*d.ifile, *d.iresu, d.pair, FCStr(std::string_view(title)), n,
                 FCStr(std::string_view(types)), texts, ranges, reals ? reals : r,
                 ints ? ints : iv, nullptr, ierr);
  if (ierr > 0) ierr = 0;
  return ierr >= 0;
}
bool ask_ints(const DialogueContext& d, const char* title, int32_t n, const char* const* desc,
              const float* ranges, int32_t* values, int32_t& ierr) {
  return ask_values(d, title, n, desc, ranges, nullptr, values, ierr);
}
bool ask_reals(const DialogueContext& d, const char* title, int32_t n, const char* const* desc,
               const float* ranges, float* values, int32_t& ierr) {
  return ask_values(d, title, n, desc, ranges, values, nullptr, ierr);
}
void terminal_lines(const DialogueContext& d, std::initializer_list<const char*> lines) {
  // Explanatory text is for a person at the terminal; a batch run prints none of it.
  if (d.ibatch != 0) return;
  for (const char* l : lines) WRITE_TEXT_LINE(FCStr(std::string_view(l)), d.term);
}
bool batch_given(const DialogueContext& d, RunParKey key) {
  // True only in batch, so an interactive run ignores keys here. The allocation mark is tested
  // before the key's own mark is looked up.
  return d.ibatch != 0 && run_parameters().allocated && run_parameters().is_given(key);
}
void refuse(const DialogueContext& d, RunParKey key, int32_t value, const std::string& allowed) {
  refuse_run_parameter(d.lpu, key, " = " + std::to_string(value), allowed);
}

// A heading of the echo: a blank line, the title, its rule and a blank line.
void print_echo_heading(int32_t lpu, const char* title, const char* rule) {
  WRITE_BLANK_LINES(1, lpu);
  WRITE_TEXT_LINE(FCStr(std::string_view(title)), lpu);
  WRITE_TEXT_LINE(FCStr(std::string_view(rule)), lpu);
  WRITE_BLANK_LINES(1, lpu);
}

// The DP controller link's view of the system: every body with its controller kind, stored
// outputs, state, positioning elements and thrusters.
void build_zedp_system(int32_t* ws, const int32_t* ipdms, ZedpSystem& z) {
  // The result keeps addresses inside the workspace for the wind direction, the elements' reals
  // and the thrusters' reals, so the workspace must stay where it is as long as the link uses
  // them.
  const Arrays a{{ws, ipdms}};
  const auto key = a.k();
  const int32_t nresp = a.ints(kCalcIntArray)[kNresp - 1];
  const StoredChannelTable<const int32_t> stored(a.ints(kStoredChannelArray), nresp);
  // Replaces what an earlier run left, so that the push_back calls below start from empty lists. A
  // negative body count is taken as zero.
  z.bodies.assign(static_cast<size_t>(std::max(key[kNbdy], 0)), ZedpBody{});
  UNPACK_TEXT_WORDS(FStr(z.mass_unit, 8), a.ints(kKeyArray) + (kMasuni - 1), 2);
  for (int32_t b = 1; b <= key[kNbdy]; ++b) {
    ZedpBody& zb = z.bodies[b - 1];
    const auto body = a.body(b);
    // A body without a DP record keeps the kind a fresh ZedpBody starts with.
    if (const DpRecord<int32_t, float> dp = dp_record(a, b)) zb.dp_kind = dp.type();
    zb.outputs_kind1 = stored.count(response_kinds::kWindVelocityKind, b);
    zb.outputs_kind23 = stored.count(response_kinds::kDpEstimatorKind, b);
    zb.state = body_state_block(a.doubles(kBodyStateArray), b);
    // The direction of the wind condition in use: the first real of its record in array 70.
    if (key[kIwista] > 0 && a.present(kRwinpa))
      zb.angle = a.reals(kRwinpa) + int64_t{key[kIwista] - 1} * std::max(key[kWindRecordReals], 0);
    zb.elements = body[kPositioningElements];
    zb.lines_per_system = 1;
    // Two parallel sections of the body record give, element by element, a position in the integer
    // array and one in the real array. Both count from 1, hence the subtractions here and in the
    // loop.
    const int32_t* eint = body.data() + (key.section_a_start() - 1);
    const int32_t* ereal = body.data() + (key.section_b_start() - 1);
    // With either array absent the loop ends at once and the body has a count of elements but no
    // entries.
    for (int32_t e = 0; e < zb.elements && a.present(kKelm) && a.present(kRelm); ++e)
      zb.entries.push_back({a.ints(kKelm)[eint[e] - 1], a.reals(kRelm) + (ereal[e] - 1)});
    // The thrusters follow the same scheme with the next two sections of the record.
    const int32_t* tint = body.data() + (key.section_c_start() - 1);
    const int32_t* treal = body.data() + (key.section_d_start() - 1);
    for (int32_t t = 0; t < body[kThrusterCount] && a.present(kKthr) && a.present(kRthr); ++t)
      zb.thrusters.push_back({a.ints(kKthr)[tint[t] - 1], a.reals(kRthr) + (treal[t] - 1)});
  }
  // Result kind 1, code 1 (the wind speed along the wind) at the row of the step being prepared.
  z.fetch_result = [ws, ipdms](int32_t b, float& value) {
    // The view is rebuilt on each call from the two captured pointers, which must therefore
    // outlive the link. The row is also read at call time, so the caller sets `zedp_row` before
    // fetching.
    const Arrays f{{ws, ipdms}};
    // Without the result arrays there is nothing to fetch: the call succeeds and leaves `value` as
    // the caller set it.
    if (!f.present(kStoredChannelArray) || !f.present(kChannelCodeArray) ||
        !f.present(kBlockBufferArray) || !f.present(kCalcIntArray))
      return true;
    const CalcIntParams<const int32_t> c(f.ints(kCalcIntArray));
    static constexpr int32_t kCode[1] = {1};
    int32_t st = 0;
    EXCHANGE_RESULT_VALUES(kResultFetch, &value, 1, kCode, kWindVelocityKind, b,
                           time_domain_run().zedp_row, c.block_steps(),
                           f.ints(kStoredChannelArray), f.ints(kChannelCodeArray), c[kNresp],
                           f.reals(kBlockBufferArray), 0, st);
    return st >= 0;
  };
}

// ---- The series files -------------------------------------------------------------------------

}  // namespace

// Reads `ncol` columns of a series file and lays them on the run's time steps. `out` holds the
// columns one after another, `total` values each, with the file's first sample at step `istart`,
// counted from 1. Returns the number of steps that every column fills, or -1 when the file cannot
// be read, has no rows or has no positive time step. The caller judges whether that number is
// enough.
int32_t read_series_file(const std::string& name, int32_t ncol, bool forces, float dt,
                         int32_t istart, int32_t ntsim, int32_t total, std::vector<float>& out,
                         int32_t lpu) {
  const int32_t unit = GET_INSTALL_PARAM(kIntegrationPrepParam);
  FText<256> file(name);
  int32_t nsamp = 0, nhead = 0, nc = 0, nrow = 0, status = 0;
  float samp = 0;
  float none[1] = {0};
  // The first pass reads the head only, to learn the row count and the time step before room is
  // made for the data; `none` merely fills the place of the data argument.
  RASCIIN(kAsciiHeadOnly, 1, unit, file.s(), 1, 1, ncol, nsamp, nhead, none, nc, nrow, samp, 1,
          0, lpu, lpu, status);
  // Written as a negation so that a time step that is not a number is refused along with zero and
  // negative ones.
  if (status != 0 || nrow < 1 || !(samp > 0)) return -1;
  // Each column takes nrow + 2 values. The same stride is passed to the second read and used to
  // find `col` below; the three must agree.
  std::vector<float> in(static_cast<size_t>(nrow + 2) * ncol, 0.0f);
  nsamp = nrow;
  RASCIIN(kAsciiHeadAndData, 1, unit, file.s(), nrow + 2, ncol, ncol, nsamp, nhead, in.data(), nc,
          nrow, samp, 1, 0, lpu, lpu, status);
  if (status != 0) return -1;
  fio::blank(lpu);
  fio::put(lpu, std::string(forces ? "     Force time series read from file: "
                                   : "     Motion time series read from file: ") + name);
  fio::Rec r;
  r.A("     Number of samples:").I(nrow, 8).X(5).A("Time step:").E(samp, 14, 6);
  fio::put(lpu, r);
  fio::blank(lpu);
  // Steps before `istart` and steps beyond the end of the file stay zero.
  out.assign(static_cast<size_t>(total) * ncol, 0.0f);
  int32_t count = 0;
  // The steps that may be written: the run's own, cut where the array ends. With total 1000,
  // istart 901 and ntsim 500 the room is 100.
  const int32_t room = std::min(ntsim, total - istart + 1);
  for (int32_t c = 0; c < ncol; ++c) {
    const float* col = in.data() + static_cast<size_t>(nrow + 2) * c;
    float* to = out.data() + static_cast<size_t>(total) * c + (istart - 1);
    int32_t n = 0;
    // With equal steps the samples are taken as they are; otherwise they are interpolated to the
    // run's step. A file step of 0.2 against a run step of 0.1 gives a ratio of 1, far above the
    // tolerance, and is resampled.
    if (std::fabs(samp - dt) / dt <= kSameStep) {
      n = std::min(nrow, room);
      std::copy(col, col + n, to);
    } else {
      RESAMPLE_LINEAR(col, samp, nrow, dt, room, to, n);
    }
    // Keeps the smallest count over the columns, the first column setting it, so that the returned
    // length holds for all of them.
    count = c == 0 ? n : std::min(count, n);
  }
  return count;
}

namespace {

// The channel position of code `code` among the stored channels of kind `kind` of body b, or 0.
int32_t channel_of(const Arrays& a, int32_t kind, int32_t b, int32_t code) {
  // The channels of one kind and body lie next to each other from `first`, counted from 1. With
  // first 5 and the code found at i = 2, codes[6] is the match and channel 7 is returned.
  const int32_t nresp = a.ints(kCalcIntArray)[kNresp - 1];
  const StoredChannelTable<const int32_t> t(a.ints(kStoredChannelArray), nresp);
  const int32_t* codes = a.ints(kChannelCodeArray);
  for (int32_t i = 0; i < t.count(kind, b); ++i)
    if (codes[t.first(kind, b) + i - 1] == code) return t.first(kind, b) + i;
  // 0 means that the channel is not stored; store_columns passes over such columns.
  return 0;
}

// The working state of one INTPRP call. `ierr` and `warning` refer to the caller's variables, so a
// step reports through them directly, and the object must not outlive the call. Steps that can
// fail return false to stop the preparation, with `ierr` already negative.
struct Prep {
  Arrays a;
  int32_t* tsf_key;
  int32_t term, lpu;
  int32_t& ierr;
  int32_t& warning;

  // Returns false so that a step can end with "return st >= 0 || fail(label)"; the label tells in
  // the trace which step stopped. It overwrites the status a called routine left with -1.
  bool fail(int32_t label) {
    ierr = -1;
    TRACE_ERROR_RETURN("INTPRP", label, lpu, ierr);
    return false;
  }
  int32_t* calc() const { return a.ints(kCalcIntArray); }
  int32_t* sim() const { return a.ints(kSimIntArray); }
  float dt() const { return a.reals(kSimRealArray)[kDt - 1]; }
  // The steps of all blocks, with the last one possibly shorter: 3 blocks of 512 of which the last
  // holds 100 give 2 * 512 + 100 = 1124. This is the length of a series column, not the number of
  // steps simulated.
  int32_t total_steps() const {
    const CalcIntParams<const int32_t> c(calc());
    return (c.blocks() - 1) * c.block_steps() + c.steps_of_block(c.blocks());
  }

  // The run fitted to a series file of `count` values from ISTART: fewer than two are refused;
  // a file that ends before the run ends the run at its last value, with a warning on the print
  // file and the terminal naming the file and what reads it (`reader`, "body 1" or "external
  // force 2 of body 1").
  bool shorten(int32_t count, const std::string& name, const std::string& reader) {
    CalcIntParams<int32_t> c(calc());
    if (count < 2) {
      fio::Rec r;
      r.A(" *** ERROR, THE SERIES FILE GIVES").I(count, 6).A(" TIME STEPS; AT LEAST 2 ARE NEEDED");
      fio::put(lpu, r);
      return false;
    }
    // The last step the file can serve. With ISTART 1, ISTOP 1000 and 800 values it is 800, and
    // the run is cut to 800 steps; a file that reaches ISTOP changes nothing.
    const int32_t last = c[kIstart] + count - 1;
    if (last < c[kIstop]) {
      const auto w = [&](int32_t unit) {
        fio::blank(unit);
        fio::put(unit, "     *** WARNING");
        fio::put(unit, "     The series file " + name + " of " + reader);
        fio::Rec r;
        r.A("     ends after").I(count, 8).A(" of the run's").I(c[kNtsim], 8)
            .A(" time steps: the run is shortened to").I(count, 8).A(" steps.");
        fio::put(unit, r);
        fio::blank(unit);
      };
      w(lpu);
      w(term);
      warning = 1;
      // The stop step, the step count, the largest step and the simulated time describe the same
      // span and have to change together. Series files read after this one take the new step count
      // from the same array, so the shortest file ends up setting the run.
      c[kIstop] = last;
      c[kNtsim] = count;
      sim()[kNtmax - 1] = std::min(sim()[kNtmax - 1], last);
      a.reals(kSimRealArray)[kSimulatedTime - 1] = count * dt();
    }
    return true;
  }

  // Series columns written as channels through ARRTSF.
  bool store_columns(const std::vector<float>& series, const int32_t* channels, int32_t ncol) {
    // The distance between columns. It must equal the `total` given to read_series_file, which the
    // callers also take from total_steps().
    const int32_t total = total_steps();
    for (int32_t c = 0; c < ncol; ++c) {
      // Channel 0 means that the run does not store this column, which is no error.
      if (channels[c] <= 0) continue;
      ARRTSF(channels[c], series.data() + static_cast<size_t>(total) * c, calc(),
             a.ints(kTsfPointerArray), tsf_key, lpu, ierr);
      if (ierr < 0) return false;
    }
    return true;
  }

  // The text that starts at word `word`, counted from 1, without its trailing blanks. It reads a
  // fixed 30 words, so `word` must be the start of a text of that length.
  std::string text_at(int32_t word) const {
    char t[120];
    UNPACK_TEXT_WORDS(FStr(t, 120), a.ints(kTextArray) + (word - 1), kTextWords);
    return std::string(FCStr(t, 120).trimmed());
  }

  // ---- The steps ----

  bool filter_bank() {
    const CalcIntParams<const int32_t> c(calc());
    int32_t st = 0;
    // A bank left by an earlier run in the same process is closed before a new one is made.
    if (lowpass_filter_bank().created) LPFILT_TERM(lpu, st);
    // The filters work on the divided time step: a step of 0.2 with kNextra 4 gives 0.05. A
    // division count of 0 is taken as 1, which avoids a division by zero.
    INIT_LPFILT(c[kLfilt], a.k()[kNbdy], a.reals(kSimRealArray)[kTf - 1],
                static_cast<double>(dt()) / std::max(c[kNextra], 1), lpu, st);
    return st >= 0 || fail(220);
  }

  // Sizes the force module's storage and fills its name table. The rows come in a fixed order:
  // body names, external forces, couplings, coupling points, then the second text of each body. An
  // entry without a name still takes its row, since the place of a row tells what it belongs to.
  bool force_module_tables() {
    const auto key = a.k();
    const int32_t nb = key[kNbdy], ncpl = key[kNcpl], next = key[kExtForceGroupCount];
    const int32_t nentries = key[kCouplingPointCount];
    // Must match the rows written below: 2 bodies, 3 external forces, 1 coupling and 4 coupling
    // points give 4 + 3 + 1 + 4 = 12.
    const int32_t rows = 2 * nb + next + ncpl + nentries;
    const int32_t* starts = a.ints_or_null(kLibraryStartArray);
    // The start table has one entry more than there are libraries; that last entry is one past the
    // last interface point, so less 1 it is the number of points.
    const int32_t points = starts ? starts[key[kUserLibraryCount]] - 1 : 0;
    ALLOCATE_STOR(nb, key[kNfoknd], rows, std::max(points, 0), GET_INSTALL_PARAM(kCharsPerWordParam),
                  lpu, ierr);
    if (ierr < 0) return fail(230);
    ForceModuleArrays& fm = force_module();
    int32_t row = 0;
    const auto put_row = [&](const std::string& text) {
      // A row beyond the allocated table is dropped rather than written past its end.
      if (row >= fm.ng) return;
      char* to = fm.lib_name.data() + static_cast<size_t>(kLibNameLength) * row++;
      // Names are stored at a fixed length, padded with blanks and without a terminator; a longer
      // text is cut.
      std::fill(to, to + kLibNameLength, ' ');
      std::copy_n(text.data(), std::min<size_t>(text.size(), kLibNameLength), to);
    };
    if (!a.present(kTextArray)) return true;
    for (int32_t b = 1; b <= nb; ++b) put_row(text_at(key.body_text_start(b) + kBodyNameWord - 1));
    for (int32_t n = 1; n <= next; ++n) put_row(text_at(key.external_force_name_start(n)));
    // The coupling texts are numbered through two sets of `ncpl`; these rows take the second set.
    for (int32_t k = 1; k <= ncpl; ++k) put_row(text_at(key.coupling_text_start(ncpl + k)));
    // One row per coupling point, as the slot table has one per winch: a point whose motion
    // compensator is a user library has its library's name, every other point a blank row.
    const int32_t* points157 = a.ints_or_null(kCouplingPointArray);
    for (int32_t j = 1; j <= nentries; ++j) {
      int32_t id = 0;
      if (points157) {
        const CouplingPointRecord<const int32_t> point(points157 +
                                                       int64_t{key[kNikcpt]} * (j - 1));
        if (point[kPointCompensator] == kLibraryCompensator) id = point[kPointLibraryName];
      }
      char t[120];
      int32_t st = 0;
      if (id != 0) NS_GET_ID(id, FStr(t, 120), kLibraryEntryNamespace, st);
      // A name that cannot be found gives a blank row, like a point without a library, and does
      // not stop the run.
      put_row(id != 0 && st == 0 ? std::string(FCStr(t, 120).trimmed()) : std::string());
    }
    for (int32_t b = 1; b <= nb; ++b)
      put_row(text_at(key.body_text_start(b) + kSecondBodyTextWord - 1));
    return true;
  }

  bool libraries() {
    if (a.k()[kUserLibraryCount] <= 0) return true;
    int32_t st = 0;
    load_system_user_libraries(a.ws, a.ipdms, term, lpu, st);
    return st >= 0 || fail(240);
  }

  bool system_information() {
    const auto key = a.k();
    const float* c12 = a.reals(kConstantArray);
    STOR_SYSINFO(a.ws, a.ws, a.ipdms, key[kNikbdy], a.ints(kIkbdy), 3, key[kNbdy],
                 calc()[kNtsim - 1], calc()[kNextra - 1], c12[1], c12[2], c12[0], c12[3], dt());
    return true;
  }

  // Start positions of the interface points: every row of a point set at one position.
  void place(int32_t set, const float* p) {
    // The rows of set s run from starts[s - 1] up to but not including starts[s]. With starts 1,
    // 4, 6, set 2 has rows 4 and 5, which are values 9 to 14 of point_a.
    const int32_t* starts = a.ints_or_null(kLibraryStartArray);
    // Callers pass library numbers straight from the records: 0 means no library, and a number
    // beyond the count would read past the start table.
    if (set <= 0 || !starts || set > a.k()[kUserLibraryCount]) return;
    ForceModuleArrays& fm = force_module();
    for (int32_t row = starts[set - 1]; row < starts[set]; ++row)
      if (row >= 1 && row <= fm.nm) std::copy(p, p + 3, fm.point_a.data() + 3 * (row - 1));
  }
  // Needs the point storage made by force_module_tables. When one set serves several users, the
  // last one placed decides its position, so the order of the loops counts.
  void interface_points() {
    const auto key = a.k();
    // Six values per body, of which the first three are the position used here.
    const float* pos = a.reals(kPosini);
    for (int32_t b = 1; b <= key[kNbdy]; ++b) {
      const auto body = a.body(b);
      const float* p = pos + 6 * (b - 1);
      if (const DpRecord<int32_t, float> dp = dp_record(a, b)) {
        place(dp[kDpControllerLibrary], p);
        place(dp[kDpReferenceLibrary], p);
      }
      if (a.status(b)[kExtForceStatus] == 1 && a.present(kKxfo)) {
        const int32_t base = key.ext_force_base();
        for (int32_t j = 1; j <= body[kExtForceCount]; ++j) {
          const int32_t at = body.data()[base + j - 1];
          // The position in the body record counts from 1, hence the subtraction; the fourth word
          // of the force's record names its library, and place() passes over a 0.
          if (at > 0) place(a.ints(kKxfo)[at - 1 + 3], p);
        }
      }
    }
    for (int32_t c = 0; c < key[kNcpl] && a.present(kKcpl); ++c) {
      const CouplingRecord<const int32_t> rec(a.ints(kKcpl) + int64_t{key[kNikcpl]} * c);
      if (rec[kCouplingType] != kExternalCoupling) continue;
      const int32_t b1 = rec[kCouplingEnd1Body], b2 = rec[kCouplingEnd2Body];
      // An end that is not on a body has no start position to take a mean of, so such a coupling
      // leaves its points as they are.
      if (b1 < 1 || b2 < 1 || b1 > key[kNbdy] || b2 > key[kNbdy]) continue;
      const float* p1 = pos + 6 * (b1 - 1);
      const float* p2 = pos + 6 * (b2 - 1);
      // The point set of an external coupling starts halfway between its two bodies.
      float m[3] = {(p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2, (p1[2] + p2[2]) / 2};
      const float low = std::min(p1[2], p2[2]);
      // When the lower body is at or below z = 0 but the mean is above it, the point goes to the
      // lower body's height. Heights -2 and 10 have mean 4 and give -2; heights 3 and 5 keep their
      // mean 4.
      if (low <= 0 && m[2] > 0) m[2] = low;
      place(rec[kExternalLibrary], m);
    }
    // A user-library heave compensator's point set starts at the static position of the body
    // that carries its coupling point.
    for (int32_t j = 1; j <= key[kCouplingPointCount] && a.present(kCouplingPointArray); ++j) {
      const CouplingPointRecord<const int32_t> point(
          a.ints(kCouplingPointArray) + int64_t{key[kNikcpt]} * (j - 1));
      const int32_t b = point[kPointBody];
      if (point[kPointCompensator] == kLibraryCompensator && b >= 1 && b <= key[kNbdy])
        place(point[kPointLibrary], pos + 6 * (b - 1));
    }
  }

  // Reads the file of each external force given as a time series and writes its columns to the
  // stored channels. Each file is read against the step count as it stands then, so it already
  // respects a cut made by an earlier one.
  bool force_series() {
    const auto key = a.k();
    int32_t ncol = 6;
    const int32_t istart = calc()[kIstart - 1];
    // The system numbers the external forces in body order; force n's file is on its name line.
    int32_t groups_before = 0;
    for (int32_t b = 1; b <= key[kNbdy]; ++b) {
      const int32_t cls = a.ints(kMotmod)[b - 1];
      // Motion class 1 takes six force columns from the file and class 2 takes three.
      if (cls == 1) ncol = 6;
      if (cls == 2) ncol = 3;
      const auto body = a.body(b);
      const int32_t base = key.ext_force_base();
      const int32_t forces = body[kExtForceCount];
      for (int32_t k = 1; k <= forces && a.present(kKxfo); ++k) {
        const int32_t at = body.data()[base + k - 1];
        if (at <= 0 || a.ints(kKxfo)[at - 1] != kForceSeries) continue;
        // External forces are numbered through the whole system: if body 1 has 2 forces, the
        // second force of body 2 is number 4.
        const int32_t n = groups_before + k;
        VORK_CHECK(n >= 1 && n <= key[kExtForceGroupCount], "channel_of", "n", n);
        const std::string name = text_at(key.external_force_name_start(n));
        std::vector<float> series;
        const int32_t count = read_series_file(name, ncol, true, dt(), istart, calc()[kNtsim - 1],
                                               total_steps(), series, lpu);
        if (count < 0 ||
            !shorten(count, name,
                     "external force " + std::to_string(k) + " of body " + std::to_string(b)))
          return fail(400);
        int32_t channels[6] = {};
        // The channel code joins the force's number on its body with the column: column 3 of force
        // 2 is code 23.
        for (int32_t c = 0; c < ncol; ++c)
          channels[c] = channel_of(a, kExternalSeriesKind, b, 10 * k + c + 1);
        if (!store_columns(series, channels, ncol)) return fail(400);
      }
      // Counts forces of other kinds too, since they take a number in the system's list as well.
      groups_before += forces;
    }
    return true;
  }

  // Reads the motion files of bodies whose motion is prescribed, turns the angles into radians,
  // writes the channels and hands the motion over for use during the run. It runs after
  // force_series and may shorten the run further.
  bool motion_series() {
    const auto key = a.k();
    const int32_t istart = calc()[kIstart - 1];
    // Clears the motions kept for an earlier run before those of this one are added.
    reset_prescribed_motions(key[kNbdy], dt());
    for (int32_t b = 1; b <= key[kNbdy]; ++b) {
      const auto body = a.body(b);
      if (body[kBodyType] != kMotionInputBody || body[kImportCode] != kMotionFromFile) continue;
      const std::string name = text_at(key.body_text_start(b) + kImportNameText - 1);
      std::vector<float> series;
      const int32_t count = read_series_file(name, 6, false, dt(), istart, calc()[kNtsim - 1],
                                             total_steps(), series, lpu);
      if (count < 0 || !shorten(count, name, "body " + std::to_string(b))) return fail(500);
      const int32_t total = total_steps();
      const float* pos = a.reals(kPosini) + 6 * (b - 1);
      int32_t channels[6] = {};
      for (int32_t c = 0; c < 6; ++c) {
        float* col = series.data() + static_cast<size_t>(total) * c;
        // Columns 4 to 6 are angles in degrees in the file and radians in the run: 90 becomes
        // about 1.5708. The conversion has to come before the comparison with the start position,
        // which is in radians.
        if (c >= 3)
          for (int32_t i = 0; i < total; ++i) col[i] *= kSixFigureRadiansPerDegree;
        // A different start is only warned of, column by column; the file's values go into the
        // channels unchanged.
        if (std::fabs(col[istart - 1] - pos[c]) > kStartTolerance) {
          const auto w = [&](int32_t unit) {
            fio::blank(unit);
            fio::put(unit, "     *** WARNING");
            fio::Rec r;
            r.A("     Body").I(b, 3).A(". Position at t=0. read from file with motions");
            fio::put(unit, r);
            r.clear().A("     differs from position read from \"sys-file\". IDOF =").I(c + 1, 3);
            fio::put(unit, r);
            fio::put(unit, "     Position read from file with motions will be used.");
            fio::blank(unit);
          };
          w(lpu);
          w(term);
          warning = 1;
        }
        channels[c] = channel_of(a, kGlobalPositionResponse, b, c + 1);
      }
      if (!store_columns(series, channels, 6)) return fail(500);
      // Passes the address of the first column at the start step, with `total` as the distance to
      // the next column and `count` as the number of steps the file gave.
      keep_prescribed_motion(b, series.data() + (istart - 1), total, count);
    }
    return true;
  }

  bool state_space_wind() {
    int32_t* s = sim();
    // Other ways of making the wind need nothing from this step.
    if (s[kMetwin - 1] != kStateSpaceWind) return true;
    const auto key = a.k();
    const int32_t w = key[kIwista];
    const int32_t code =
        w > 0 ? a.ints(kIwinpa)[kWindConditionWords * (w - 1) + (kWindType - 1)] : 0;
    const int32_t n = wind_model_order(code);
    // Order 0 means that this kind of wind has no state-space model, so the run is refused.
    if (n == 0) return fail(700);
    const float* rec = a.reals(kRwinpa) + int64_t{key[kWindRecordReals]} * (w - 1);
    // A reference height that is zero or negative is replaced by 10; the next two reals are the
    // exponent of the height profile and the wind speed at the reference height.
    const float zref = rec[1] > 0 ? rec[1] : 10.0f, alph = rec[2], winref = rec[3];
    const float len = rec[4], fric = rec[5];
    // The run advances this copy, so the seed it is taken from stays as given.
    s[kWindRandomState - 1] = s[kIrndwi - 1];
    const int32_t nresp = calc()[kNresp - 1];
    const ChannelKindTable<const int32_t> kinds(a.ints(kChannelKindArray), nresp);
    for (int32_t b = 1; b <= key[kNbdy]; ++b) {
      if (kinds.kind(1, b) != kResultChannel) continue;
      // The body's wind reference height follows the position word 53 names in array 34.
      const float z = a.reals(kWico)[a.body(b)[kWindStart] - 1 + kWindReferenceOffset];
      float uz = 0;
      if (!mean_wind_speed(winref, z, zref, alph, uz)) {
        fio::Rec r;
        r.A(" *** ERROR, THE WIND REFERENCE HEIGHT OF BODY").I(b, 4).A(" IS").G(z, 12, 5)
            .A(": IT MUST BE ABOVE 0");
        fio::put(lpu, r);
        return fail(700);
      }
      float* x = a.reals(kWindStateVectorArray) + kWindVectorWords * (b - 1);
      // The states start at the mean speed at the body's own height. The second value lies n words
      // on, so its place depends on the order of the model.
      x[0] = uz;
      x[n] = uz;
      float* m = a.reals(kWindStateMatrixArray) + kWindMatrixWords * (b - 1);
      // The body's matrix block is shared: the first 2 * dimension * dimension words are one area
      // and the rest is passed as a second one.
      INITIALIZE_WIND(code, n, uz, winref, len, fric, dt(), m,
                      m + 2 * kWindStateDimension * kWindStateDimension, lpu, ierr);
      if (ierr != 0) return fail(750);
    }
    return true;
  }

  // Starts the controller and aerodynamic data of each body that carries a wind turbine. Both file
  // names are found through identifiers in the turbine's record, and a name that cannot be found
  // stops the run before the turbine is started.
  bool turbines() {
    const auto key = a.k();
    if (key[kTurbineCount] <= 0) return true;
    for (int32_t b = 1; b <= key[kNbdy]; ++b) {
      const auto body = a.body(b);
      // The start position counts from 1; 0 means that the body has no turbine.
      if (body[kTurbineStart] <= 0) continue;
      const int32_t* turbine = a.ints(kTurbineInts) + (body[kTurbineStart] - 1);
      FText<256> regulator, aero;
      int32_t st = 0;
      const auto missing = [&](const char* line) {
        fio::put(lpu, "     ** ERROR **");
        fio::put(lpu, line);
        return fail(800);
      };
      NS_GET_ID(turbine[kTurbineRegulator - 1], regulator.s(), kTurbineFileNamespace, st);
      if (st != 0) return missing("     Name of ControlFile not found");
      NS_GET_ID(turbine[kTurbineLibrary - 1], aero.s(), kTurbineFileNamespace, st);
      if (st != 0) return missing("     Name of AeroDataFile not found");
      init_vork_witurb(GET_INSTALL_PARAM(kWindTurbineResultParam), dt(), turbine,
                       a.reals(kTurbineReals) + (turbine[kTurbineRealStart - 1] - 1),
                       regulator.cs(), aero.cs(), b, a.ws, a.ipdms, lpu, st);
      if (st != 0) {
        fio::put(lpu, "     ** ERROR ** return from routine INIT_VORK2_WITURB");
        return fail(800);
      }
      // Marked only after a successful start, so the status never shows a turbine that failed.
      a.status(b)[kTurbineStatus] = 2;
    }
    return true;
  }

  // Connects the run to an external DP controller if the system asks for it. It sets its own
  // status, -2 when no bridge library is found and -3 when the link cannot be made, which lets a
  // caller tell these from the -1 of the other steps.
  bool dp_link() {
    const auto key = a.k();
    if (key[kZedpFlag] != 1) return true;
    int32_t st = 0;
    // The bridge is started once; a later preparation in the same process finds it running and
    // goes straight to the connection.
    if (!HLA_AMBASSADOR_INITIALIZED()) {
      std::string how;
      const std::string value = bridge_class_path(how);
      if (value.empty()) {
        for (int32_t unit : {lpu, term}) fio::put(unit, kNoBridgeLibrary);
        ierr = -2;
        return false;
      }
      for (int32_t unit : {lpu, term}) {
        fio::blank(unit);
        fio::put(unit, "     " + how + " = " + value);
        fio::blank(unit);
      }
      HLA_INIT_AMBASSADOR(FCStr(value), calc()[kWriteVisualisation - 1] > 0 ? 1 : 0, st);
    }
    // Starting the bridge, checking the system and connecting share one status: a failure in one
    // leaves out those after it and ends in the block that prints the bridge's texts.
    if (st == 0) {
      // Filled in place in the run's own record, since the link goes on using it after the
      // preparation.
      build_zedp_system(a.ws, a.ipdms, time_domain_run().zedp);
      check_zedp_system(time_domain_run().zedp, lpu, st);
      if (st == 0) INIT_ZEDP_COMMUNICATION(text_at(kZedpHostText), key[kZedpPort], st);
    }
    if (st != 0) {
      // A stop signal that ended the wait for the controller stops the run once the bridge's
      // texts, which say so, are on the print file.
      process::StopDeferral texts;
      char text[1000];
      // The short and the detailed message use the same buffer in turn, so the first must be
      // printed before the second is fetched.
      HLA_GET_ERROR_MESSAGE(FStr(text, 120));
      fio::put(lpu, std::string(FCStr(text, 120).trimmed()));
      HLA_GET_DETAILED_ERROR_MESSAGE(FStr(text, 1000));
      fio::put(lpu, std::string(FCStr(text, 1000).trimmed()));
      put_bridge_trace(lpu);
      // Comes after the last line of the bridge's report, because a stop that was held back can
      // take effect from here.
      texts.release();
      ierr = -3;
      TRACE_ERROR_RETURN("INTPRP", 800, lpu, ierr);
      return false;
    }
    return true;
  }
};

}  // namespace

// Wind speed at height z by the power law. With 10 at reference height 10 and exponent 0.5, height
// 40 gives 10 * 4^0.5 = 20. Heights that are zero, negative or not a number return false and leave
// `uz` untouched.
bool mean_wind_speed(float winref, float z, float zref, float alphwi, float& uz) {
  if (!(z > 0) || !(zref > 0)) return false;
  uz = winref * std::pow(z / zref, alphwi);
  return true;
}

// The two keep their damping history's start flag in the same word.
static_assert(kLineDampingStarted == kBranchDampingStarted);

// Clears the start flag of couplings that keep a damping history, so that a new run begins its own
// history instead of going on from the last one. Other kinds, and types without a row in the kind
// table, are left as they are because the word may mean something else there.
void RESET_WIRE_COUPLINGS(int32_t record_words, int32_t* couplings, int32_t ncpl) {
  for (int32_t c = 0; c < ncpl; ++c) {
    int32_t* rec = couplings + int64_t{record_words} * c;
    const int32_t type = rec[kCouplingType - 1];
    const CouplingKindRow* row = coupling_kind_row(type);
    if (row && row->damping_history) rec[kBranchDampingStarted - 1] = 0;
  }
}

// Settles the time span, the integration method and the clutch length, and echoes them on the
// print file. For each value the built-in default comes first, then a batch key if one is given,
// then the question. The results go into the parameter arrays as they are settled, so a failure
// can leave the earlier ones changed.
void INTPAR(int32_t* sim_int, int32_t* calc_int, float* sim_real, int32_t& ifile, int32_t& iresu,
            int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  int32_t pair[2] = {0, 0};
  const DialogueContext d{&ifile, &iresu, pair, 3, ibatch, term_out, lpu};
  SimIntParams<int32_t> si(sim_int);
  CalcIntParams<int32_t> ci(calc_int);
  SimRealParams<float> sr(sim_real);
  const auto fail = [&](int32_t label) {
    ierr = -1;
    TRACE_ERROR_RETURN("INTPAR", label, lpu, ierr);
  };
  // The longest run possible: no more steps than the series hold and no more than the maximum set
  // for the simulation.
  const int32_t d_steps = std::min(si[kNt], si[kNtmax]);
  const auto heading = [&](std::initializer_list<const char*> lines) {
    WRITE_BLANK_LINES(2, lpu);
    for (const char* l : lines) WRITE_TEXT_LINE(FCStr(std::string_view(l)), lpu);
    if (ibatch == 0) {
      WRITE_BLANK_LINES(2, term_out);
      for (const char* l : lines) WRITE_TEXT_LINE(FCStr(std::string_view(l)), term_out);
    }
  };
  heading({"============================", "== INTEGRATION PARAMETERS ==",
           "============================"});
  int32_t defaults = 0;
  if (ibatch == 0) {
    int32_t no = 0;
    YESNO(ifile, iresu, pair, "Default integration parameters ?", no, defaults, ierr);
    if (ierr < 0) return fail(110);
    ierr = 0;
  }
  // In batch the question is not put and `defaults` stays 0, so a batch run goes through the same
  // questions as an interactive one, with its keys as their defaults.
  const bool ask = defaults != 1;
  // Simulation time.
  int32_t istart = 1, ntsim = d_steps;
  if (ask) {
    RunParameters& rp = run_parameters();
    if (batch_given(d, kRpStartSimulationStep)) istart = rp.start_simulation_step;
    if (batch_given(d, kRpNumberSimulationSteps)) ntsim = rp.number_simulation_steps;
    // The upper limit leaves at least two steps from the start step to the end. Batch values are
    // tested here so that the message can name the key and its line.
    if (ibatch != 0 && (istart < 1 || istart > d_steps - 1)) {
      refuse(d, kRpStartSimulationStep, istart, "allowed are 1 to " + std::to_string(d_steps - 1));
      return fail(120);
    }
    if (ibatch != 0 && (ntsim < 2 || ntsim > d_steps)) {
      // where the series are made by FFT, they hold 2**power_of_2_fft steps: that key serves
      const bool fft = (si[kMetwav] >= kFftWaves && si[kMetwav] <= kFftAndCosineWaves) ||
                       si[kMetwin] == kFftWind;
      // The hint about the FFT size is added only when too many steps are asked for and the series
      // length, not the simulation's maximum, is what limits them.
      refuse(d, kRpNumberSimulationSteps, ntsim,
             "allowed are 2 to " + std::to_string(d_steps) +
                 (fft && ntsim > d_steps && d_steps == si[kNt]
                      ? " (the series made by FFT hold 2**power_of_2_fft = " +
                            std::to_string(d_steps) + " steps: raise power_of_2_fft)"
                      : ""));
      return fail(120);
    }
    terminal_lines(d, {"Specification of simulation time:", "---------------------------------",
                       "ISTART : start time step of simulation",
                       "NTSIM  : no. of time steps to be simulated"});
    const char* desc[2] = {"Start time step - ISTART", "No. of time steps - NTSIM"};
    const float ranges[4] = {1.0f, static_cast<float>(d_steps - 1), 2.0f, static_cast<float>(d_steps)};
    int32_t v[2] = {istart, ntsim};
    if (!ask_ints(d, "Specification of simulation time", 2, desc, ranges, v, ierr)) return fail(120);
    istart = v[0], ntsim = v[1];
  }
  int32_t istop = istart + ntsim - 1;
  // The two answers are each within range but may together pass the end: with 1000 steps
  // available, start 201 and 1000 steps would stop at 1200, so the run is cut to stop at 1000 with
  // 800 steps.
  if (istop > d_steps) {
    istop = d_steps;
    ntsim = d_steps - istart + 1;
  }
  ci[kIstart] = istart, ci[kIstop] = istop, ci[kNtsim] = ntsim;
  sr[kSimulatedTime] = ntsim * sr[kDt];
  print_echo_heading(lpu, "Simulation time:", "----------------");
  ECHO_INT_PARAM("Start time step of simulation", "ISTART", istart, 0, " ", lpu);
  ECHO_INT_PARAM("No of time steps to simulate", "NTSIM", ntsim, 0, " ", lpu);
  // Integration method.
  int32_t intmet = 2;
  if (ask) {
    if (!keyed_default(d, kRpIntegrationMethod, 2, intmet)) return fail(130);
    if (ibatch != 0 && (intmet < 1 || intmet > 3)) {
      refuse(d, kRpIntegrationMethod, intmet, "allowed are 1 to 3");
      return fail(130);
    }
    terminal_lines(d, {"Integration method:", "-------------------", "INTMET = 1 : Euler",
                       "       = 2 : Runge kutta", "       = 3 : Newmark"});
    const char* desc[1] = {"Integration method - INTMET"};
    const float ranges[2] = {1.0f, 3.0f};
    if (!ask_ints(d, " ", 1, desc, ranges, &intmet, ierr)) return fail(130);
  }
  ci[kIntmet] = intmet;
  static const char* const kMethodText[4] = {" ", "Euler", "Runge kutta", "Newmark"};
  ECHO_INT_PARAM("Integration method ", "INTMET", intmet, 0,
                 FCStr(std::string_view(kMethodText[std::clamp(intmet, 0, 3)])), lpu);
  if (intmet == 3) {
    // The defaults 1/6 and 1/2 are Newmark's linear acceleration method.
    float bg[2] = {1.0f / 6.0f, 0.5f};
    int32_t niter = 1;
    if (ask) {
      RunParameters& rp = run_parameters();
      if (batch_given(d, kRpIntegrationParameter1)) bg[0] = rp.integration_parameter_1;
      if (batch_given(d, kRpIntegrationParameter2)) bg[1] = rp.integration_parameter_2;
      if (batch_given(d, kRpIntegrationParameter3))
        niter = static_cast<int32_t>(rp.integration_parameter_3);
      terminal_lines(d, {"Specifcation of parameters, newmark", "-----------------------------------"});
      const char* desc[2] = {"BETA", "GAMMA"};
      const float ranges[4] = {0.0f, 1.0f, 0.0f, 1.0f};
      if (!ask_reals(d, "Integration parameters", 2, desc, ranges, bg, ierr)) return fail(140);
    }
    sr[kBeta] = bg[0], sr[kGamma] = bg[1];
    print_echo_heading(lpu, "Integration parameters:", "-----------------------");
    ECHO_REAL_PARAM("Newmark parameter", "BETA", bg[0], 0, " ", lpu);
    WRITE_BLANK_LINES(1, lpu);
    ECHO_REAL_PARAM("Newmark parameter", "gamma", bg[1], 0, " ", lpu);
    if (ask) {
      const char* desc[1] = {"Max number of iterations    - NITER"};
      const float ranges[2] = {1.0f, 10.0f};
      if (!ask_ints(d, " ", 1, desc, ranges, &niter, ierr)) return fail(140);
    }
    // Comes after the question, so it covers a key's value and an answer alike; the default of 1
    // passes.
    if (niter < 1 || niter > 10) {
      refuse(d, kRpIntegrationParameter3, niter, "allowed are 1 to 10");
      return fail(140);
    }
    ci[kNiter] = niter;
    ECHO_INT_PARAM("Max number of iterations", "NITER", niter, 0, " ", lpu);
  }
  // Clutch.
  // The steps of all blocks; a last block count of 0 is a full last block.
  const int32_t steps = (ci.blocks() - 1) * ci.block_steps() +
                        (ci.last_block_steps() == 0 ? ci.block_steps() : ci.last_block_steps());
  // By default the clutch covers 50 units of time, but no more than the steps of all blocks: a
  // step of 0.2 gives 250, and a run of 200 steps gets 200.
  int32_t ntcl = std::min(static_cast<int32_t>(std::lround(50.0f / sr[kDt])), steps);
  // A clutch key is taken without the question, but held to the run: a clutch longer than the
  // run would leave every step under it.
  const bool keyed = batch_given(d, kRpNumberClutchSteps);
  if (keyed) ntcl = run_parameters().number_clutch_steps;
  if (keyed && (ntcl < 0 || ntcl > steps)) {
    refuse(d, kRpNumberClutchSteps, ntcl, "allowed are 0 to the run's " + std::to_string(steps) + " steps");
    return fail(150);
  }
  // Without a key the question is put with the default just worked out; when default parameters
  // were chosen, that default is taken directly.
  if (ask && !keyed) {
    const char* desc[1] = {"Number of time steps for clutch"};
    const float ranges[2] = {0.0f, static_cast<float>(steps)};
    if (!ask_ints(d, " ", 1, desc, ranges, &ntcl, ierr)) return fail(150);
  }
  ci[kNtcl] = ntcl;
  ECHO_INT_PARAM("Number of clutch time steps", "NTCL", ntcl, 0, " ", lpu);
}

// Runs the whole preparation. `ierr` is 0 on success and negative after a failed step, whose
// message is by then on the print file or in the trace; `warning` becomes 1 when a series file
// shortened the run or a motion file starts away from the system's position. With `skip` 1 the
// integration parameters already in the arrays are used.
void INTPRP(int32_t* iw, int32_t* ipdms, int32_t* tsf_key, int32_t& ifile, int32_t& iresu,
            int32_t ibatch, int32_t skip, int32_t& warning, int32_t term_out, int32_t lpu,
            int32_t& ierr) {
  ierr = 0;
  warning = 0;
  Prep p{{{iw, ipdms}}, tsf_key, term_out, lpu, ierr, warning};
  WRITE_BLANK_LINES(2, lpu);
  const std::string rule(43, '=');
  fio::put(lpu, rule);
  fio::put(lpu, "== PREPARATION OF TIME DOMAIN SIMULATION ==");
  fio::put(lpu, rule);
  // A new run: the normal draws start their pairs afresh and no federation link is on.
  reset_gauss_random();
  side_force_links() = SideForceLinks{};
  if (skip != 1) {
    INTPAR(p.sim(), p.calc(), p.a.reals(kSimRealArray), ifile, iresu, ibatch, term_out, lpu, ierr);
    if (ierr < 0) {
      p.fail(100);
      return;
    }
  }
  PREINT(iw, ipdms, lpu, ierr);
  if (ierr < 0) {
    p.fail(300);
    return;
  }
  // The chain stops at the first false. The tables come before the libraries and before
  // interface_points, which writes into the storage they allocate.
  if (!p.filter_bank() || !p.force_module_tables() || !p.libraries()) return;
  p.system_information();
  p.interface_points();
  const auto key = p.a.k();
  if (p.a.present(kKcpl)) RESET_WIRE_COUPLINGS(key[kNikcpl], p.a.ints(kKcpl), key[kNcpl]);
  // The DP link comes last in the chain, so the outside controller is contacted only after the
  // series, the wind and the turbines are ready.
  if (!p.force_series() || !p.motion_series() || !p.state_space_wind() || !p.turbines() ||
      !p.dp_link())
    return;
  TimeDomainRun& run = time_domain_run();
  // Zeroed work space sized by the largest thruster count; the lower limit of 1 keeps it from
  // being empty.
  run.dp_work.assign(8 * static_cast<size_t>(std::max(2 * key[kMaxthr], 1)), 0.0f);
  // The guidance records and waypoints as the system file holds them: the run moves its own
  // copies (the segment, the flags, waypoints given in body axes turned once into global ones).
  run.guidance.assign(kGuidanceWords * static_cast<size_t>(std::max(key[kNbdy], 1)), 0);
  // Without the array the zeroed records stay, one per body.
  if (p.a.present(kPositioningBodyArray))
    std::copy_n(p.a.ints(kPositioningBodyArray), kGuidanceWords * key[kNbdy], run.guidance.begin());
  run.waypoints.assign(kWaypointWords * static_cast<size_t>(std::max(key[kWaypointCount], 1)),
                       0.0f);
  if (p.a.present(kWaypointArray) && key[kWaypointCount] > 0)
    std::copy_n(p.a.reals(kWaypointArray), kWaypointWords * key[kWaypointCount],
                run.waypoints.begin());
  prepare_dynamic_force_evaluation(iw, ipdms, lpu, ierr);
  if (ierr < 0) {
    p.fail(900);
    return;
  }
  // The last two checks come after the evaluation is prepared, and each stops the run under its
  // own label.
  if (!heading_lists_cover_start(iw, ipdms, lpu)) {
    p.fail(910);
    return;
  }
  if (!dp_systems_have_thrusters_that_act(iw, ipdms, lpu)) {
    p.fail(920);
    return;
  }
  // The static program warned of them when it read the system; this run says so once too.
  warn_one_direction_drift_tables(iw, ipdms, lpu);
}

}  // namespace vork
