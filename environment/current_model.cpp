// Putting the current of the system into the current module (INICM, CURMOD_SETUP), its printed
// description (CURMOD_PRINT), the message texts of the module's status codes (CURMOD_ERRTXT) and
// the levels of its table (CURMOD_LEVELS).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "environment/current.h"
#include "environment/current_detail.h"
#include "core/install.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"

namespace vork {
namespace {

// The current condition record of the system (one per condition, IKEY(kNikcur) integers in
// array kIcurpa) and the system tables that locate it. Word numbers are those of the layout,
// from 1.
enum CurrentConditionWord : int32_t {
  kConditionLevels = 5,      // NLEV, levels of the condition's level table
  kConditionTableStart = 6,  // element of real array 68 at which the level table begins
  kConditionFromFile = 7,    // 1: the current comes from a current input file
  kConditionFileName = 8,    // the file name, packed four characters to a word
};

class CurrentCondition {
 public:
  CurrentCondition(const int32_t* rec, int32_t words) : rec_(rec), words_(words) {}
  int32_t operator[](CurrentConditionWord w) const { return rec_[w - 1]; }
  bool from_file() const { return (*this)[kConditionFromFile] == 1; }
  int32_t levels() const { return (*this)[kConditionLevels]; }
  int32_t table_start() const { return (*this)[kConditionTableStart]; }
  const int32_t* name_words() const { return rec_ + (kConditionFileName - 1); }
  // Words of the record that can hold the name.
  int32_t name_capacity() const { return std::max(0, words_ - (kConditionFileName - 1)); }

 private:
  const int32_t* rec_;
  int32_t words_;
};

constexpr std::size_t kLine = 80;

// The two message lines, kept between calls.
struct CurmodMessages {
  char line1[kLine];
  char line2[kLine];
  CurmodMessages() {
    std::memset(line1, ' ', kLine);
    std::memset(line2, ' ', kLine);
  }
};

struct MessageRow {
  int32_t code;
  std::string_view line1, line2;
};
constexpr MessageRow kMessages[] = {
    {kCurmodOk, "No error in Curmod", ""},
    {kCurmodWarning, "WARNING. Wrong number or type of input data.", "Please check input."},
    {kCurmodWrongCard, "ERROR. Wrong data card.", "Please check existence and spelling"},
    {kCurmodBadGeneration, "ERROR. Wrong current generation method specified.",
     "Please check parameter igenmet"},
    {kCurmodBadInterpolation, "ERROR. Wrong 3D interpolation method specified.",
     "Please check parameter ipolmet"},
    {kCurmodBadData, "ERROR. Wrong number or type of input data.",
     "Please check number and type of input"},
    {kCurmodTooFewPoints, "ERROR. Too few spatial points specified",
     "Please check parameter 'npoints'"},
    {kCurmodTooFewPeriods, "ERROR. Too few periods specified", "Please check parameter 'nper'"},
    {kCurmodTooFewSteps, "ERROR. Too few time-steps specified",
     "Please check parameter 'ntsteps'"},
    {kCurmodBadEkmanMode, "ERROR. Wrong Ekman mode specified.",
     "Please check parameter iekman: allowed is 2"},
    {kCurmodInterpolationFailed, "ERROR. Error occured while interpolating data.", ""},
    {kCurmodNoEndCard, "ERROR. Wrong number or type of input data.",
     "Please check input. Specify END at end of input."},
    {kCurmodOpenFailed, "ERROR. Error opening file.", "Please check existence of specified file"},
};

constexpr std::string_view kTitles[] = {
    "STATIONARY UNIFORM CURRENT",        "STATIONARY SHEAR CURRENT",
    "FLUCTUATING CURRENT SPECIFICATION", "EKMAN VEERING CURRENT",
    "STATIONARY SPATIALLY VARYING",
};

void put_line(char* dst, std::string_view text) {
  std::memset(dst, ' ', kLine);
  std::memcpy(dst, text.data(), std::min(text.size(), kLine));
}

// A failure of the reader or the set-up: an empty line, the two message lines after five blanks
// and the trace.
void report(int32_t label, int32_t lpu, int32_t& ierr) {
  FText<kLine> l1, l2;
  CURMOD_ERRTXT(l1, l2, ierr);
  fio::write_record(lpu, "");
  fio::write_record(lpu, "     " + l1.cs().str());
  fio::write_record(lpu, "     " + l2.cs().str());
  TRACE_ERROR_RETURN("INICM ", label, lpu, ierr);
}

// The blanks of an indentation format "nX" (any other text: none).
int indentation(FCStr ind) {
  const std::string_view s = ind.trimmed();
  if (s.size() < 2 || (s.back() != 'X' && s.back() != 'x')) return 0;
  int n = 0;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] == ' ') continue;
    if (s[i] < '0' || s[i] > '9') return 0;
    n = std::min(n * 10 + (s[i] - '0'), 200);
  }
  return n;
}

// One line of the printed description: after the indentation, text fields (right-justified),
// integer fields and real fields (two decimals) of 8 characters.
class PrintLine {
 public:
  PrintLine(int32_t lpu, int ind) : lpu_(lpu), ind_(ind) { start(); }
  PrintLine& text(std::string_view t) {
    r_.A(t, 8);
    return *this;
  }
  PrintLine& integer(int32_t v) {
    r_.I(v, 8);
    return *this;
  }
  PrintLine& real(double v) {
    r_.F(v, 8, 2);
    return *this;
  }
  PrintLine& title(std::string_view t) {
    FText<50> field(t);  // left-adjusted in a field of 50
    r_.A(field.cs().view());
    return *this;
  }
  void end() {
    fio::write_record(lpu_, r_.str());
    start();
  }
  void empty() {
    fio::write_record(lpu_, "");
    start();
  }

 private:
  void start() { r_.clear().X(ind_); }
  int32_t lpu_;
  int ind_;
  fio::Rec r_;
};

// One line of n reals; angles [rad] printed in degrees, the product formed in double precision.
void print_reals(PrintLine& p, const float* v, int32_t n, bool degrees, float pi) {
  for (int32_t j = 0; j < n; ++j) {
    p.real(degrees ? static_cast<double>(v[j]) * 180.0 / static_cast<double>(pi) : v[j]);
  }
  p.end();
}

void print_harmonic(PrintLine& p, const CurrentModel& m) {
  p.text("'   nper").text("npoints").end();
  p.integer(m.nper).integer(m.npoints).end();
  p.text("'      z").end();
  for (int32_t i = 0; i < m.npoints; ++i) p.real(m.pos[2][i]).end();
  p.text("'      T").end();
  print_reals(p, m.per.data(), m.nper, false, m.pi);
  const std::string_view labels[4] = {"'      U", "'  theta", "'      u", "'    phi"};
  const std::vector<float>* tables[4] = {&m.hmean, &m.hdir, &m.hamp, &m.hphase};
  for (int32_t i = 0; i < m.npoints; ++i) {
    const std::size_t row = static_cast<std::size_t>(i) * m.nper;
    for (int t = 0; t < 4; ++t) {
      p.text(labels[t]).end();
      print_reals(p, tables[t]->data() + row, m.nper, t == 1 || t == 3, m.pi);
    }
  }
}

void print_series(PrintLine& p, const CurrentModel& m, int32_t ipri) {
  p.text("'ntsteps").text("npoints").end();
  p.integer(m.ntsteps).integer(m.npoints).end();
  p.text("'      z").end();
  for (int32_t i = 0; i < m.npoints; ++i) p.real(m.pos[2][i]).end();
  if (ipri > 1) return;
  p.text("'      t").text("ptno").text("Ux").text("Uy").text("Uz").end();
  for (int32_t i = 0; i < m.npoints; ++i) {
    p.real(m.stime[0]).integer(i + 1).real(m.vel[0][i]).real(m.vel[1][i]).real(m.vel[2][i]).end();
  }
}

}  // namespace

void INICM(int32_t* iwa, float* rwa, const int32_t* ipdms, const int32_t* ikey, int32_t icurr,
           int32_t lpu, int32_t& ierr) {
  const int32_t cpw = GET_INSTALL_PARAM(kCharsPerWordParam);
  const int32_t unit = GET_INSTALL_PARAM(kInputFileParam);
  const int32_t words = ikey[kNikcur - 1];
  if (icurr < 1 || words < kConditionFromFile) {
    // No record to read the condition from.
    ierr = kCurmodWrongCard;
    report(1000, lpu, ierr);
    return;
  }
  const int64_t first = int64_t{ipdms[kIcurpa - 1]} + int64_t{icurr - 1} * words;
  const CurrentCondition cond(iwa + (first - 1), words);
  if (cond.from_file()) {
    FText<255> name;
    const int32_t nw = cpw > 0 ? ikey[kNchfil - 1] / cpw : 0;
    UNPACK_TEXT_WORDS(name, cond.name_words(), std::min(nw, cond.name_capacity()));
    CURMOD_READ(unit, name, ierr);
    if (ierr < 0) {
      report(1100, lpu, ierr);
      return;
    }
  } else {
    const float* table = rwa + (int64_t{ipdms[kRcurpa - 1]} + cond.table_start() - 2);
    CURMOD_SETUP(1, cond.levels(), table, 0, nullptr, nullptr, nullptr, nullptr, nullptr, ierr);
    if (ierr < 0) {
      report(1200, lpu, ierr);
      return;
    }
  }
  CURMOD_PRINT(lpu, 1, "5X", ierr);
}

namespace {

// A shear current from the level table: z, then Ux, then Uy of each level.
int32_t setup_shear(CurrentModel& m, int32_t nlev, const float* table) {
  m.imodel = kShearCurrent;
  m.npoints = nlev;
  if (nlev < 1) return kCurmodTooFewPoints;
  for (int c = 0; c < 3; ++c) {
    m.pos[c].assign(static_cast<std::size_t>(nlev), 0.0f);
    m.vel[c].assign(static_cast<std::size_t>(nlev), 0.0f);
  }
  for (int32_t i = 0; i < nlev; ++i) {
    m.pos[2][i] = table[i];
    m.vel[0][i] = table[nlev + i];
    m.vel[1][i] = table[2 * static_cast<int64_t>(nlev) + i];
  }
  current_detail::order_levels_top_down(m);
  current_detail::prepare_shear(m);
  return kCurmodOk;
}

// A spatially varying current at ng verticals, whose points fill at most nlev rows.
int32_t setup_spatial(CurrentModel& m, int32_t nlev, int32_t ng, const int32_t* idx,
                      const float* dir, const float* spw, const float* zp, const float* xy) {
  m.imodel = kSpatialCurrent;
  m.ipolmet = kProfileInterpolation;
  m.npoints = nlev;
  if (ng < 1) return kCurmodTooFewPoints;
  int64_t k = 0;
  for (int32_t g = 0; g < ng; ++g) {
    const int64_t count = int64_t{idx[g + 1]} - idx[g];
    if (count < 0 || k + count > nlev) return kCurmodBadData;
    k += count;
  }
  m.npoints = static_cast<int32_t>(k);
  for (int c = 0; c < 3; ++c) {
    m.pos[c].assign(static_cast<std::size_t>(k), 0.0f);
    m.vel[c].assign(static_cast<std::size_t>(k), 0.0f);
  }
  int32_t row = 0;
  for (int32_t g = 0; g < ng; ++g) {
    for (int32_t j = idx[g]; j < idx[g + 1]; ++j, ++row) {
      m.pos[0][row] = xy[2 * g];
      m.pos[1][row] = xy[2 * g + 1];
    }
  }
  for (int32_t i = 0; i < m.npoints; ++i) {
    m.vel[0][i] = spw[i] * std::cos(dir[i]);
    m.vel[1][i] = spw[i] * std::sin(dir[i]);
    m.vel[2][i] = spw[static_cast<int64_t>(nlev) + i];
    m.pos[2][i] = zp[i];
  }
  return current_detail::prepare_spatial(m) ? kCurmodOk : kCurmodBadData;
}

}  // namespace

void CURMOD_SETUP(int32_t mode, int32_t nlev, const float* table, int32_t ng, const int32_t* idx,
                  const float* dir, const float* spw, const float* zp, const float* xy,
                  int32_t& ierr) {
  CURMOD_TERM();
  CurrentModel& m = rt().state<CurrentModel>();
  int32_t st = kCurmodBadSetupMode;
  if (mode == 1) st = setup_shear(m, nlev, table);
  if (mode == 2) st = setup_spatial(m, nlev, ng, idx, dir, spw, zp, xy);
  if (st != kCurmodOk) {
    // Nothing half set up is left to be evaluated.
    CURMOD_TERM();
    ierr = st;
  }
}

void CURMOD_PRINT(int32_t lpu, int32_t ipri, FCStr ind, int32_t& ierr) {
  const CurrentModel& m = rt().state<CurrentModel>();
  if (m.imodel < kUniformCurrent || m.imodel > kSpatialCurrent) {
    ierr = kCurmodWrongCard;
    return;
  }
  PrintLine p(lpu, indentation(ind));
  p.empty();
  p.title(kTitles[m.imodel - 1]).end();
  p.empty();
  if (ipri > 2) return;
  const int32_t n = m.npoints;
  switch (m.imodel) {
    case kUniformCurrent:
      p.text("'     Ux").text("Uy").end();
      p.real(m.vel[0][0]).real(m.vel[1][0]).end();
      break;
    case kShearCurrent:
      p.text("'npoints").end();
      p.integer(n).end();
      p.text("'      z").text("Ux").text("Uy").text("Uz").end();
      for (int32_t i = 0; i < n; ++i)
        p.real(m.pos[2][i]).real(m.vel[0][i]).real(m.vel[1][i]).real(m.vel[2][i]).end();
      break;
    case kFluctuatingCurrent:
      if (m.igenmet == kHarmonicComponents) {
        print_harmonic(p, m);
      } else if (m.igenmet == kSeriesFile) {
        print_series(p, m, ipri);
      } else if (m.igenmet != kNoGeneration) {
        ierr = kCurmodBadGeneration;
      }
      break;
    case kSpatialCurrent:
      p.text("'npoints").end();
      p.integer(n).end();
      p.text("'      x").text("y").text("z").text("Ux").text("Uy").text("Uz").end();
      for (int32_t i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) p.real(m.pos[c][i]);
        for (int c = 0; c < 3; ++c) p.real(m.vel[c][i]);
        p.end();
      }
      break;
    default:  // the Ekman current: its title only
      break;
  }
}

void CURMOD_ERRTXT(FStr line1, FStr line2, int32_t ierr) {
  CurmodMessages& msg = rt().state<CurmodMessages>();
  const MessageRow* row = nullptr;
  for (const MessageRow& r : kMessages) {
    if (r.code == ierr) row = &r;
  }
  if (row != nullptr) {
    put_line(msg.line1, row->line1);
    put_line(msg.line2, row->line2);
  } else {
    // A code without a text of its own is named, so that no earlier message is repeated.
    const std::string text = std::string(ierr < 0 ? "ERROR. " : "WARNING. ") + "Status code " +
                             std::to_string(ierr) + " of Curmod.";
    put_line(msg.line1, text);
    put_line(msg.line2, "No message text for this code.");
  }
  line1.assign(FCStr(msg.line1, kLine));
  line2.assign(FCStr(msg.line2, kLine));
}

void CURMOD_LEVELS(int32_t n, float* zout, int32_t nmax, int32_t& ierr) {
  const CurrentModel& m = rt().state<CurrentModel>();
  if (n != m.npoints) {
    ierr = kCurmodWrongCard;
    return;
  }
  if (n == 1) {
    // One level: two levels 10 length units apart, from the surface down.
    if (nmax < 2) {
      ierr = kCurmodWrongCard;
      return;
    }
    zout[0] = 0.0f;
    zout[1] = -10.0f;
    return;
  }
  if (n > nmax) {
    ierr = kCurmodWrongCard;
    return;
  }
  for (int32_t i = 0; i < n; ++i) zout[i] = m.pos[2][i];
}

namespace current_detail {

void order_levels_top_down(CurrentModel& m) {
  const int32_t n = m.npoints;
  if (n < 2 || !(m.pos[2][0] < m.pos[2][n - 1])) return;
  for (int c = 0; c < 3; ++c) {
    std::reverse(m.pos[c].begin(), m.pos[c].end());
    std::reverse(m.vel[c].begin(), m.vel[c].end());
  }
}

}  // namespace current_detail

}  // namespace vork
