// The single-entry wind initialiser: a wind model file whose keyword card names one of the three
// wind models and whose further cards give that model's parameters, each item on a fresh card.
// It builds the same field as the model's own initialiser, and adds the mean wind direction and,
// for a turbulence box, a field size from which the grid spacing is derived.
#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "dialogue/card_reader.h"
#include "environment/wind.h"
#include "environment/wind_detail.h"
#include "frame/identifier_search.h"
#include "platform/fio/fio.h"

namespace vork {

namespace {

// Builds the module's wind field from a single card file. The keyword card selects a model, and
// one of three model functions reads that model's cards in fixed order into the shared WindField,
// then fills the arrays through the steps shared with the separate initialisers. The card reader
// and unit LFU1 are shared state: the uniform history closes the model file and goes on reading
// its own data file through the same unit. An InitAttempt covers the whole run, so an early return
// leaves the module empty; only a run that gets through the mean field is committed.
constexpr std::string_view kRoutine = "wndmod_init_wind";
constexpr int32_t kNameLength = 256;

struct ModelRow {
  int32_t code;
  std::string_view title;
};
// Keyword words (first four characters of each) and the model they select.
constexpr char kKeywords[] =
    "STATUNIFWIND"
    "FLUCUNIF2-CO"
    "FLUCUNCOWIND";
// Rows stand in the order of the keywords, because the position found by READID, less one, is the
// index here. Position 3 gives row 2, whose model code is 10, so position and code are not
// interchangeable.
constexpr ModelRow kModels[3] = {
    {kWindUniformShear, "STATIONARY UNIFORM WIND WITH SHEAR"},
    {kWindUniformHistory, "FLUCTUATING UNIFORM 2-COMPONENT WIND"},
    {kWindTurbulenceBox, "FLUCTUATING UNCORELLATED WIND - READ-IN"},
};

// The card reader's control characters, off while file names are read.
class ControlCharacters {
 public:
  void off() {
    FREAD_SET_MODE("ALL", "OFF");
    off_ = true;
  }
  // Acts only after off(), so a second call or the destructor does nothing more. The destructor
  // covers the returns taken while the characters are still off.
  void on() {
    if (off_) FREAD_SET_MODE("ALL", "ON");
    off_ = false;
  }
  ~ControlCharacters() { on(); }

 private:
  bool off_ = false;
};

// Turns the reader's status into IERR = -1 and the error block. Each read helper ends with it, so
// callers need only return on false.
bool card_failed(const WindField& f, int32_t& ierr) {
  if (FREAD_STATUS() == 0) return false;
  ierr = -1;
  wind::error_block(f, kRoutine);
  return true;
}

// One card of the given reals or integers.
template <class... T>
bool read_reals(const WindField& f, int32_t& ierr, T&... v) {
  FREAD_NEXT_CARD();
  // The number of arguments picks the reader call. A count without a branch here would still
  // compile, take a card and leave the values as they were, so a new count needs its own line.
  if constexpr (sizeof...(T) == 1) FREAD_REAL1(v...);
  if constexpr (sizeof...(T) == 3) FREAD_REAL3(v...);
  if constexpr (sizeof...(T) == 4) FREAD_REAL4(v...);
  if constexpr (sizeof...(T) == 5) FREAD_REAL5(v...);
  return !card_failed(f, ierr);
}
template <class... T>
bool read_ints(const WindField& f, int32_t& ierr, T&... v) {
  FREAD_NEXT_CARD();
  if constexpr (sizeof...(T) == 1) FREAD_INT1(v...);
  if constexpr (sizeof...(T) == 3) FREAD_INT3(v...);
  return !card_failed(f, ierr);
}

// A file name card: its columns as they stand, trailing blanks not part of the name.
bool read_name(const WindField& f, FStr name, int32_t& ierr) {
  FREAD_NEXT_CARD();
  name.fill();
  DECT1(name, kNameLength);
  return !card_failed(f, ierr);
}

bool read_direction(WindField& f, int32_t& ierr) {
  float deg = 0.0f;
  if (!read_reals(f, ierr, deg)) return false;
  // Degrees on the card, radians in the field: 90 becomes about 1.571.
  f.WDIR = deg * kPi / 180.0f;
  return true;
}

// The profile levels, five reals a level (height first); `words` values are read per level into
// the positions `at` and echoed after `label`.
bool read_profile(const WindField& f, int32_t nzprof, int32_t words, const int32_t* at,
                  std::string_view label, std::vector<float>& profile, int32_t& ierr) {
  try {
    // The reservation is capped at 4096 levels (20480 reals), so a huge count on the card claims
    // no large block before its levels have been read. Longer profiles grow in the insert below,
    // which has its own allocation check.
    profile.reserve(5 * static_cast<std::size_t>(std::min(nzprof, int32_t{1} << 12)));
  } catch (const std::bad_alloc&) {
    wind::say(f,
              "ERROR in INIT_WIND: array(s) for reading wind shear profile may not be allocated!");
    ierr = -1;
    return false;
  }
  wind::say(f, "Arrays for reading wind shear profile allocated successfully.");
  for (int32_t k = 1; k <= nzprof; ++k) {
    float v[5] = {0, 0, 0, 0, 0};
    const bool ok = words == 4 ? read_reals(f, ierr, v[0], v[1], v[2], v[3])
                               : read_reals(f, ierr, v[0], v[1], v[2], v[3], v[4]);
    if (!ok) return false;
    float level[5] = {0, 0, 0, 0, 0};
    // Spreads the card's values over the five-real level. With positions 0, 2, 3, 4 a card 10, 1,
    // 0.9, 0.8 becomes 10, 0, 1, 0.9, 0.8; the second real, unused by a steady column, stays 0.
    for (int32_t i = 0; i < words; ++i) level[at[i]] = v[i];
    try {
      profile.insert(profile.end(), level, level + 5);
    } catch (const std::bad_alloc&) {
      wind::say(
          f, "ERROR in INIT_WIND: array(s) for reading wind shear profile may not be allocated!");
      ierr = -1;
      return false;
    }
    fio::Rec r;
    r.I(k, 2).A(label);
    for (int32_t i = 0; i < words; ++i) r.F(v[i], 8, 3);
    wind::say(f, r);
  }
  return true;
}

// Only writes the message; the vector itself is freed when the model function returns. A box
// passes this to build_box, which calls it once the shear factors have been computed from the
// profile.
void profile_released(const WindField& f) {
  wind::say(f, "Array for reading wind shear profile deallocated successfully.");
}

void echo_triple(const WindField& f, std::string_view label, const float* v, int w) {
  fio::Rec r;
  r.A(label).F(v[0], w, 3).F(v[1], w, 3).F(v[2], w, 3);
  wind::say(f, r);
}

void echo_counts(const WindField& f, std::string_view label) {
  fio::Rec r;
  r.A(label).I(f.NY, 8).I(f.NZ, 8).I(f.NT, 8);
  wind::say(f, r);
}

void echo_points(const WindField& f, std::string_view label, int32_t nzprof) {
  fio::Rec r;
  r.A(label).I(nzprof, 3);
  wind::say(f, r);
}

// Model 1: steady column with shear.
bool model_column(WindField& f, int32_t& ierr) {
  f.NBUF = 0;
  float uvw[3] = {0, 0, 0};
  int32_t nzprof = 0;
  if (!read_direction(f, ierr) || !read_reals(f, ierr, uvw[0], uvw[1], uvw[2]) ||
      !read_ints(f, ierr, nzprof) || !wind::profile_valid(f, nzprof, ierr)) {
    return false;
  }
  std::vector<float> profile;
  static constexpr int32_t kAt[4] = {0, 2, 3, 4};  // height, factors on u, v, w
  if (!read_profile(f, nzprof, 4, kAt, "th line: z, sc_u, sc_v, sc_w = ", profile, ierr)) {
    return false;
  }
  f.L0[0] = f.L0[1] = f.L0[2] = 0.0f;
  if (!read_reals(f, ierr, f.L0[1])) return false;
  // A column has one point across and one time plane; only NZ is read, and the spacings other than
  // the vertical one stay at 1.
  f.NY = f.NZ = f.NT = 1;
  if (!read_ints(f, ierr, f.NZ)) return false;
  f.dL[0] = f.dL[1] = f.dL[2] = 1.0f;
  if (!read_reals(f, ierr, f.dL[1])) return false;
  echo_counts(f, "domain       = ");
  echo_triple(f, "L0 [m, m, s] = ", f.L0, 8);
  echo_triple(f, "dL [m, m, s] = ", f.dL, 8);
  echo_points(f, "No of pts    = ", nzprof);
  fio::close(f.LFU1);
  // The grid is checked first because the arrays are sized from its counts.
  if (!wind::grid_valid(f, ierr) || !wind::fill_column(f, uvw, profile.data(), nzprof, ierr)) {
    return false;
  }
  profile_released(f);
  return true;
}

// Model 2: uniform history from a wind input file named on the next card.
bool model_history(WindField& f, wind::InitAttempt& attempt, ControlCharacters& controls,
                   int32_t& ierr) {
  f.NBUF = 0;
  if (!read_direction(f, ierr)) return false;
  FText<kNameLength> name;
  controls.off();
  const bool named = read_name(f, name, ierr);
  // Back on before the wind input file is read, as that goes through the same card reader.
  controls.on();
  if (!named) return false;
  // The model file has to leave LFU1 first, since the wind input file is opened on the same unit.
  // The reader is already switched to that unit, and the attempt already has it listed for closing
  // after a failure.
  fio::close(f.LFU1);
  if (wind::open_read_only(name.cs(), f.LFU1, 0, f.LPU) != 0) {
    wind::say_named(f, "ERROR in INIT_WIND: vork input file ", name.cs(), " may not be opened!");
    ierr = -1;
    return false;
  }
  wind::say_named(f, "Input file ", name.cs(), " opened successfully.");
  return wind::read_wind_history(f, attempt, kRoutine, ierr);
}

// Model 3: turbulence box from three component files.
bool model_box(WindField& f, wind::InitAttempt& attempt, ControlCharacters& controls,
               int32_t& ierr) {
  if (!wind::lfu23_valid(f, ierr)) return false;
  float umean = 0.0f;
  int32_t nzprof = 0;
  if (!read_direction(f, ierr) || !read_reals(f, ierr, umean)) return false;
  // Checked before any use, because the origin and the spacing in time are both divided by this
  // speed.
  if (!wind::mean_speed_valid(f, umean, ierr)) return false;
  f.UMEAN = umean;
  if (!read_ints(f, ierr, nzprof) || !wind::profile_valid(f, nzprof, ierr)) return false;
  std::vector<float> profile;
  static constexpr int32_t kAt[5] = {0, 1, 2, 3, 4};
  if (!read_profile(f, nzprof, 5, kAt, "th line: z,sc_u*,sc_u,sc_v,sc_w=", profile, ierr)) {
    return false;
  }

  // Off from the name cards through the numeric cards down to the plane count; a failed read in
  // between relies on the destructor to switch them on.
  controls.off();
  FText<kNameLength> names[3];
  for (auto& n : names) {
    if (!read_name(f, n, ierr)) return false;
  }
  float x0 = 0, y0 = 0, z0 = 0;
  if (!read_reals(f, ierr, x0, y0, z0)) return false;
  f.L0[0] = y0;
  f.L0[1] = z0;
  f.L0[2] = x0 / umean;
  if (!read_ints(f, ierr, f.NT, f.NY, f.NZ)) return false;
  float lx = 0, ly = 0, lz = 0;
  if (!read_reals(f, ierr, lx, ly, lz)) return false;
  // The field size is divided by the number of points, not of intervals. A width of 160 with NY =
  // 32 gives 5; a length of 6000 with NT = 1000 and a mean speed of 12 gives 6 along the wind, so
  // 0.5 in time.
  f.dL[0] = ly / static_cast<float>(f.NY);
  f.dL[1] = lz / static_cast<float>(f.NZ);
  f.dL[2] = (lx / static_cast<float>(f.NT)) / umean;

  echo_counts(f, "domain         = ");
  echo_triple(f, "L0     [m, m, s] =     ", f.L0, 8);
  const float field[3] = {ly, lz, lx};
  echo_triple(f, "field  [m, m, m] = ", field, 10);
  echo_triple(f, "result. dL [m, m, s] = ", f.dL, 8);
  echo_points(f, "No of pts      = ", nzprof);

  f.NBUF = 5;
  if (!read_ints(f, ierr, f.NBUF)) return false;
  // Interpolation in time needs an earlier and a later plane. With one plane, reload_window would
  // also set ITCUR to 1 / 2 = 0, below the first plane.
  if (f.NBUF < 2) {
    wind::say(f, "ERROR in INIT_WIND: number of planes to read-in must be at least 2!");
    ierr = -1;
    return false;
  }
  controls.on();
  fio::close(f.LFU1);
  if (!wind::grid_valid(f, ierr)) return false;
  return wind::build_box(f, attempt, names[0].cs(), names[1].cs(), names[2].cs(), profile.data(),
                         nzprof, profile_released, ierr);
}

}  // namespace

void wndmod_init_wind(FCStr name, int32_t& ierr) {
  WindField& f = wind_field();
  // Both checks come before the InitAttempt: leaving its scope uncommitted frees every array,
  // which would destroy a field already held.
  if (wind::lpu_missing(f, ierr) || wind::already_allocated(f)) return;
  wind::InitAttempt attempt(f);
  if (!wind::lfu1_valid(f, ierr)) return;
  if (wind::open_read_only(name, f.LFU1, 0, f.LPU) != 0) {
    wind::say_named(f, "ERROR in INIT_WIND: input file ", name, " may not be opened!");
    ierr = -1;
    return;
  }
  attempt.opened(f.LFU1);
  wind::say_named(f, "Input file ", name, " opened successfully.");
  attempt.read_from(f.LFU1);
  FREAD_SET_STATE(kFreadMessageUnitWord, f.LPU);
  FREAD_SET_EOF_WARNING(0);
  // Declared after the attempt and so destroyed before it: the control characters are on again
  // before the reader goes back to its earlier input.
  ControlCharacters controls;

  FREAD_NEXT_CARD();
  char ident[12];
  int32_t position = 0;
  READID(FCStr(kKeywords, sizeof kKeywords - 1), ident, 3, position, std::max(f.LPU, 0), ierr);
  // The range check also guards the index into kModels.
  if (ierr != 0 || position < 1 || position > 3) {
    wind::say(f, "ERROR in INIT_WIND: model  ??? not recognized!");
    ierr = -1;
    return;
  }
  const ModelRow& model = kModels[position - 1];
  // Stored before the model is built; the attempt puts the earlier code back if a later step
  // fails.
  f.MODEL = model.code;
  fio::Rec r;
  r.A("Model ").A(model.title).A(" chosen.");
  wind::say(f, r);

  bool ok = false;
  if (model.code == kWindUniformShear) ok = model_column(f, ierr);
  if (model.code == kWindUniformHistory) ok = model_history(f, attempt, controls, ierr);
  if (model.code == kWindTurbulenceBox) ok = model_box(f, attempt, controls, ierr);
  if (!ok) return;
  // The mean field over the planes held.
  if (!wind::make_averages(f, f.MODEL >= 10 ? f.NBUF : f.NT, ierr)) return;
  // Must stay the last step, since any return before it empties the module.
  attempt.commit();
}

}  // namespace vork
