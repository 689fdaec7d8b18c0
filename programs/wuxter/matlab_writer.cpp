/*
 * Writes time series as MATLAB script text, with the values inline or in one file per series.
 * WRIMAM is the entry for a series: it finds the script unit in a table kept in the run-time
 * state, has WRIMHD write the header for the first series, then numbers the series and passes it
 * to WRIMSE. The caller's first_series flag and the table work together, so a unit must have had a
 * first series before later ones are accepted. All routines write to units that the caller has
 * already opened.
 */
#include "programs/wuxter/matlab_writer.h"

#include <algorithm>
#include <array>

#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/fio/temporary_file.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

// Entries 0..used - 1 are valid and belong together by index: unit[k] is a script unit and
// series[k] the number of series numbered on it so far. Entries are never removed.
struct MatlabUnits {
  std::array<int32_t, kMatlabMaxUnits> unit{};
  std::array<int32_t, kMatlabMaxUnits> series{};
  int32_t used = 0;
};

// The table lives in the run-time state and not in a local variable, so the counts last from one
// WRIMAM call to the next.
MatlabUnits& units() { return rt().state<MatlabUnits>(); }

void refuse(int32_t term, int32_t lab) {
  fio::put(term, " *** Error in routine WRIMAM ***");
  fio::Rec r;
  r.A("  LAB =").I(lab, 5);
  fio::put(term, r);
}

// The field of the non-negative v: `width` columns, or as many as its digits where it has more
// (a body above 99, a channel above 999, a dynamic line node's identifier above 99999), so that
// no two series share a file name and no header line loses its number to asterisks.
int32_t digits(int32_t v, int32_t width) {
  // Counts decimal digits by stepping through powers of ten: v = 120 with width 2 gives 3, v = 7
  // gives 2. The power is 64-bit because for v = 2000000000 it must reach 10000000000 to end the
  // loop.
  int32_t n = 1;
  for (int64_t p = 10; p <= v; p *= 10) ++n;
  return std::max(width, n);
}

void put_e15(int32_t unit, const char* text, double v, const char* tail = "") {
  fio::Rec r;
  r.A(text).E(v, 15, 7).A(tail);
  fio::put(unit, r);
}

}  // namespace

// Body 1, kind 2, channel 3 gives B01r02c003, and body 120 gives B120r02c003. The same text serves
// as MATLAB variable and as file name, so both uses must keep calling this function.
std::string matlab_series_name(int32_t body, int32_t iresp, int32_t ichan) {
  fio::Rec r;
  r.A("B").I(body, digits(body, 2), 2).A("r").I(iresp, digits(iresp, 2), 2).A("c")
      .I(ichan, digits(ichan, 3), 3);
  return r.str();
}

// The Time vector is built by the script itself from the three numbers written just before it, so
// those assignments must come before the linspace line.
void WRIMHD(int32_t unit, FCStr sysid, FCStr iniid, FCStr run_date, int32_t n, float dt,
            float start, float end) {
  fio::put(unit, "%");
  fio::put(unit, "% MATLAB \".m\" file written by WUXTER");
  fio::put(unit, "% " + run_date.str());
  fio::put(unit, "% System identifier            : " + sysid.str());
  fio::put(unit, "% Initial condition identifier : " + iniid.str());
  fio::put(unit, "%");
  fio::put(unit, "format compact");
  put_e15(unit, "nsamp      = ", static_cast<float>(n), " ;");
  put_e15(unit, "samp       = ", dt, " ;");
  put_e15(unit, "start_time = ", start, " ;");
  put_e15(unit, "end_time   = ", end, " ;");
  fio::put(unit, "Time = linspace(start_time , end_time , nsamp);");
  fio::put(unit, "% ------------------------------");
}

// Writes the block of one series: the description lines, then the values according to mode. Any
// mode other than kMatlabSeparateFiles is written inline. Only the separate-file branch can return
// -1.
int32_t WRIMSE(int32_t mode, int32_t unit, int32_t series_at_file, int32_t body, int32_t iresp,
               int32_t ichan, int32_t ident, FCStr chanam, int32_t n, float dt, float start,
               float end, const float* values, int32_t term) {
  fio::Rec r;
  r.A(" array='Series number at file : ").I(series_at_file, 5).A("'");
  fio::put(unit, r);
  const auto i5 = [&](const char* text, int32_t v, int w) {
    fio::Rec l;
    l.A(text).I(v, digits(v, w));
    fio::put(unit, l);
  };
  i5("% Body number           : ", body, 5);
  i5("% Response number       : ", iresp, 5);
  i5("% Channel number        : ", ichan, 5);
  i5("% Identifier            : ", ident, 5);
  fio::put(unit, "% Channel name          : " + chanam.str());
  i5("% Number of samples     : ", n, 8);
  put_e15(unit, "% Time step             : ", dt);
  put_e15(unit, "% Start time            : ", start);
  put_e15(unit, "% End time              : ", end);
  fio::put(unit, "%");
  const std::string name = matlab_series_name(body, iresp, ichan);
  if (mode == kMatlabSeparateFiles) {
    fio::put(unit, " load " + name);
    // The series file is written beside the script under the variable name, replacing an
    // earlier one; a file that cannot be made is an error naming it.
    const int32_t su = unit + 1;
    fio::OpenSpec spec;
    int32_t st = fio::open_temporary(su, name, spec);
    std::string line;
    // The loop ends at the first failing write, and does not start at all when the open failed.
    for (int32_t i = 0; st == fio::kOk && i < n; ++i) {
      line.clear();
      fio::put_E(line, values[i], 12, 6);
      st = fio::put(su, line);
    }
    std::string reason;
    // A failed open may leave the unit unconnected, so closing is conditional. The flag tells the
    // close whether every value was written, and a failing close turns a good status into an error
    // too.
    if (fio::is_connected(su) && !fio::close_temporary(su, st == fio::kOk, reason)) st = -1;
    if (st != fio::kOk) {
      fio::put(term, " *** ERROR *** The series file " + name + " could not be written" +
                         (reason.empty() ? std::string() : " (" + reason + ")"));
      return -1;
    }
    return 0;
  }
  fio::put(unit, " " + name + " = [ ...");
  std::string line;
  line.reserve(80);
  for (int32_t i = 0; i < n; ++i) {
    line += ' ';
    fio::put_E(line, values[i], 14, 8);
    // The last value is tested first, so that a full last line closes the array instead of
    // continuing it. With n = 7 the lines hold five and two values; with n = 10 the second line
    // ends in the bracket, not in the continuation dots.
    if (i == n - 1) {
      line += " ];";
    } else if ((i + 1) % 5 == 0) {
      line += " ...";
    } else {
      continue;
    }
    fio::put(unit, line);
    line.clear();
  }
  return 0;
}

int32_t WRIMAM(int32_t mode, FCStr run_date, bool& first_series, int32_t unit, FCStr sysid,
               FCStr iniid, int32_t n, float dt, float start, float end, int32_t body,
               int32_t iresp, int32_t ichan, int32_t ident, FCStr chanam, const float* values,
               int32_t term) {
  MatlabUnits& t = units();
  int32_t entry = -1;
  for (int32_t k = 0; k < t.used; ++k)
    if (t.unit[k] == unit) entry = k;
  // A first series on a unit already in the table reuses its entry and restarts the count at 0, so
  // one unit can serve several scripts in turn. Only a new unit can meet the full table.
  if (first_series) {
    if (entry < 0) {
      if (t.used == kMatlabMaxUnits) {
        refuse(term, kMatlabTableFull);
        return kMatlabTableFull;
      }
      entry = t.used++;
      t.unit[entry] = unit;
    }
    t.series[entry] = 0;
    WRIMHD(unit, sysid, iniid, run_date, n, dt, start, end);
    first_series = false;
  }
  if (entry < 0) {
    refuse(term, kMatlabNoHeader);
    return kMatlabNoHeader;
  }
  // The number is raised before the write, so a series whose separate file fails still uses up its
  // number.
  ++t.series[entry];
  return WRIMSE(mode, unit, t.series[entry], body, iresp, ichan, ident, chanam, n, dt, start, end,
                values, term);
}

}  // namespace vork
