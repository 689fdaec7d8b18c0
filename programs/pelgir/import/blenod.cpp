/*
 * Turns the printed output of BLENOD into dimensional tables in the body's axes and stores them
 * for one body. RBLND asks which kinds and sizes to take, then runs BLND2 twice over one reader
 * with the same request: first with null arrays to check the file, then with the newly defined
 * arrays to fill them. Inside BLND2 a Places object moves forward from keyword to keyword, so the
 * blocks must be sought in the order the file prints them. Mass, centre of gravity and restoring
 * values travel apart from the tables, in BlenodResult, to the confirmation questions that end the
 * import.
 */
#include "programs/pelgir/import/blenod.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/tirs.h"
#include "core/geometry.h"
#include "core/install.h"
#include "core/trace.h"
#include "frame/defaults.h"
#include "frame/file_admin.h"
#include "frame/module_codes.h"
#include "frame/print_file.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/parse.h"
#include "platform/fio/put.h"

namespace vork::pelgir {

namespace {

constexpr ImporterTexts kBlenod{"RBLND", "blenod.out", "The file contains results from BLENOD",
                                "Identifying text for hydrodynamic coefficients",
                                "!   BLENOD FILE IS CLOSED                                           ! "};
constexpr int32_t kSearchLines = 1000;  // lines one keyword search reads at most
constexpr float kHuge = 3.402823E+38f;
// The exchange is its own inverse, so the same table serves for file to body and body to file.
constexpr int32_t kDof[6] = {0, 2, 1, 3, 5, 4};  // body DOF i is the file's DOF kDof[i] + 1

using Status = fio::ListReader::Status;

// The message of a failure at a line of the file, on the print file and the terminal.
void line_message(const Session& s, int64_t line, const std::string& what) {
  s.both_blank(2);
  fio::Rec r;
  r.X(5).A("Error detected at line ").I(line, 5).A(" of the BLENOD output file");
  s.both(r.str());
  if (!what.empty()) s.both("     " + what);
}

// Gives -1 whatever the trace call leaves in ierr, so that callers can return the result directly.
int32_t trace_failure(const Session& s, int32_t label) {
  int32_t ierr = -1;
  TRACE_ERROR_RETURN("BLND2", label, s.lpu(), ierr);
  return -1;
}

// The reader of the pass: keyword searches and the failures that name the file's line.
class Places {
 public:
  // Only references to the reader and session are held, so both must outlive this object; BLND2
  // makes a new one for each pass.
  Places(fio::ListReader& in, const Session& s) : in_(in), s_(s) {}

  enum Found { kFound, kMissing, kEnded };

  // Reads forward to the line holding `keyword` in its 80 columns; `at` is where it stands.
  Found find(const char* keyword, std::size_t& at) {
    // Reading starts at the line after the current one, so a second keyword on a line already
    // found is not seen. Kinds that were not selected are passed over as ordinary text, and their
    // lines count towards the limit of the next search.
    for (int32_t n = 0; n < kSearchLines; ++n) {
      if (!in_.line(line_)) return in_.error() ? kMissing : kEnded;
      // The cut stays in line_, so a value read later from a keyword line must also lie within the
      // 80 columns. Lines read through skip() keep their full length.
      if (line_.size() > 80) line_.resize(80);
      at = line_.find(keyword);
      if (at != std::string::npos) return kFound;
    }
    return kMissing;
  }

  // A keyword that must be found; false with the failure.
  bool need(const char* keyword, int32_t label, std::size_t& at) {
    // The position in `at` counts from the start of the line and points to the keyword's first
    // character; callers add the offset to reach the value.
    const Found f = find(keyword, at);
    if (f == kFound) return true;
    if (f == kEnded || in_.error())
      return ended(label, std::string("The file ends before \"") + keyword + "\"");
    line_message(s_, in_.line_number(), std::string("\"") + keyword + "\" not found within " +
                                            std::to_string(kSearchLines) + " lines");
    return (trace_failure(s_, label), false);
  }

  // The last line read stays in line_, which is how next_line() hands its line to the caller; n =
  // 0 reads nothing and succeeds.
  bool skip(int32_t n, int32_t label) {
    for (int32_t k = 0; k < n; ++k)
      if (!in_.line(line_)) return in_.error() ? bad(label) : ended(label, "The file ends inside a block");
    return true;
  }

  bool next_line(int32_t label) { return skip(1, label); }

  // Six rows of six values, row i read from the i-th record on (a row may run on).
  bool rows(float* a, int32_t label) {
    for (int32_t i = 0; i < 6; ++i) {
      in_.begin();
      for (int32_t j = 0; j < 6; ++j) {
        double v = 0.0;
        const Status st = in_.real(v);
        if (st == fio::ListReader::kEnd) return ended(label, "The file ends inside a matrix");
        if (st < 0) return bad(label);
        // Stored column by column although the file gives rows: row 2, column 6 (i = 1, j = 5)
        // goes to a[31]. An item the reader passes without a value counts as 0, not as an error.
        a[6 * j + i] = st == fio::ListReader::kRead ? static_cast<float>(v) : 0.0f;
      }
    }
    return true;
  }

  bool ended(int32_t label, const std::string& what) {
    // The reader stands at the last line it could read, so the message names the line after it,
    // where more text was expected.
    line_message(s_, in_.line_number() + 1, what);
    return (trace_failure(s_, label), false);
  }
  bool bad(int32_t label) {
    line_message(s_, in_.line_number(), "A value cannot be read");
    return (trace_failure(s_, label), false);
  }

  // Overwritten by the next search or skip, so values must be taken from it before reading on.
  const std::string& line() const { return line_; }

 private:
  fio::ListReader& in_;
  const Session& s_;
  std::string line_;
};

// The first list-directed value of a piece of a line: its first item, which a repeat count
// "r*" may precede; a null, quoted or complex item, or none, is no value. Only that item is
// looked at, not the rest of the line.
bool first_value(std::string_view text, float& v) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::size_t e = i;
  while (e < text.size() && text[e] != ' ' && text[e] != '\t' && text[e] != ',' && text[e] != '/') ++e;
  std::string_view item = text.substr(i, e - i);
  // With "3*0.5" the count is dropped and 0.5 is read. "2*" leaves an empty item, which the next
  // test refuses, and a "*" without digits before it is left for the number parser.
  if (const std::size_t star = item.find('*'); star != std::string_view::npos && star > 0 &&
      item.substr(0, star).find_first_not_of("0123456789") == std::string_view::npos)
    item.remove_prefix(star + 1);
  if (item.empty() || item[0] == '\'' || item[0] == '"' || item[0] == '(') return false;
  double d = 0.0;
  if (!fio::parse_list_real(item, d)) return false;
  v = static_cast<float>(d);
  return true;
}

bool value_after(const std::string& line, std::size_t from, float& v) {
  // The length test comes first because substr throws when it starts past the end; starting
  // exactly at the end gives an empty piece and so no value.
  return from <= line.size() && first_value(std::string_view(line).substr(from), v);
}

// An amplitude-and-phase line: the amplitude after the first "=", the phase from the 10th
// character counted from the "P" of "PHASE".
bool amplitude_phase(const std::string& line, float& amplitude, float& phase) {
  const std::size_t eq = line.find('=');
  const std::size_t p = line.find("PHASE");
  return eq != std::string::npos && p != std::string::npos && value_after(line, eq + 1, amplitude) &&
         value_after(line, p + 9, phase);
}

// Takes a DOF index from 0, so 3 to 5 are the rotations; the scale functions in BLND2 count from 1
// and test for 4 instead.
float dof_length(int32_t i, float length) { return i >= 3 ? length : 1.0f; }

// A file matrix into the body's axes.
void to_body_axes(float* a) {
  float b[36], work[36];
  SWAP_DOF_PAIRS(6, 6, a, b, work);
  // The signs are flipped after the exchange because FLIP_DOF_SIGNS counts in body DOFs; flipping
  // first would change other elements.
  FLIP_DOF_SIGNS(b);
  std::copy(b, b + 36, a);
}

// Six amplitude-and-phase lines into body order, stored as complex values of DOF block m at
// table's word for (k, d); scale(m) gives the modulus factor, moments take pi less the phase.
template <class Scale>
bool transfer_lines(Places& p, int32_t label, float* table, int32_t nfreq, int32_t ndir, int32_t k,
                    int32_t d, Scale scale) {
  float amp[6], phase[6];
  for (int32_t m = 0; m < 6; ++m) {
    if (!p.next_line(label)) return false;
    if (!amplitude_phase(p.line(), amp[m], phase[m])) return p.bad(label);
  }
  // The test stands after the six lines are read, so a checking pass refuses unreadable lines just
  // as a storing pass does.
  if (!table) return true;
  float work[36], a[6], ph[6];
  SWAP_DOF_PAIRS(1, 6, amp, a, work);
  SWAP_DOF_PAIRS(1, 6, phase, ph, work);
  for (int32_t m = 1; m <= 6; ++m) {
    const float modulus = scale(m) * a[m - 1];
    // The phase goes to cos and sin unconverted, so it is taken as radians. For a moment with
    // phase -4 the angle is pi + 4 = 7.142, brought back to 0.858 by the next line.
    float angle = m <= 3 ? -ph[m - 1] : kPi - ph[m - 1];
    if (angle >= kTwoPi) angle -= kTwoPi;
    // Word number, from 1, of the real part; the imaginary part follows it. Direction runs
    // fastest, then frequency, then DOF. With ndir = 3 and nfreq = 14, DOF 1 starts at word 18 and
    // DOF 2 at word 102; the last pair is words 520 and 521, which is the size RBLND defines.
    const int32_t at = ndir + nfreq + (m - 1) * 2 * ndir * nfreq + 2 * ndir * (k - 1) + 2 * d - 1;
    table[at - 1] = modulus * std::cos(angle);
    table[at] = modulus * std::sin(angle);
  }
  return true;
}

// Frequencies come first and directions after them: with nfreq = 14 the second direction is word
// 16. The same words are written again on every call for that k or d, with the value just read.
void header(float* table, int32_t nfreq, int32_t k, int32_t d, float omega, float theta) {
  if (!table) return;
  table[k - 1] = omega;
  table[nfreq + d - 1] = theta;
}

}  // namespace

void SWAP_DOF_PAIRS(int32_t n, int32_t count, const float* a, float* b, float* work) {
  if (n == 1) {
    std::copy(a, a + count, work);
    for (int32_t i = 0; i < count; ++i) b[i] = work[kDof[i]];
    return;
  }
  // The copy into work is what lets b be the same array as a. For n = 6 the body element (2,6) is
  // taken from the file element (3,5), that is b[31] from work[26].
  std::copy(a, a + n * count, work);
  for (int32_t j = 0; j < count; ++j)
    for (int32_t i = 0; i < n; ++i) b[n * j + i] = work[n * kDof[j] + kDof[i]];
}

// An element with both indices in the pair, such as (2,5) or (2,2), would change sign twice and so
// keeps it. Calling this twice restores the matrix.
void FLIP_DOF_SIGNS(float* m) {
  const auto odd = [](int32_t i) { return i == 1 || i == 4; };  // body DOFs 2 and 5
  for (int32_t j = 0; j < 6; ++j)
    for (int32_t i = 0; i < 6; ++i)
      if (odd(i) != odd(j)) m[6 * j + i] = -m[6 * j + i];
}

int32_t BLND2(fio::ListReader& in, const BlenodRequest& r, int32_t* kamda, float* ramda,
              float* rwftrf, float* rmotrf, float* rwadrf, BlenodResult& out, const Session& s) {
  // Makes each pass independent of the last one: the reader returns to the start and the result is
  // cleared before anything is read.
  in.rewind();
  out = BlenodResult{};
  Places p(in, s);
  const float rho = r.rho, g = r.g, len = r.length;
  const int32_t nfreq = r.nfreq, ndir = r.ndir;
  std::size_t at = 0;
  float a[36], b[36];
  const auto e = [](const float* m, int32_t i, int32_t j) { return m[6 * (j - 1) + (i - 1)]; };

  // The mass matrix, dimensional in kg: to t.
  if (!p.need("MASS MATRIX", 1100, at) || !p.rows(a, 1100)) return -1;
  for (float& v : a) v /= 1000.0f;
  to_body_axes(a);
  // The three translational masses are averaged into one, and each product of inertia is the mean
  // of its two mirrored elements, so small differences in the printed matrix even out.
  const float values[7] = {(e(a, 1, 1) + e(a, 2, 2) + e(a, 3, 3)) / 3.0f, e(a, 4, 4),
                           (e(a, 4, 5) + e(a, 5, 4)) / 2.0f,           e(a, 5, 5),
                           (e(a, 4, 6) + e(a, 6, 4)) / 2.0f,           (e(a, 5, 6) + e(a, 6, 5)) / 2.0f,
                           e(a, 6, 6)};
  std::copy(values, values + 7, out.mass);
  // A zero mass leaves the centre of gravity at the zeros set above instead of dividing by it. The
  // elements follow the rigid-body form M(2,6) = M x, M(1,6) = -M y, M(1,5) = M z.
  if (e(a, 1, 1) != 0.0f) {
    // (+ 0: a zero entry turned by the axis change offers 0, not -0.)
    out.cog[0] = e(a, 2, 6) / e(a, 1, 1) + 0.0f;
    out.cog[1] = -e(a, 1, 6) / e(a, 1, 1) + 0.0f;
    out.cog[2] = e(a, 1, 5) / e(a, 1, 1) + 0.0f;
  }

  // The restoring coefficients.
  if (!p.need("BUOYANCY RESTORATION COEF", 119, at) || !p.rows(a, 119)) return -1;
  to_body_axes(a);
  // One length factor for each rotational index: C33 is scaled by rho g L**2, C34 by rho g L**3
  // and C44 by rho g L**4.
  for (int32_t j = 0; j < 6; ++j)
    for (int32_t i = 0; i < 6; ++i)
      a[6 * j + i] *= rho * g * len * len * dof_length(i, len) * dof_length(j, len);
  const int32_t cij[8][2] = {{3, 3}, {3, 4}, {3, 5}, {4, 4}, {4, 5}, {4, 6}, {5, 5}, {5, 6}};
  for (int32_t c = 0; c < 8; ++c) out.restoring[c] = e(a, cij[c][0], cij[c][1]);

  const auto excitation_scale = [&](int32_t m) { return rho * g * len * len * (m >= 4 ? len : 1.0f); };
  const auto motion_scale = [&](int32_t m) { return m >= 4 ? 1.0f / len : 1.0f; };
  // Lives outside the frequency loop because the first frequency decides which elements are stored
  // for all the others.
  bool marked[36] = {};
  for (int32_t k = 1; k <= nfreq; ++k) {
    float f = 0.0f;
    if (!p.need("FREQUENCY =", 1020, at)) return -1;
    if (!value_after(p.line(), at + 11, f)) return (p.bad(1020), -1);
    const float omega = kTwoPi * f;
    for (int32_t d = 1; d <= ndir; ++d) {
      float angle = 0.0f;
      if (!p.need("INCIDENCE ANGLE =", 1110, at)) return -1;
      if (!value_after(p.line(), at + 18, angle)) return (p.bad(1110), -1);
      // The file's angle is in degrees; the tables hold radians.
      const float theta = angle * kPi / 180.0f;
      if (r.selected[kWaveKind]) {
        header(rwftrf, nfreq, k, d, omega, theta);
        if (!p.need("EXCITATION LOAD COEFFICIENTS:", 1290, at) || !p.skip(2, 1290) ||
            !transfer_lines(p, 1290, rwftrf, nfreq, ndir, k, d, excitation_scale))
          return -1;
      }
      // Added mass and damping do not depend on the wave direction, so they are sought once per
      // frequency, after the excitation block of the first direction and before its motion block.
      if (r.selected[kAmdaKind] && d == 1) {
        if (ramda) ramda[k - 1] = omega;
        if (!p.need("ADDED MASS COEF. MATRIX", 1350, at) || !p.rows(a, 1350) ||
            !p.need("DAMPING COEF. MATRIX", 1350, at) || !p.rows(b, 1350))
          return -1;
        to_body_axes(a);
        to_body_axes(b);
        for (int32_t j = 0; j < 6; ++j)
          for (int32_t i = 0; i < 6; ++i) {
            const float scale = rho * len * len * len * dof_length(i, len) * dof_length(j, len);
            a[6 * j + i] *= scale;
            b[6 * j + i] *= scale * omega;
            // Chosen from the added mass at the first frequency alone. An element that is zero
            // there is left out at later frequencies too, and its damping with it, which keeps the
            // pair numbers the same throughout.
            if (k == 1) marked[6 * j + i] = std::fabs(a[6 * j + i]) > 0.0f;
          }
        int32_t pair = 0;
        for (int32_t i = 1; i <= 6; ++i)
          for (int32_t j = 1; j <= 6; ++j) {
            const int32_t el = 6 * (j - 1) + (i - 1);
            if (!marked[el]) continue;
            // Counted in the checking pass as well, so too small a number of elements is refused
            // before the body's arrays are replaced.
            if (++pair > r.npair) {
              s.both_blank(1);
              s.both("     More than " + std::to_string(r.npair) +
                     " added-mass elements are not zero at the first frequency");
              return trace_failure(s, 1400);
            }
            // Word where the pair's added masses start; its damping values follow nfreq words
            // later. With nfreq = 14, pair 1 has added mass from word 15 and damping from word 29,
            // and pair 2 starts at word 43. Words 1 to 14 hold the frequencies.
            const int32_t off = nfreq * (2 * pair - 1) + 1;
            if (kamda) kamda[3 * pair - 3] = i, kamda[3 * pair - 2] = j, kamda[3 * pair - 1] = off;
            if (ramda) {
              ramda[off + k - 2] = a[el];
              ramda[off + nfreq + k - 2] = b[el];
            }
          }
        if (k == 1) out.pairs = pair;
      }
      if (r.selected[kMotionKind]) {
        header(rmotrf, nfreq, k, d, omega, theta);
        if (!p.need("DYNAMIC RESPONSE TO WAVES", 1590, at) || !p.skip(1, 1590) ||
            !transfer_lines(p, 1590, rmotrf, nfreq, ndir, k, d, motion_scale))
          return -1;
      }
      if (r.selected[kDriftKind]) {
        header(rwadrf, nfreq, k, d, omega, theta);
        // A direction without drift values is no error; a cut file shows at the next search.
        if (p.find("RADIATION POTENTIALS:", at) != Places::kFound) continue;
        static const char* const kNames[3] = {"FXSS=", "FZSS=", "MYSS="};
        // The third value is a moment and takes one more length than the two forces.
        const float scale[3] = {rho * g * len, rho * g * len, rho * g * len * len};
        if (!p.skip(1, 1700)) return -1;
        for (int32_t c = 0; c < 3; ++c) {
          float v = 0.0f;
          if (!p.next_line(1700)) return -1;
          const std::size_t n = p.line().find(kNames[c]);
          if (n == std::string::npos || !value_after(p.line(), n + 5, v)) return (p.bad(1700), -1);
          // Real values, one block per component. With ndir = 3 and nfreq = 14 the blocks start at
          // words 18, 60 and 102, the same starts RBLND records as pointers.
          const int32_t word = ndir + nfreq + c * ndir * nfreq + (k - 1) * ndir + d;
          if (rwadrf) rwadrf[word - 1] = scale[c] * v;
        }
      }
    }
  }
  return 0;
}

namespace {

bool fail(const Session& s, int32_t label, int32_t& ierr) {
  return import_fail(s, kBlenod.routine, label, ierr);
}

// Both variables are handed over, but `integer` selects which one is asked for; callers pass a
// dummy for the other. Only a negative code counts as failure, and any other is reset to 0.
bool ask_number(Session& s, const char* prompt, bool integer, float& real, int32_t& whole,
                int32_t& ierr) {
  const FCStr descriptions[1] = {FCStr(std::string_view(prompt))};
  const float ranges[2] = {0.0f, kHuge};
  char unused[8];
  std::fill(unused, unused + 8, ' ');
  const FStr tvals[1] = {FStr(unused, 8)};
  ierr = 0;
  ASK_PARAMETERS(s.ifile(), s.iresu(), s.pair, " ", 1, integer ? "I" : "R", descriptions, ranges,
                 &real, &whole, tvals, ierr);
  if (ierr < 0) return false;
  ierr = 0;
  return true;
}

}  // namespace

void RBLND(Session& s, int32_t& ierr) {
  const TestPrintScope trace("RBLND", s.level("RBLND"), s.lpu());
  const int32_t lpu = s.lpu();
  const int32_t unit = GET_INSTALL_PARAM(kAsciiUnitParam);
  ImportWork work;

  FText<40> name{FCStr(std::string_view(kBlenod.default_name))};
  if (!import_open(s, name, kAsciiFile, kBlenod.routine, ierr)) return;
  // Leaves the import up to the end of the checking pass, while the body's arrays are still as
  // they were: closes the file, then traces the failure.
  const auto refuse = [&](int32_t label) {
    fio::close(unit);
    fail(s, label, ierr);
  };

  import_file_heading(s, kBlenod.heading);

  // The kinds to take, always all four asked.
  BlenodRequest req;
  // Indexed by ResultKind, so the texts must stay in the order of that enumeration; the loop below
  // sets the order of asking.
  static const char* const kQuestions[kResultKinds] = {
      "READ ADDED MASS AND DAMPING ?", "READ EXCITATION FORCES ?", "READ RAO'S ?",
      "READ DRIFT FORCES ?"};
  for (const ResultKind k : {kWaveKind, kAmdaKind, kMotionKind, kDriftKind}) {
    int32_t deflt = 1, answer = 1;
    YESNO(s.ifile(), s.iresu(), s.pair, FCStr(std::string_view(kQuestions[k])), deflt, answer, ierr);
    if (ierr < 0) return refuse(1050);
    req.selected[k] = answer == 1;
  }
  float length = 50.0f, unused = 0.0f;
  int32_t ndir = 3, nfreq = 14, npair = 18, none = 0;
  if (!ask_number(s, "NUMBER OF WAVE DIRECTIONS", true, unused, ndir, ierr) ||
      !ask_number(s, "NUMBER OF WAVE FREQUENCIES", true, unused, nfreq, ierr) ||
      !ask_number(s, "DIMENSIONING LENGTH", false, length, none, ierr) ||
      !ask_number(s, "NUMBER OF ELEMENTS IN ADDED MASS MATRICES", true, unused, npair, ierr))
    return refuse(1060);
  const bool tables = req.selected[kWaveKind] || req.selected[kAmdaKind] ||
                      req.selected[kMotionKind] || req.selected[kDriftKind];
  // Without any table selected, zero directions or frequencies are accepted, since the mass and
  // restoring blocks need neither. The length is required in every case because it scales the
  // restoring coefficients; written as a negation, the test also refuses a NaN.
  if ((tables && (ndir < 1 || nfreq < 1)) || (req.selected[kAmdaKind] && npair < 1) ||
      !(length > 0.0f)) {
    s.both_blank(1);
    s.both(" *** The numbers of directions, frequencies and added-mass elements and the "
           "dimensioning length must be above 0");
    return refuse(1060);
  }
  req.ndir = ndir, req.nfreq = nfreq, req.npair = npair, req.length = length;
  req.rho = s.rconst()[1];
  req.g = s.rconst()[0];
  NEW_PAGE_CHECK(2);
  s.both_blank(1);
  s.both(std::string("***** END DUMP OF FILE HEADING ****") + std::string(35, '*'));

  // The file is read once without storing, so that a file that is not BLENOD output, or is
  // cut short, is refused before the body changes.
  fio::ListReader in(unit);
  BlenodResult result;
  if (BLND2(in, req, nullptr, nullptr, nullptr, nullptr, nullptr, result, s) < 0)
    return refuse(1300);

  // Both sizes start with the frequencies and directions. Six DOFs of complex values add 12 ndir
  // nfreq words: 521 for 3 directions and 14 frequencies.
  const int32_t transfer = ndir + nfreq + 12 * ndir * nfreq;
  const int32_t drift = ndir + nfreq + nfreq * (3 * ndir + 1);
  // One row per kind: its array codes, their sizes in words and the trace labels. A second code of
  // 0 means the kind has a single array.
  struct Replace {
    ResultKind kind;
    int32_t first, second;
    int32_t size1, size2;
    int32_t delete_label, define_label;
  } const replace[] = {
      {kAmdaKind, kKamda, kRamda, 3 * npair + 2, nfreq * (2 * npair + 1), 1110, 1210},
      {kWaveKind, kRwftrf, 0, transfer, 0, 1130, 1230},
      {kMotionKind, kRmotrf, 0, transfer, 0, 1140, 1240},
      {kDriftKind, kRwadrf, 0, drift, 0, 1140, 1250},
  };
  // Runs only after the checking pass has succeeded, and removes the old data of every selected
  // kind before the first new array is defined.
  for (const Replace& r : replace) {
    if (req.selected[r.kind] && !import_remove_kind(s, r.kind, "RBLND", r.delete_label, ierr)) return;
  }
  for (const Replace& r : replace) {
    if (!req.selected[r.kind]) continue;
    if (!s.define(r.first, r.size1, "RBLND", r.define_label, ierr)) return;
    if (r.second && !s.define(r.second, r.size2, "RBLND", r.define_label + 10, ierr)) return;
  }
  // Gives null for a kind not selected, whose array was not defined above; BLND2 does not look for
  // that kind in the file.
  const auto reals_or_null = [&](ResultKind k, int32_t n) { return req.selected[k] ? s.reals(n) : nullptr; };
  if (BLND2(in, req, req.selected[kAmdaKind] ? s.ints(kKamda) : nullptr,
            reals_or_null(kAmdaKind, kRamda), reals_or_null(kWaveKind, kRwftrf),
            reals_or_null(kMotionKind, kRmotrf), reals_or_null(kDriftKind, kRwadrf), result, s) < 0)
    return (void)fail(s, 1300, ierr);
  if (req.selected[kWaveKind] && s.level("BLND2") >= 3) {
    int32_t unchanged = 0;
    DUMP_REAL_ARRAY("F1TR", s.reals(kRwftrf), transfer, lpu, unchanged);
  }

  if (!import_ask_text(s, kBlenod.text_prompt, kBlenod.routine, "", work.text1, work.text2,
                       ierr))
    return;

  for (int32_t k = 0; k < kResultKinds; ++k) {
    if (!req.selected[k]) continue;
    const ResultKind kind = static_cast<ResultKind>(k);
    if (kind == kAmdaKind) {
      // The pairs the file filled, not the number asked: the others hold no data.
      s.kbody(kAmdaFreqs) = nfreq, s.kbody(kAmdaPairs) = result.pairs;
      s.kbody(kAmdaIndexStart) = 1, s.kbody(kAmdaStart) = 1;
      s.kstat(kAmdaStatus) = 1;
    } else if (kind == kDriftKind) {
      s.kbody(kDriftForceDirs) = ndir, s.kbody(kDriftForceFreqs) = nfreq;
      s.kbody(kDriftForceStart) = 1;
      // Pointers 0, 1 and 5 belong to surge, sway and yaw, matching the flags in `held`. The
      // file's FZSS and MYSS are DOFs 3 and 5 in its axes, which are the body's 2 and 6.
      s.kbody(kDriftForcePointers) = ndir + nfreq + 1;
      s.kbody(kDriftForcePointers + 1) = ndir + nfreq + ndir * nfreq + 1;
      s.kbody(kDriftForcePointers + 5) = ndir + nfreq + 2 * ndir * nfreq + 1;
      s.kbody(kDriftForceSymmetry) = 0;
      s.kstat(kDriftForceStatus) = 3;
      const int32_t held[6] = {1, 1, 0, 0, 0, 1};
      for (int32_t m = 0; m < 6; ++m) s.kstat(kDriftForceStatus + 1 + m) = held[m];
    } else {
      // The fifth argument is the distance in words between two DOF blocks, and must agree with
      // the word formula in transfer_lines.
      import_record_table(s, kind, ndir, nfreq, 2 * ndir * nfreq, 0);
    }
    import_kind_selected(s, kind, work);
  }

  fio::close(unit);
  import_closed_box(s, kBlenod.closed_box, 1, 0);

  CoefficientConfirm c;
  // Sets the choices particular to this importer, before the values read from the file are copied
  // in. The restoring values can be copied straight across because BLND2 picks them in the order
  // the confirmation expects.
  blenod_confirm(c);
  c.routine = kBlenod.routine;
  std::copy(result.mass, result.mass + 7, c.mass);
  std::copy(result.cog, result.cog + 3, c.cog);
  std::copy(work.position, work.position + 6, c.position);
  std::copy(result.restoring, result.restoring + 8, c.restoring);
  c.text1 = work.text1, c.text2 = work.text2;
  if (!confirm_coefficient_body_data(s, c, ierr)) return;
  ierr = 0;
}

}  // namespace vork::pelgir
