// Reader and echo of the regulator configuration file.
#include "windturbine/regulator_file.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "platform/fio/fio.h"
#include "platform/fio/parse.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// The default gain schedule, stored with these six-decimal angles.
constexpr double kDefaultPitch[6] = {0.0, 0.087266, 0.174532, 0.261799, 0.349066, 1.570796};
// Factors pair by index with kDefaultPitch, so both arrays must keep the same length and order.
// The angles are already radians and are copied without conversion: row 2, 0.087266 rad with
// factor 0.56, is echoed as 5.00 and 0.5600.
constexpr double kDefaultFactor[6] = {1.0, 0.56, 0.39, 0.3, 0.24, 0.05};

// Holds the current data line and its items. Each call of line() replaces them, and number() and
// numbers() look only at that line, so line() must succeed first. The helpers that fail set the
// status themselves, which lets the caller simply return.
struct Reader {
  int32_t unit, lpu;
  char buffer[kRegulatorLineChars];
  std::vector<fio::ListItem> items;
  std::string record;

  // One data line split into its items; false (with the caller's status set) on failure.
  bool line(int32_t& status) {
    Get_Input(unit, FStr(buffer, kRegulatorLineChars), lpu, status);
    if (status != 0) {
      fio::put(lpu, "     called by routine: ReadRegulatorConfigFile");
      status = -1;
      return false;
    }
    record.assign(buffer, kRegulatorLineChars);
    bool slash = false;
    // A line that cannot be split still counts as read but has no items, so the failure appears at
    // the first item asked for, as status -3 instead of -1.
    if (!fio::split_list(record, items, slash)) items.clear();
    return true;
  }
  // The index test comes first because a line may hold fewer items than asked for. Null, quoted
  // and complex items are refused before parsing, and then v keeps its old value.
  bool number(std::size_t i, double& v) const {
    return i < items.size() && !items[i].null && !items[i].quoted && !items[i].complex &&
           fio::parse_list_real(items[i].text, v);
  }
  // Reads n numbers of the current line into the given places.
  bool numbers(std::initializer_list<double*> out, int32_t& status) const {
    // Values are stored as they are read, so a bad third item leaves the first two already changed
    // in the settings.
    std::size_t i = 0;
    for (double* p : out)
      if (!number(i++, *p)) return item_error(status);
    return true;
  }
  // Returns false so that numbers() can hand the result straight on. The status is set before the
  // record is built, so the printed IERR is -3.
  bool item_error(int32_t& status) const {
    fio::put(lpu, "     *** Error return from routine: ReadRegulatorConfigFile ");
    fio::put(lpu, "       Unexepected endof file encountered reading GSConfigFile");
    status = -3;
    fio::Rec r;
    r.A("       IERR = ").I(status, 6);
    fio::put(lpu, r);
    return false;
  }
  // The exponent form serves small values: 0.000004 would print as 0.00000 with five fixed
  // decimals.
  void value(const char* label, double v, bool exponent = false) const {
    fio::Rec r;
    r.X(7).A(label);
    if (exponent)
      r.E(v, 12, 5);
    else
      r.F(v, 12, 5);
    fio::put(lpu, r);
  }
  void count_message(const char* text, int32_t n) const {
    fio::blank(lpu);
    fio::put(lpu, std::string("       ") + text);
    fio::Rec r;
    r.A("       Number of points in GS table                : ").I(n, 3);
    fio::put(lpu, r);
  }
};

}  // namespace

// Any read result other than kOk ends the search with -1. Blank lines are not skipped; they are
// returned as data. Since an apostrophe in column 1 marks a comment, a data line that starts with
// a quoted item needs a blank before it.
void Get_Input(int32_t unit, FStr line, int32_t lpu, int32_t& status) {
  status = 0;
  for (;;) {
    if (fio::read_record(unit, line) != fio::kOk) {
      if (lpu > 0) {
        fio::blank(lpu);
        fio::put(lpu, "     Unexpected end of file");
        fio::put(lpu, "     Error retrurn from routine: Get_Input");
      }
      status = -1;
      return;
    }
    if (line.size() == 0 || line[0] != '\'') return;
  }
}

void ReadRegulatorConfigFile(int32_t unit, int32_t capacity, RegulatorConfig& s, int32_t lpu,
                             int32_t& status) {
  status = 0;
  Reader r{unit, lpu, {}, {}, {}};
  fio::blank(lpu, 2);
  fio::put(lpu, "     Control system for blade pitch and electrical torque");
  fio::put(lpu, "     " + std::string(52, '-'));

  // Kept in degrees for the echo and converted only afterwards; the pitch limits below follow the
  // same order.
  double min3 = 0;
  if (!r.line(status) ||
      !r.numbers({&s.gear_ratio, &s.rated_speed, &s.rated_torque, &min3}, status))
    return;
  fio::blank(lpu);
  r.value("Gear box ratio  . . . . . . . . . . . . . . . . . . . : ", s.gear_ratio);
  r.value("Rated generator speed [rad/T] . . . . . . . . . . . . : ", s.rated_speed);
  r.value("Rated generator torque [FL] . . . . . . . . . . . . . : ", s.rated_torque);
  r.value("Minimum pitch to stay in region 3 [deg] . . . . . . . : ", min3);
  s.region3_min_pitch = min3 * kRadiansPerDegreeD;

  // The || runs line() before numbers(), so the items examined belong to the new line, and a
  // failed read skips the parsing.
  if (!r.line(status) || !r.numbers({&s.thresholds[0], &s.thresholds[1], &s.thresholds[2],
                                     &s.thresholds[3], &s.region2_constant},
                                    status))
    return;
  fio::blank(lpu);
  r.value("GSpeed between region 1 and 1 1/2 [rad/T] . . . . . . : ", s.thresholds[0]);
  r.value("GSpeed between region 1 1/2 and 2 [rad/T] . . . . . . : ", s.thresholds[1]);
  r.value("GSpeed between region 2 and 2 1/2 [rad/T] . . . . . . : ", s.thresholds[2]);
  r.value("GSpeed between region 2 1/2 and 3 [rad/T] . . . . . . : ", s.thresholds[3]);
  r.value("Generator torque constant in region 2 [FL/(rad/T)**2] : ", s.region2_constant);

  if (!r.line(status)) return;
  // The law is a word, so numbers() cannot read it; a quoted item is not refused here.
  if (r.items.empty() || r.items[0].null) {
    r.item_error(status);
    return;
  }
  std::string law = r.items[0].value();
  // Padding or cutting to six characters makes the comparison exact: "POWER" becomes "POWER " and
  // matches, while "POWERS" does not. The test is case-sensitive, and every other word selects
  // constant torque.
  law.resize(6, ' ');
  s.Region3Mode = law == "POWER " ? kConstantPower : kConstantTorque;
  fio::blank(lpu);
  fio::put(lpu, s.Region3Mode == kConstantPower ? "       Constant power in region 3"
                                                : "       Constant torque in region 3");

  if (!r.line(status) || !r.numbers({&s.max_torque, &s.max_torque_rate}, status)) return;
  fio::blank(lpu);
  r.value("Maximum generator torque [FL] . . . . . . . . . . . . : ", s.max_torque);
  r.value("Maximum torque rate [FL/T]  . . . . . . . . . . . . . : ", s.max_torque_rate);

  double p[3] = {};
  if (!r.line(status) || !r.numbers({&p[0], &p[1], &p[2]}, status)) return;
  fio::blank(lpu);
  r.value("Minimum blade pitch setting [deg] . . . . . . . . . . : ", p[0]);
  r.value("Maximum blade pitch setting [deg] . . . . . . . . . . : ", p[1]);
  r.value("Maximum absolute blade pitch rate [deg/T] . . . . . . : ", p[2]);
  s.min_pitch = p[0] * kRadiansPerDegreeD;
  s.max_pitch = p[1] * kRadiansPerDegreeD;
  s.max_pitch_rate = p[2] * kRadiansPerDegreeD;

  if (!r.line(status)) return;
  double kp = 0, ki = 0, tau = 0;
  // The third item is a letter between numbers, so the items are checked one by one. Reading into
  // locals leaves the gains and the filter time unchanged when any item fails.
  if (!r.number(0, kp) || !r.number(1, ki) || r.items.size() < 3 || r.items[2].null ||
      !r.number(3, tau)) {
    r.item_error(status);
    return;
  }
  const std::string letter_item = r.items[2].value();
  // Only the first character counts, so "DEFAULT" acts like "D". The emptiness test keeps the
  // index valid.
  const char letter = letter_item.empty() ? ' ' : letter_item[0];
  s.kp = kp;
  s.ki = ki;
  s.filter_time = tau;
  fio::blank(lpu);
  r.value("Proportional gain at zero blade pitch angle . . . . . : ", s.kp, true);
  r.value("Integral gain . . . . . . . . . . . . . . . . . . . . : ", s.ki);
  r.value("Time constant in 1st order LP-filter  . . . . . . . . : ", s.filter_time);

  GSTable& t = s.table;
  if (letter == 'D') {
    t.count = 6;
    for (int32_t i = 0; i < 6; ++i) {
      t.pitch[i] = kDefaultPitch[i];
      t.factor[i] = kDefaultFactor[i];
    }
    r.count_message("Default gain schedule table will be applied", t.count);
  } else if (letter == 'T') {
    double n = 0;
    if (!r.line(status) || !r.numbers({&n}, status)) return;
    const double rounded = std::round(n);
    // The size is tested before the cast because converting a double outside the int32_t range is
    // undefined. A count of 6.4 becomes 6; a huge value or a NaN becomes -1 and is refused by the
    // range test below.
    t.count = std::fabs(rounded) < 1e9 ? static_cast<int32_t>(rounded) : -1;
    r.count_message("Specified gain schedule table will be applied", t.count);
    // The smaller bound protects both the caller's capacity and the fixed arrays: with capacity
    // 10, a count of 11 is refused.
    const int32_t limit = capacity < kGainScheduleRows ? capacity : kGainScheduleRows;
    if (t.count < 1 || t.count > limit) {
      fio::put(lpu, " ***Error : Range value for GSNumber is [1 30]");
      r.item_error(status);
      return;
    }
    // One data line per row. The count is already set, so after an early return it can exceed the
    // rows filled; the status must be checked before the table is used.
    for (int32_t i = 0; i < t.count; ++i) {
      double angle = 0, factor = 0;
      if (!r.line(status) || !r.numbers({&angle, &factor}, status)) return;
      t.pitch[i] = angle * kRadiansPerDegreeD;
      t.factor[i] = factor;
    }
    fio::put(lpu, " GS table has been successfully written (given table)");
  } else {
    fio::put(lpu, " ***Error : GainScheduling should be D or T");
  }

  fio::blank(lpu);
  fio::put(lpu, "       Gain schedule table");
  fio::put(lpu, "       blade pitch angle, Correction factor");
  fio::blank(lpu);
  for (int32_t i = 0; i < t.count && i < kGainScheduleRows; ++i) {
    fio::Rec row;
    row.X(7).F(t.pitch[i] * 180.0 / kPiD, 12, 2).F(t.factor[i], 12, 4);
    fio::put(lpu, row);
  }
}

}  // namespace vork
