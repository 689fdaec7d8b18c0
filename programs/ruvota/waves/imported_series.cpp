/*
 * Brings recorded wave and wind series into a run: the dialogue picks a file, a first pass over it
 * gives the sample count, a buffer is allocated, and a second pass fills it. The series is then
 * scaled, resampled to the run's time step and written to the caller's arrays. Waves go further,
 * through a Fourier transform, a phase shift to the origin and a high-pass cut that moves the kept
 * bins to the front. Both readers share one input unit, so each closes it before returning. The
 * readers report plain failure, which the importers turn into a traced error or, in dialogue, a
 * new question.
 */
#include "programs/ruvota/waves/imported_series.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "forces/module/force_module.h"
#include "core/array_utils.h"
#include "core/fft.h"
#include "core/geometry.h"
#include "core/install.h"
#include "core/packing.h"
#include "core/trace.h"
#include "core/wave_number.h"
#include "frame/defaults.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/parse.h"
#include "platform/fio/put.h"
#include "programs/ruvota/waves/resampling.h"

namespace vork {

namespace {

// Buffer value before the samples are read: a position still holding it was not read.
constexpr float kUnread = -1001.0f;
// Any sample below this limit counts as unread too, so a real value such as -1000.5 would end a
// wave record at that position.
constexpr float kUnreadBelow = -1000.0f;

// The dialogue's switches as the pregeneration's questions hand them on.
struct Dialogue {
  // The initialisers run at each construction, so every question sees the switches as they stand
  // at that moment.
  int32_t ifile = GET_TIRS_SWITCH(tirs::kFileSwitch);
  int32_t iresu = GET_TIRS_SWITCH(tirs::kResultSwitch);
  int32_t pair[2] = {GET_TIRS_SWITCH(tirs::kCallerMessageUnit), 0};
};

int32_t terminal() { return GET_TIRS_SWITCH(tirs::kTerminalOut); }
bool batch_switch() { return GET_TIRS_SWITCH(tirs::kBatch) != 0; }

// Null outside batch and defaults runs. Dereference the result only behind a true given(), which
// includes the null test.
const RunParameters* given_parameters() {
  return BatchModeFlag() || BatchFromDefaults() ? &run_parameters() : nullptr;
}
bool given(RunParKey k) {
  const RunParameters* p = given_parameters();
  return p && p->allocated && p->is_given(k);
}

void lines(int32_t before, int32_t after, std::initializer_list<const char*> texts) {
  std::vector<FCStr> v;
  for (const char* t : texts) v.emplace_back(std::string_view(t));
  WRITE_TEXT_LINES(before, after, static_cast<int32_t>(v.size()), v.data());
}

// One real parameter within [lo, hi] with its default.
float ask_real(const char* title, const char* description, float lo, float hi, float deflt) {
  Dialogue d;
  // value starts at the default, so a question that leaves it untouched returns the default.
  float value = deflt, range[2] = {lo, hi};
  const FCStr desc[1] = {FCStr(std::string_view(description))};
  int32_t st = 0, unused[1] = {0};
  ASK_PARAMETERS(d.ifile, d.iresu, d.pair, FCStr(std::string_view(title)), 1, "R", desc, range,
                 &value, unused, nullptr, st);
  return value;
}

// A file name, left-adjusted; the default set again on every pass.
std::string ask_file_name(const char* deflt) {
  Dialogue d;
  char text[70];
  FStr t(text, sizeof text);
  t.assign(FCStr(std::string_view(deflt)));
  // Exactly the nine characters of "File name" with no terminating null; the text is passed by
  // length.
  char q[9];
  FStr(q, 9).assign("File name");
  int32_t st = 0;
  ASK_TEXT(d.ifile, d.iresu, d.pair, FStr(q, 9), 1, static_cast<int32_t>(sizeof text), t, st);
  std::string name(FCStr(t).trimmed());
  // Trailing blanks are already gone; leading ones go here so that is_drop can test from the first
  // character. An all-blank answer gives an empty name.
  const std::size_t lead = name.find_first_not_of(' ');
  return lead == std::string::npos ? std::string() : name.substr(lead);
}

// A case-sensitive prefix test: "DROP" and "DROP.asc" both match, "drop" and "DRO" do not.
bool is_drop(const std::string& name) { return name.compare(0, 4, "DROP") == 0; }

void both(int32_t lpu, int32_t lute, const std::string& text) {
  fio::put(lute, text);
  fio::put(lpu, text);
}

// Describes the layout that READ_WAVE_SERIES_FILE expects; change the two together.
void wave_file_help(int32_t lute) {
  for (const char* t : {"File format :", "No.of data points         ( NDAT )",
                        "Sampling interval (sec.)  ( SAMP )", "  Arbitrary text",
                        "  Arbitrary text", "Sample_1", "Sample_2", "Sample_3"})
    fio::put(lute, t);
}

// Describes the layout that READ_WIND_SERIES_FILE expects, including the format type 2 it insists
// on.
void wind_file_help(int32_t lute) {
  for (const char* t :
       {"File format :", "No.of data points         ( NDAT )",
        "Sampling interval (sec.)  ( SAMP )", "Format type ( = 2 )",
        "'    Arbitrary number of comment lines", "'  ( First significant character must be ' )",
        "'  ---------------------------------------", "Vel_1      Dir_1", "Vel_2      Dir_2",
        "Vel_3      Dir_3"})
    fio::put(lute, t);
}

bool open_old(int32_t unit, const std::string& name) {
  fio::OpenSpec spec;
  // Requires an existing file, so a mistyped name fails here instead of creating an empty file.
  spec.status = fio::Status::Old;
  spec.action = fio::Action::Read;
  return fio::open(unit, name, spec) == fio::kOk;
}

// The first list item of a record as a real.
bool first_real(const std::string& line, double& v) {
  std::vector<fio::ListItem> items;
  bool slash = false;
  if (!fio::split_list(line, items, slash) || items.empty() || items[0].null) return false;
  return fio::parse_list_real(items[0].value(), v);
}

}  // namespace

bool ask_yes_no(FCStr question, int32_t deflt) {
  Dialogue d;
  // Starting from 0 means that an answer left unset counts as no.
  int32_t answer = 0, st = 0;
  YESNO(d.ifile, d.iresu, d.pair, question, deflt, answer, st);
  return answer == 1;
}

// Call with mode 1 to learn ndat, allocate, then call with mode 2. The file is opened and read
// from the top each time, and samples may be null only in mode 1.
void READ_WAVE_SERIES_FILE(int32_t mode, FCStr name, int32_t length, float* samples, float& samp,
                           int32_t& ndat, int32_t lpu, int32_t lute, int32_t& ierr) {
  ierr = 0;
  // The clamp keeps a negative length from turning into a huge unsigned count; such a length gives
  // an empty name.
  const std::string file(name.view().substr(0, static_cast<std::size_t>(std::max(length, 0))));
  const int32_t unit = GET_INSTALL_PARAM(kInputFileParam);
  const auto fail = [&](const std::string& first, const std::string& second) {
    both(lpu, lute, first);
    if (!second.empty()) both(lpu, lute, second);
    wave_file_help(lute);
    fio::close(unit);
    ierr = 1;
  };
  if (!open_old(unit, file)) return fail("*** ERROR ** CANNOT OPEN FILE " + file, "");
  const auto line_error = [&](int32_t n) {
    fio::Rec r;
    r.A("*** ERROR reading line ").I(n, 6);
    fail(r.str(), "from file : " + file);
  };
  std::string line;
  double v = 0;
  // The finiteness test matters for the next step: a NaN would pass both limits there and reach
  // the integer conversion.
  if (fio::read_record(unit, line) != fio::kOk || !first_real(line, v) || !std::isfinite(v))
    return line_error(1);
  // The upper limit keeps the conversion inside the 32-bit range. A first line of 0.4 gives 1
  // sample, 512.7 gives 512.
  ndat = v < 1.0 ? 1 : static_cast<int32_t>(std::min(v, 2.0e9));
  // samp is not yet set on this path; the caller gets it from the second pass.
  if (mode == 1) {
    fio::close(unit);
    return;
  }
  std::fill(samples, samples + ndat, kUnread);
  if (fio::read_record(unit, line) != fio::kOk || !first_real(line, v)) return line_error(2);
  samp = static_cast<float>(v);
  // The two text lines are ignored but must be present; a file that ends here is an error, unlike
  // one that ends among the samples.
  for (int32_t n = 3; n <= 4; ++n)
    if (fio::read_record(unit, line) != fio::kOk) return line_error(n);
  int32_t got = 0;
  std::vector<fio::ListItem> items;
  while (got < ndat) {
    const int32_t st = fio::read_record(unit, line);
    if (st != fio::kOk) break;  // the end of the file: the samples read so far count
    bool slash = false;
    bool bad = !fio::split_list(line, items, slash);
    // Values beyond the announced count are ignored, even when they stand on the same line as the
    // last wanted one.
    for (std::size_t i = 0; !bad && i < items.size() && got < ndat; ++i) {
      if (items[i].null) {
        // A null item, as between two commas, takes up a position but leaves the marker there. The
        // final scan stops at it: "1.0,,2.0" yields one usable sample, not three.
        ++got;
        continue;
      }
      if (!fio::parse_list_real(items[i].value(), v) || !std::isfinite(v)) {
        bad = true;
        break;
      }
      samples[got++] = static_cast<float>(v);
    }
    if (bad) {
      fio::Rec r;
      // got counts the positions already passed, so the item at fault is number got + 1.
      r.A("*** ERROR reading sample ").I(got + 1, 6);
      both(lpu, lute, r.str());
      both(lpu, lute, "from file : " + file);
      if (got >= 1) {
        r.clear().A(" Last value read : ").F(samples[got - 1], 16, 6);
        both(lpu, lute, r.str());
      }
      wave_file_help(lute);
      fio::close(unit);
      ierr = 1;
      return;
    }
    // A slash ends list-directed input. The items before it on the line have been stored, and the
    // remaining positions stay unread.
    if (slash) break;
  }
  // A file that ended early: the leading values read, cut at the first unread position.
  int32_t n = 0;
  while (n < ndat && samples[n] >= kUnreadBelow) ++n;
  if (n < ndat) samples[n] = 0.0f;
  // The count returned may be below the one announced: 5 announced and 3 read gives 3. Callers
  // that need the full record must compare the two.
  ndat = std::max(n, 0);
  fio::close(unit);
}

// Same two-pass use as the wave reader, but strict about length: a missing or unreadable pair is
// an error, so on success ndat is always the header's count.
void READ_WIND_SERIES_FILE(int32_t mode, FCStr name, int32_t length, float beta, float* u,
                           float* v, float& samp, int32_t& ndat, int32_t lpu, int32_t lute,
                           int32_t& ierr) {
  ierr = 0;
  const std::string file(name.view().substr(0, static_cast<std::size_t>(std::max(length, 0))));
  const int32_t unit = GET_INSTALL_PARAM(kInputFileParam);
  const auto fail = [&](std::initializer_list<std::string> texts) {
    for (const std::string& t : texts) both(lpu, lute, t);
    wind_file_help(lute);
    fio::close(unit);
    ierr = 1;
  };
  if (!open_old(unit, file)) return fail({"*** ERROR ** CANNOT OPEN FILE " + file});
  int32_t physical = 0;
  std::string line;
  std::vector<fio::ListItem> items;
  // The next significant line's items: comments and lines without items are passed over.
  const auto significant = [&](bool& ok) {
    for (;;) {
      // Counts skipped lines as well, so error messages give the line's position in the file.
      ++physical;
      if (fio::read_record(unit, line) != fio::kOk) {
        fio::Rec r;
        r.A("*** ERROR reading line").I(physical, 6).A(" from file");
        fail({r.str(), line});
        ok = false;
        return;
      }
      if (line.size() > 80) line.resize(80);
      const std::size_t lead = line.find_first_not_of(' ');
      // Blank lines and comments may stand between the header values and before the first pair.
      if (lead == std::string::npos || line[lead] == '\'') continue;
      // The items are views of the line: it keeps its text while they are read.
      line.erase(0, lead);
      bool slash = false;
      // A line that cannot be split is treated as having no items and is passed over, whereas
      // among the later pairs it is an error.
      if (!fio::split_list(line, items, slash)) items.clear();
      if (items.size() > 8) items.resize(8);
      if (items.empty()) continue;
      ok = true;
      return;
    }
  };
  const auto undecodable = [&] {
    fio::Rec r;
    r.A("*** ERROR. Not possible to decode line").I(physical, 6);
    fail({r.str(), line});
  };
  double head[3] = {};
  // Count, step and format type each come from the first item of their own significant line;
  // further items there are not used.
  for (double& h : head) {
    bool ok = false;
    significant(ok);
    if (!ok) return;
    if (items[0].null || items[0].text.size() > 16 || !fio::parse_list_real(items[0].value(), h) ||
        !std::isfinite(h))
      return undecodable();
  }
  // Clamping before the cast keeps a huge header value inside the 32-bit range; a negative one
  // survives to be rejected and shown in the message below.
  ndat = static_cast<int32_t>(std::clamp(head[0], -2.0e9, 2.0e9));
  samp = static_cast<float>(head[1]);
  const int32_t type = static_cast<int32_t>(std::clamp(head[2], -2.0e9, 2.0e9));
  if (ndat < 1 || !(samp > 0.0f) || type != 2) {
    fio::Rec a, b, c;
    a.A("  Number of samples = ").I(ndat, 8);
    b.A("  Time step         = ").F(samp, 8, 2);
    c.A("  Format type       = ").I(type, 3);
    return fail({"*** ERROR. Illegal input", a.str(), b.str(), c.str()});
  }
  if (mode == 1) {
    fio::close(unit);
    return;
  }
  double last[2] = {0, 0};
  for (int32_t i = 0; i < ndat; ++i) {
    bool ok = true;
    double pair[2] = {};
    if (i == 0) {
      significant(ok);
      if (!ok) return;
    } else {
      // From the second pair on, each physical line must hold a pair; blank lines and comments are
      // no longer passed over.
      ++physical;
      if (fio::read_record(unit, line) != fio::kOk) ok = false;
      bool slash = false;
      if (ok && !fio::split_list(line, items, slash)) ok = false;
    }
    ok = ok && items.size() >= 2 && !items[0].null && !items[1].null &&
         fio::parse_list_real(items[0].value(), pair[0]) &&
         fio::parse_list_real(items[1].value(), pair[1]) && std::isfinite(pair[0]) &&
         std::isfinite(pair[1]);
    if (!ok) {
      fio::Rec r, q;
      r.A("*** ERROR. Not possible to decode line").I(physical, 8);
      // Shows the last good pair to help find the place in the file; both numbers are zero when
      // the first pair fails.
      q.F(static_cast<float>(last[0]), 15, 6).F(static_cast<float>(last[1]), 15, 6);
      return fail({r.str(), "Last numbers read", q.str()});
    }
    last[0] = pair[0];
    last[1] = pair[1];
    const float angle = static_cast<float>(pair[1]) * kRadiansPerDegree - beta;
    u[i] = static_cast<float>(pair[0]) * std::cos(angle);
    v[i] = static_cast<float>(pair[0]) * std::sin(angle);
  }
  fio::close(unit);
}

void SHIFT_IMPORTED_WAVE_PHASE(float g, float* spectrum, int32_t nt, float dt, float d, float h,
                               int32_t lpu) {
  const float dw = kTwoPi / (static_cast<float>(nt) * dt);
  // Bin 0 is the mean and has no wavelength. Bin nt/2 is real in the spectrum of a real series,
  // and a rotation would break that, so both are left alone.
  for (int32_t j = 1; j <= nt / 2 - 1; ++j) {
    const float k = WAVNUM(kPi, static_cast<float>(j) * dw, g, h, lpu);
    const float psi = k * d;
    const float c = std::cos(psi), s = std::sin(psi);
    float* z = spectrum + 2 * j;
    const float re = z[0], im = z[1];
    // Multiplies by c - i s, using the saved re and im because z is overwritten in place. With psi
    // = pi/2 the value (1, 0) becomes (0, -1).
    z[0] = re * c + im * s;
    z[1] = im * c - re * s;
  }
}

void IMPWAV(float g, float h, const float* dirpair, int32_t* irrec, int32_t& flag, float* series,
            int32_t nt, float dt, int32_t& nwasp1, int32_t& ifo1, float* frec, int32_t& count,
            int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const RunParameters* rp = given_parameters();
  const bool file_given = given(kRpWaveFileName);
  const int32_t lute = terminal();
  {
    Dialogue d;
    // A file name among the run parameters makes yes the default answer, whatever flag held on
    // entry.
    int32_t deflt = file_given ? 1 : flag, answer = 0, st = 0;
    YESNO(d.ifile, d.iresu, d.pair, "Should wave time series be read from file ?", deflt, answer,
          st);
    // flag stays 1 on the later error exits and returns to 0 only on "DROP", so callers must check
    // ierr before trusting it.
    flag = answer == 1 ? 1 : 0;
  }
  if (flag != 1) return;
  lines(1, 0, {"Name of wave-file"});
  lines(0, 1, {"If file name DROP is given, then reading", "   of series from file is skipped."});
  std::string name;
  int32_t ndat = 0;
  float samp = 0.0f;
  for (;;) {
    name = ask_file_name("wave.asc");
    // The question is still asked, but the given name replaces its answer. Asking again would
    // yield the same name, which is why a failure below then ends the import.
    if (file_given) name = rp->wave_file_name;
    // "DROP": nothing is read and the generated wind sea is used.
    if (is_drop(name)) {
      flag = 0;
      return;
    }
    READ_WAVE_SERIES_FILE(1, FCStr(name), static_cast<int32_t>(name.size()), nullptr, samp, ndat,
                          lpu, lute, ierr);
    if (ierr == 0) break;
    if (batch_switch() || file_given) {
      traced_error_exit(true, "IMPWAV", 1000, lpu, ierr);
      return;
    }
    fio::blank(lute);
    fio::put(lute, "*** ERROR *** File " + name + " not found");
    fio::blank(lute);
    // Cleared so that the failed attempt is not reported once a later name works.
    ierr = 0;
  }
  std::vector<float> xti;
  try {
    xti.assign(static_cast<std::size_t>(std::max(ndat, 1)), 0.0f);
  } catch (const std::bad_alloc&) {
    fio::put(lpu, "*** ERROR in creating dynamic array XTI");
    traced_error_exit(true, "IMPWAV", 1000, lpu, ierr);
    return;
  }
  // Kept because the second pass overwrites ndat with the number of usable samples.
  const int32_t announced = ndat;
  READ_WAVE_SERIES_FILE(2, FCStr(name), static_cast<int32_t>(name.size()), xti.data(), samp, ndat,
                        lpu, lute, ierr);
  if (ierr != 0 || !(samp > 0.0f) || ndat < 1) {
    traced_error_exit(true, "IMPWAV", 1000, lpu, ierr);
    return;
  }
  // A record that ends before the count on its first line is damaged, not short: its end would
  // become calm water in the run.
  if (ndat < announced) {
    fio::Rec r;
    r.A("*** ERROR, wave file ").A(name).A(" ends after").I(ndat, 8).A(" of its").I(announced, 8)
        .A(" samples");
    both(lpu, lute, r.str());
    traced_error_exit(true, "IMPWAV", 1000, lpu, ierr);
    return;
  }
  fio::put(lpu, "Wave have been read from file: " + name);

  lines(1, 0, {"Wave time series may be given in MODEL SCALE.",
               " Series will then be scaled to FULL SCALE."});
  lines(0, 1, {" TIME STEP      : DT => DT * sqrt(scale)", " Wave elevation :  H =>  H * scale"});
  const float scale =
      ask_real("Scale factor", "Scale factor", 0.5f, 1000.0f,
               given(kRpWaveScaleFactor) ? rp->wave_scale_factor : 1.0f);
  // Time scales with the square root: scale 50 and a file step of 0.1 s give about 0.707 s.
  const float step = std::sqrt(scale) * samp;
  {
    fio::Rec r;
    r.A("Time step read from time series file is").F(samp, 8, 4).A(" sec.");
    fio::put(lute, r);
    fio::put(lute, "The given time series will cover simulation");
    r.clear().A("  range ( 0. : ").E(static_cast<float>(ndat - 1) * step, 13, 5).A(" ) seconds");
    fio::put(lute, r);
  }
  // nt + 2 reals, since the half spectrum that later replaces the series has nt/2 + 1 complex
  // bins.
  std::fill(series, series + nt + 2, 0.0f);
  int32_t placed = 0;
  // Steps within a relative 0.0001 count as equal and are copied sample by sample: 0.50004 s
  // against 0.5 s is copied, 0.501 s is interpolated.
  if (std::fabs(step - dt) / dt > 0.0001f) {
    RESAMPLE_LINEAR(xti.data(), step, ndat, dt, nt, series, placed);
  } else {
    placed = std::min(ndat, nt);
    std::copy(xti.begin(), xti.begin() + placed, series);
  }
  count = placed;
  xti.clear();
  // The record must cover the whole series that the run is generated from.
  if (placed < nt) {
    fio::Rec r;
    r.A("*** ERROR, wave file ").A(name).A(" covers").I(placed, 8).A(" time steps of").F(dt, 8, 4)
        .A(" s, the run needs").I(nt, 8);
    both(lpu, lute, r.str());
    traced_error_exit(true, "IMPWAV", 1000, lpu, ierr);
    return;
  }
  int32_t st = 0;
  // Elevation takes the full scale factor, not its square root as the time step does.
  CONMUL(series, nt, scale, lpu, st);
  const int32_t nn[1] = {nt};
  // Works in place: from here on series holds (re, im) pairs, with bin q at positions 2q and 2q +
  // 1.
  FOUR2(series, nn, 1, -1, 0, lpu, st);
  if (traced_error_exit(st != 0, "IMPWAV", 2000, lpu, ierr)) return;

  lines(1, 0, {"The wave is transformed to ORIGO according to wave direction",
               "and coord. of the point where the wave is given."});
  lines(0, 0, {"Transf. dist. is in FULL scale.", "Deep water is NOT assumed : w*w = g*k*tanh(k*d)"});
  lines(0, 0, {"The wave read from file replaces the wave", "specified on the system input file."});
  lines(0, 1, {"The wave must be long-crested.", "Wave dir. is taken from the system input file."});
  float xy[2] = {given(kRpWaveReferencePointX) ? rp->wave_reference_point_x : 0.0f,
                 given(kRpWaveReferencePointY) ? rp->wave_reference_point_y : 0.0f};
  {
    Dialogue d;
    const float range[4] = {-10000.0f, 10000.0f, -10000.0f, 10000.0f};
    const FCStr desc[2] = {FCStr("X-coord. (wave)"), FCStr("Y-coord. (wave)")};
    int32_t s2 = 0, unused[2] = {0, 0};
    ASK_PARAMETERS(d.ifile, d.iresu, d.pair, "X and Y coord. where wave is given (full scale).", 2,
                   "RR", desc, range, xy, unused, nullptr, s2);
  }
  const float beta = dirpair[0];
  // Distance from the measuring point to the origin, positive along the wave direction. A point at
  // (100, 0) with beta 0 gives -100, because the origin lies 100 m upstream.
  const float dist = -(xy[0] * std::cos(beta) + xy[1] * std::sin(beta));
  {
    fio::Rec r;
    r.A("Wave direction ").F(beta * 360.0f / kTwoPi, 7, 2).A(" deg. results in a");
    fio::put(lute, r);
    r.clear().A("transformation distance of").F(dist, 7, 2).A(" m");
    fio::put(lute, r);
  }
  const float depth = ask_real("X and Y coord. where wave is given (full scale).",
                               "Water depth in FULL scale", 1.0f, 10000.0f,
                               given(kRpWaveReadWaterDepth) ? rp->wave_read_water_depth : h);
  SHIFT_IMPORTED_WAVE_PHASE(g, series, nt, dt, dist, depth, lpu);

  // High-pass cut: the lines below the cut-off frequency are dropped.
  const float dw = kTwoPi / (static_cast<float>(nt) * dt);
  // In this case the cut-off answer has no effect: every bin from 1 up to nt/2 - 1 is kept.
  const bool dummy = GET_TIRS_SWITCH(tirs::kResultSwitch) == 5;
  const char* title =
      dummy ? "Cut-off period for HP filter (DUMMY)" : "Cut-off period for HP filter of wave signal";
  const float tc = ask_real(title, title, 5.0f * dt, 0.5f * static_cast<float>(nt) * dt,
                            given(kRpWaveHpCutOfPeriod) ? rp->wave_hp_cut_of_period : 40.0f);
  // Equals nt * dt / tc, truncated. With nt = 4096, dt = 0.5 and tc = 40 the record lasts 2048 s
  // and 51.2 becomes bin 51.
  int32_t k = dummy ? 1 : static_cast<int32_t>(kTwoPi / (dw * tc));
  // Bin 0, the mean level, is never kept.
  if (k <= 0) k = 1;
  const int32_t half = nt / 2;
  k = std::min(k, half);
  ifo1 = k;
  // Stays at k if the loop below has no bins to visit.
  int32_t kp = k;
  float largest = -1.0f;
  for (int32_t q = 0; q <= half - k - 1; ++q) {
    float* from = series + 2 * (k + q);
    const float m = std::hypot(from[0], from[1]);
    // The strict comparison keeps the lowest bin when several share the largest amplitude.
    if (m > largest) {
      largest = m;
      kp = k + q;
    }
    // Bin k + q moves down to q. Going upwards is safe in place, since a target never lies above a
    // source still to be read.
    series[2 * q] = from[0];
    series[2 * q + 1] = from[1];
  }
  // Clears the k places vacated at the top, which would otherwise repeat bins already moved down.
  for (int32_t q = half - k; q <= half - 1; ++q) series[2 * q] = series[2 * q + 1] = 0.0f;
  // Keeps bins below five times the peak bin. With k = 51 and a peak at 170 in a half length of
  // 2048, top is 850 and nwasp1 is 799.
  const int32_t top = dummy ? half : std::min(5 * kp, half);
  nwasp1 = std::max(top - k, 0);
  frec[0] = dw;
  frec[1] = static_cast<float>(k) * dw;
  // The last kept bin, top - 1: 849 in that example.
  frec[2] = static_cast<float>(nwasp1 + k - 1) * dw;
  // The record is changed only here, after every step has succeeded, so "DROP" and the error exits
  // leave it as it was.
  FText<16> head{FCStr(name)};
  PACK_TEXT_WORDS(head, irrec, 16);
  irrec[5] = 0;
  irrec[6] = 0;
  irrec[8] = nwasp1;
  irrec[12] = 1;
}

void IMPWIN(FCStr body_name, int32_t ncomp, const float* rec, float* along, float* across,
            int32_t nt, float dt, int32_t& count, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const int32_t lute = terminal();
  lines(1, 0, {"Name of wind-file"});
  lines(0, 0, {"If file name DROP is given, then reading", "   of series from file is skipped."});
  lines(0, 1, {"Note that WIND DIRECTION at time series file is",
               "assumed to be RELATIVE to wind dir. at \"sys-file\""});
  std::string name;
  int32_t ndat = 0;
  float samp = 0.0f;
  const float beta = rec[0];
  for (;;) {
    name = ask_file_name("wind.asc");
    // "DROP": nothing read, no sample placed; the caller synthesises the wind instead.
    if (is_drop(name)) {
      count = 0;
      return;
    }
    if (ncomp == 1) {
      READ_WAVE_SERIES_FILE(1, FCStr(name), static_cast<int32_t>(name.size()), nullptr, samp,
                            ndat, lpu, lute, ierr);
    } else {
      READ_WIND_SERIES_FILE(1, FCStr(name), static_cast<int32_t>(name.size()), beta, nullptr,
                            nullptr, samp, ndat, lpu, lute, ierr);
    }
    if (ierr == 0) break;
    // No run parameter supplies a wind file name here, so only a batch run gives up at once.
    if (batch_switch()) {
      traced_error_exit(true, "IMPWIN", 1000, lpu, ierr);
      return;
    }
    fio::put(lute, "*** ERROR *** File " + name + " not found.");
    ierr = 0;
  }
  std::vector<float> xti;
  try {
    // Two components lie back to back: along-wind in the first ndat values, across-wind in the
    // next ndat.
    xti.assign(static_cast<std::size_t>(std::max(ndat, 1)) * (ncomp == 2 ? 2 : 1), 0.0f);
  } catch (const std::bad_alloc&) {
    fio::put(lpu, "*** ERROR in creating dynamic array XTI");
    traced_error_exit(true, "IMPWIN", 1000, lpu, ierr);
    return;
  }
  if (ncomp == 1) {
    READ_WAVE_SERIES_FILE(2, FCStr(name), static_cast<int32_t>(name.size()), xti.data(), samp,
                          ndat, lpu, lute, ierr);
  } else {
    READ_WIND_SERIES_FILE(2, FCStr(name), static_cast<int32_t>(name.size()), beta, xti.data(),
                          xti.data() + ndat, samp, ndat, lpu, lute, ierr);
  }
  if (ierr != 0 || !(samp > 0.0f) || ndat < 1) {
    traced_error_exit(true, "IMPWIN", 1000, lpu, ierr);
    return;
  }
  fio::put(lpu, "Wind series acting on body " + std::string(body_name.trimmed()) +
                    " have have been read from file: " + name);
  lines(1, 0, {"Wind time series may be given in MODEL SCALE.",
               "If for instance SCALE FACTOR 50 is specified"});
  lines(0, 1, {" both the TIME STEP and the VELOCITY read from the",
               " time series file, will be multiplied with sqrt(50)"});
  const float scale = ask_real("Scale factor", "Scale factor", 0.5f, 1000.0f, 1.0f);
  // One factor serves both time and velocity: at scale 50 it is about 7.07, so 3 m/s in the file
  // becomes about 21.2 m/s.
  const float s = std::sqrt(scale), step = s * samp;
  {
    fio::Rec r;
    r.A("Time step read from file is ").F(samp, 7, 4).A(" sec.");
    fio::put(lute, r);
    fio::put(lute, "The given time series will cover simulation");
    r.clear().A("  range ( 0. : ").E(static_cast<float>(ndat - 1) * step, 13, 5).A(" ) seconds");
    fio::put(lute, r);
  }
  int32_t placed = 0;
  for (int32_t c = 0; c < ncomp; ++c) {
    const float* x = xti.data() + static_cast<std::size_t>(c) * ndat;
    float* y = c == 0 ? along : across;
    // Steps beyond the end of a short record stay zero. Unlike the wave import this is no error,
    // and count tells the caller how far the record reaches.
    std::fill(y, y + nt, 0.0f);
    // Far tighter than the wave import's tolerance: below single-precision resolution, so in
    // effect only an exactly equal step is copied.
    if (std::fabs(step - dt) / dt <= 1.0e-8f) {
      placed = std::min(ndat, nt);
      std::copy(x, x + placed, y);
    } else {
      RESAMPLE_LINEAR(x, step, ndat, dt, nt, y, placed);
    }
    int32_t st = 0;
    CONMUL(y, nt, s, lpu, st);
  }
  // Both components have the same length and step, so the value left by the last pass holds for
  // each.
  count = placed;
}

}  // namespace vork
