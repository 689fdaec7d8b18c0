// Reading the current input file (and the series file it may name) into the current module.
//
// The file is read with the card reader; every data card is a fresh card and the reader's
// status is tested after each one, so that a bad item on any card is reported and a file that
// ends early stops the read at its first missing card. Tables grow as their cards arrive, so a
// count that the file does not back costs no memory; values a card does not give are zero.
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "dialogue/card_reader.h"
#include "environment/current.h"
#include "environment/current_detail.h"
#include "frame/identifier_search.h"
#include "platform/fio/fio.h"
#include "platform/process/runtime.h"
#include "qob/open_file_unit.h"

namespace vork {
namespace {

// The five keywords, in the order of the model codes.
constexpr char kKeywords[] = "STATUNIFCURRSTATSHEACURRFLUCCURRSPECEKMAVEERCURRSTATSPATVARY";
constexpr std::size_t kMaxName = 255;

// The first blank-delimited item of a text, at most 255 characters.
std::string_view first_item(FCStr text) {
  std::string_view s = text.view();
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  const std::size_t blank = s.find(' ');
  if (blank != std::string_view::npos) s = s.substr(0, blank);
  if (s.size() > kMaxName) s = s.substr(0, kMaxName);
  return s;
}

// Opens an existing file for reading on the unit, without a message.
bool open_for_reading(CurrentModel& m, int32_t unit, std::string_view name) {
  if (name.empty()) return false;
  int32_t ierr = 0;
  OPEN_FILE_UNIT(FCStr(name), unit, kOpenStatusReadOnly, kOpenAccessSequential,
                 kOpenFormFormatted, 0, 0, 0, 0, ierr);
  m.unit = unit;
  m.unit_held = ierr == 0;
  return m.unit_held;
}

void release_unit(CurrentModel& m) {
  if (m.unit_held && fio::is_connected(m.unit)) fio::close(m.unit);
  m.unit_held = false;
}

// The status test: the card reader's status since the last fresh card.
int32_t card_status() {
  const int32_t s = FREAD_STATUS();
  if (s < 0) return kCurmodBadData;
  if (s > 0) return kCurmodWarning;
  return kCurmodOk;
}

// Up to n reals of the current card's list (which "&" may continue) into dst; values the list
// does not give stay as they are.
void read_reals(float* dst, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    float v = std::numeric_limits<float>::quiet_NaN();
    FREAD_REAL1(v);
    if (std::isnan(v)) return;  // the list has ended (or its item was illegal)
    dst[i] = v;
  }
}

bool too_large(int64_t a, int64_t b = 1, int64_t c = 1) {
  return a * b * c > kCurmodMaxTableValues;
}

// One more row of the point tables.
void add_point(CurrentModel& m, const float* p, const float* v) {
  for (int c = 0; c < 3; ++c) {
    m.pos[c].push_back(p[c]);
    m.vel[c].push_back(v[c]);
  }
}

// Degrees of the file to the radians stored.
float radians(const CurrentModel& m, float degrees) { return degrees * m.pi / 180.0f; }

int32_t read_uniform(CurrentModel& m) {
  m.npoints = 1;
  float v[2] = {0.0f, 0.0f};
  FREAD_NEXT_CARD();
  FREAD_REAL2(v[0], v[1]);
  m.vel[0].push_back(v[0]);
  m.vel[1].push_back(v[1]);
  m.vel[2].push_back(0.0f);
  return card_status();
}

// A count card for the points: 0, or the status of a refused count.
int32_t read_point_count(int32_t& n) {
  FREAD_NEXT_CARD();
  FREAD_INT1(n);
  if (const int32_t s = card_status()) return s;
  if (n < 1) return kCurmodTooFewPoints;
  return too_large(n, 3) ? kCurmodBadData : kCurmodOk;
}

// npoints cards of one level z each, for the fluctuating models (x = y = 0).
int32_t read_levels(CurrentModel& m) {
  const float zero[3] = {0.0f, 0.0f, 0.0f};
  for (int32_t i = 0; i < m.npoints; ++i) {
    float p[3] = {0.0f, 0.0f, 0.0f};
    FREAD_NEXT_CARD();
    FREAD_REAL1(p[2]);
    add_point(m, p, zero);
    if (const int32_t s = card_status()) return s;
  }
  return kCurmodOk;
}

int32_t read_shear(CurrentModel& m) {
  if (const int32_t s = read_point_count(m.npoints)) return s;
  for (int32_t i = 0; i < m.npoints; ++i) {
    float row[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    FREAD_NEXT_CARD();
    FREAD_REAL4(row[0], row[1], row[2], row[3]);
    const float p[3] = {0.0f, 0.0f, row[0]};
    add_point(m, p, row + 1);
    if (const int32_t s = card_status()) return s;
  }
  current_detail::order_levels_top_down(m);
  current_detail::prepare_shear(m);
  return kCurmodOk;
}

int32_t read_harmonic(CurrentModel& m) {
  FREAD_NEXT_CARD();
  FREAD_INT2(m.nper, m.npoints);
  if (const int32_t s = card_status()) return s;
  if (m.nper < 1) return kCurmodTooFewPeriods;
  if (m.npoints < 1) return kCurmodTooFewPoints;
  if (too_large(m.npoints, m.nper) || too_large(m.npoints, 3)) return kCurmodBadData;
  if (const int32_t s = read_levels(m)) return s;
  m.per.assign(static_cast<std::size_t>(m.nper), 0.0f);
  FREAD_NEXT_CARD();
  read_reals(m.per.data(), m.nper);
  if (const int32_t s = card_status()) return s;
  // Per point the four cards "U", "theta" [deg], "u" and "phi" [deg].
  std::vector<float>* tables[4] = {&m.hmean, &m.hdir, &m.hamp, &m.hphase};
  for (int32_t i = 0; i < m.npoints; ++i) {
    for (int t = 0; t < 4; ++t) {
      std::vector<float>& tab = *tables[t];
      const std::size_t first = tab.size();
      tab.resize(first + static_cast<std::size_t>(m.nper), 0.0f);
      FREAD_NEXT_CARD();
      read_reals(tab.data() + first, m.nper);
      if (const int32_t s = card_status()) return s;
      if (t == 1 || t == 3) {
        for (std::size_t j = first; j < tab.size(); ++j) tab[j] = radians(m, tab[j]);
      }
    }
  }
  return current_detail::prepare_harmonic(m) ? kCurmodOk : kCurmodBadData;
}

// The series file named on the next card, read on the unit of the current input file.
int32_t read_series_file(CurrentModel& m, int32_t iunit) {
  FText<kMaxName> name;
  FREAD_NEXT_CARD();
  DECC1(name, static_cast<int32_t>(kMaxName));
  const std::string file(first_item(name));
  if (file.empty()) return kCurmodOpenFailed;
  release_unit(m);
  if (!open_for_reading(m, iunit, file)) return kCurmodWrongCard;
  if (const int32_t s = read_levels(m)) return s;
  const std::size_t plane = 3 * static_cast<std::size_t>(m.npoints);
  for (int32_t j = 0; j < m.ntsteps; ++j) {
    m.stime.push_back(0.0f);
    m.series.resize(m.series.size() + plane, 0.0f);
    float* values = m.series.data() + static_cast<std::size_t>(j) * plane;
    for (int32_t card = 0; card < m.npoints; ++card) {
      float t = m.stime[j], c[3] = {0.0f, 0.0f, 0.0f};
      int32_t k = 0;
      FREAD_NEXT_CARD();
      FREAD_REAL1(t);
      FREAD_INT1(k);
      FREAD_REAL3(c[0], c[1], c[2]);
      if (const int32_t s = card_status()) return s;
      // A point number outside the table would store outside it.
      if (k < 1 || k > m.npoints) return kCurmodBadData;
      m.stime[j] = t;
      for (int q = 0; q < 3; ++q) values[(k - 1) * 3 + q] = c[q];
    }
    // Instants must rise: the evaluation divides by the step between neighbouring instants.
    if (j > 0 && !(m.stime[j] > m.stime[j - 1])) return kCurmodBadData;
  }
  release_unit(m);
  return kCurmodOk;
}

int32_t read_series(CurrentModel& m, int32_t iunit, std::string_view input_file) {
  FREAD_NEXT_CARD();
  FREAD_INT2(m.ntsteps, m.npoints);
  if (const int32_t s = card_status()) return s;
  if (m.npoints < 1) return kCurmodTooFewPoints;
  // The evaluation interpolates between two instants: a series needs two.
  if (m.ntsteps < 2) return kCurmodTooFewSteps;
  if (too_large(m.npoints, 3, m.ntsteps)) return kCurmodBadData;
  if (const int32_t s = read_series_file(m, iunit)) return s;
  for (int32_t k = 0; k < m.npoints; ++k) {
    for (int c = 0; c < 3; ++c) m.vel[c][k] = m.series[static_cast<std::size_t>(k) * 3 + c];
  }
  m.itime = 2;
  current_detail::prepare_series(m);
  // Back to the current input file, past its keyword, method, count and file-name cards.
  if (!open_for_reading(m, iunit, input_file)) return kCurmodOpenFailed;
  for (int i = 0; i < 4; ++i) FREAD_NEXT_CARD();
  return kCurmodOk;
}

int32_t read_fluctuating(CurrentModel& m, int32_t iunit, std::string_view input_file) {
  FREAD_NEXT_CARD();
  FREAD_INT1(m.igenmet);
  if (const int32_t s = card_status()) return s;
  switch (m.igenmet) {
    case kHarmonicComponents:
      return read_harmonic(m);
    case kSeriesFile:
      return read_series(m, iunit, input_file);
    case kNoGeneration:
      return kCurmodOk;
    default:
      return kCurmodBadGeneration;
  }
}

int32_t read_ekman(CurrentModel& m) {
  FREAD_NEXT_CARD();
  FREAD_REAL5(m.ekman[0], m.ekman[1], m.ekman[2], m.ekman[3], m.ekman[4]);
  m.ekman[1] = radians(m, m.ekman[1]);
  if (const int32_t s = card_status()) return s;
  FREAD_NEXT_CARD();
  FREAD_INT1(m.iekman);
  if (const int32_t s = card_status()) return s;
  if (m.iekman != kEkmanProfile) return kCurmodBadEkmanMode;
  return current_detail::prepare_ekman(m) ? kCurmodOk : kCurmodBadData;
}

int32_t read_spatial(CurrentModel& m) {
  if (const int32_t s = read_point_count(m.npoints)) return s;
  for (int32_t i = 0; i < m.npoints; ++i) {
    float row[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    FREAD_NEXT_CARD();
    FREAD_REAL6(row[0], row[1], row[2], row[3], row[4], row[5]);
    add_point(m, row, row + 3);
    if (const int32_t s = card_status()) return s;
  }
  // A file gives no interpolation method: the profiles are interpolated.
  m.ipolmet = kProfileInterpolation;
  return current_detail::prepare_spatial(m) ? kCurmodOk : kCurmodBadData;
}

int32_t read_model(CurrentModel& m, int32_t iunit, std::string_view file) {
  if (!open_for_reading(m, iunit, file)) return kCurmodOpenFailed;
  FText<12> key;
  FREAD_NEXT_CARD();
  for (int32_t w = 0; w < 3; ++w) DECC1(key.s().sub(4 * w + 1, 4 * w + 4), 4);
  m.imodel = FIND_TRIPLE(kKeywords, key, 5);
  switch (m.imodel) {
    case kUniformCurrent:
      return read_uniform(m);
    case kShearCurrent:
      return read_shear(m);
    case kFluctuatingCurrent:
      return read_fluctuating(m, iunit, file);
    case kEkmanCurrent:
      return read_ekman(m);
    case kSpatialCurrent:
      return read_spatial(m);
    default:
      return kCurmodWrongCard;
  }
}

}  // namespace

void CURMOD_READ(int32_t iunit, FCStr filename, int32_t& ierr) {
  ierr = kCurmodOk;
  CURMOD_TERM();
  CurrentModel& m = rt().state<CurrentModel>();
  FREAD_INIT();
  FREAD_SET_STATE(kFreadInputUnitWord, iunit);
  const std::string file(first_item(filename));
  ierr = read_model(m, iunit, file);
  if (ierr == kCurmodOk) {
    FText<3> end;
    FREAD_NEXT_CARD();
    DECC1(end, 3);
    if (!end.cs().equals("END")) ierr = kCurmodNoEndCard;
  }
  // A file that was not read completely leaves no model behind.
  if (ierr != kCurmodOk) CURMOD_TERM();
  release_unit(m);
}

void CURMOD_TERM() {
  CurrentModel& m = rt().state<CurrentModel>();
  release_unit(m);
  m = CurrentModel{};
}

}  // namespace vork
