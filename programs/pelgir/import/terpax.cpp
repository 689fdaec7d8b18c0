/*
 * Imports one body's diffraction results from a TERPAX text file in two passes over the same
 * reader. TRPX1 checks the heading, takes the sizes, notes which result kinds are present and
 * marks the added-mass elements worth keeping, without changing the body. RETRPX then asks which
 * kinds to take, replaces their arrays with sizes computed from the scan and has TRPX2 rewind the
 * file and fill them. The marks and the frequency order travel between the passes in TerpaxScan,
 * so sizes and contents agree. Last come the status words, the closing of the file and the
 * confirmation of mass, centre of gravity and stiffness.
 */
#include "programs/pelgir/import/terpax.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dialogue/tirs.h"
#include "core/install.h"
#include "core/trace.h"
#include "frame/defaults.h"
#include "frame/file_admin.h"
#include "frame/module_codes.h"
#include "frame/print_file.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/pelgir/import/importer_frame.h"

namespace vork::pelgir {

namespace {

constexpr ImporterTexts kTerpax{"RETRPX", "terpax_to_vork.dat",
                                "The file contains results from TERPAX",
                                "Identifying text for diffraction analysis",
                                "!   TERPAX FILE IS CLOSED                                            !"};
// TRPX2 applies this to added mass, damping, excitation and drift forces; motion transfer
// functions are stored unscaled.
constexpr float kFac = 0.001f;
// Lines read without a section acted on after which a pass stops looking, as at end of file.
constexpr int32_t kMaxSkippedLines = 10000;

// The values run parallel to kKeywords, offset by one: entry k there is section k + 1. A new
// section needs a change in both and in the loop bound of section_of.
enum Section : int32_t {
  kNoSection = 0, kAddedMass, kAddedDamping, kWaveExcitation, kMotionTransfer, kMeanDrift,
  kMassMatrix, kStiffnessMatrix,
};
constexpr const char* kKeywords[] = {"ADDED MASS",  "ADDED DAMPING", "WAVE EXCITATION",
                                     "MOTION TRANSF", "MEAN DRIFT", "MASS MATRIX",
                                     "STIFFNESS MATRIX"};

// A keyword anywhere in columns 1 to 80 makes the line a section heading; if a line holds two, the
// earlier entry of kKeywords wins.
Section section_of(const std::string& line) {
  const std::string head = line.substr(0, 80);
  for (int32_t k = 0; k < 7; ++k)
    if (head.find(kKeywords[k]) != std::string::npos) return static_cast<Section>(k + 1);
  return kNoSection;
}

// Both units, the terminal only when not in batch.
void both(const Session& s, const std::string& line) { s.both(line); }

// The failure of a pass at the reader's line.
int32_t read_failure(const Session& s, const fio::ListReader& in, fio::ListReader::Status st) {
  // At the end of the file the line reported is the one that was wanted, one past the last line
  // read.
  const int64_t line = st == fio::ListReader::kEnd ? in.line_number() + 1 : in.line_number();
  import_line_message(s, "TERPAX", line, nullptr,
                      st == fio::ListReader::kEnd ? "The file ends inside a data block" : "");
  return -1;
}

// The integer in columns 33 to 40 of a heading line.
bool heading_count(const std::string& line, int32_t& v) {
  // A line too short for the field counts as blank: it gives 0 and succeeds, and read_heading
  // refuses the 0 where a count is needed.
  std::string field = line.size() > 32 ? line.substr(32, 8) : std::string();
  const auto b = field.find_first_not_of(' ');
  if (b == std::string::npos) {
    v = 0;
    return true;
  }
  field = field.substr(b, field.find_last_not_of(' ') - b + 1);
  return fio::parse_int(field, v);
}

bool is_terpax_title(const std::string& line) {
  const std::string head = line.substr(0, 80);
  return head.find("VORK") != std::string::npos && head.find("Terpax") != std::string::npos;
}

// n reals of one read statement.
fio::ListReader::Status read_reals(fio::ListReader& in, double* v, int32_t n) {
  // Each call begins a new read statement, so values left over on the previous statement's last
  // line are not picked up.
  in.begin();
  for (int32_t k = 0; k < n; ++k) {
    const auto st = in.real(v[k]);
    if (st < 0) return st;
  }
  return fio::ListReader::kRead;
}

fio::ListReader::Status read_complex(fio::ListReader& in, double* re, double* im, int32_t n) {
  in.begin();
  for (int32_t k = 0; k < n; ++k) {
    const auto st = in.complex(re[k], im[k]);
    if (st < 0) return st;
  }
  return fio::ListReader::kRead;
}

// One frequency block of added mass or damping: its text line, the frequency (first value of
// its record) and the 36 values of the matrix.
fio::ListReader::Status read_matrix_block(fio::ListReader& in, double& w, double* v) {
  std::string line;
  if (!in.line(line)) return fio::ListReader::kEnd;
  in.begin();
  // Only the frequency is taken from its record; read_reals begins anew for the matrix.
  const auto st = in.real(w);
  return st < 0 ? st : read_reals(in, v, 36);
}

// The heading lines 1 to 5; false with the message when the file is not one of ours.
int32_t read_heading(fio::ListReader& in, const Session& s, bool echo, std::string* title,
                     int32_t& ndir, int32_t& nfreq) {
  std::string line;
  if (!in.line(line)) {
    import_line_message(s, "TERPAX", 1, nullptr, "");
    both(s, in.error() ? " *** The TERPAX file cannot be read" : " *** The TERPAX file is empty");
    return -1;
  }
  if (echo) both(s, line);
  if (!is_terpax_title(line)) {
    import_line_message(s, "TERPAX", 1, nullptr, "");
    both(s, " *** Line 1 of the file holds neither \"VORK\" nor \"Terpax\": not a TERPAX file");
    return -1;
  }
  int32_t counts[3] = {0, 0, 0};
  for (int32_t k = 2; k <= 5; ++k) {
    if (!in.line(line)) return read_failure(s, in, fio::ListReader::kEnd);
    if (echo) both(s, line);
    if (k == 2) {
      if (title) *title = line.substr(0, 120);
      continue;
    }
    if (!heading_count(line, counts[k - 3])) return read_failure(s, in, fio::ListReader::kBad);
  }
  ndir = counts[1];
  nfreq = counts[2];
  // The loops and array sizes are built on these two numbers, so a 0, also one from a blank field,
  // stops the import here.
  if (ndir < 1 || nfreq < 1) {
    import_line_message(s, "TERPAX", in.line_number(), nullptr, "");
    both(s, " *** The numbers of wave directions and frequencies of the TERPAX file must be 1 or more");
    return -1;
  }
  return 0;
}

}  // namespace

// Marks with 1 the elements larger than one per cent of a reference scale and returns how many
// there are. The matrix and the marks are stored by columns, and (i, j) and (j, i) are judged
// separately, so one of them may be marked without the other.
int32_t mark_added_mass(const float* a, int32_t* marked) {
  const auto at = [a](int32_t i, int32_t j) { return a[6 * (j - 1) + (i - 1)]; };
  const float a11 = std::fabs(at(1, 1)), a44 = std::fabs(at(4, 4));
  int32_t npair = 0;
  for (int32_t i = 1; i <= 6; ++i)
    for (int32_t j = 1; j <= 6; ++j) {
      // The reference of a coupling term is the geometric mean of the two diagonal scales.
      const float p = (i <= 3 && j <= 3) ? a11 : (i >= 4 && j >= 4) ? a44 : std::sqrt(a11 * a44);
      // With a11 = 10000 and a44 = 1000000 the limits are 100 for translations, 10000 for
      // rotations and 1000 for couplings. The comparison is strict, so a zero matrix marks
      // nothing.
      const bool take = std::fabs(at(i, j)) > p / 100.0f;
      marked[6 * (j - 1) + (i - 1)] = take ? 1 : 0;
      npair += take ? 1 : 0;
    }
  return npair;
}

// Reads the data of each section it recognises, in whatever order they come, so that the reader
// stands behind the block when the search for headings goes on. A block that is cut short or
// unreadable fails the whole scan.
int32_t TRPX1(fio::ListReader& in, TerpaxScan& scan, const Session& s) {
  scan = TerpaxScan{};
  if (read_heading(in, s, true, &scan.title, scan.ndir, scan.nfreq) < 0) return -1;
  bool mass_section = false, damping_section = false;
  double w1 = 0.0;  // the first added-mass frequency
  std::string line;
  double v[36], re[6], im[6];
  int32_t skipped = 0;
  while (skipped < kMaxSkippedLines && in.line(line)) {
    const Section sec = section_of(line);
    if (sec == kNoSection) {
      ++skipped;
      continue;
    }
    skipped = 0;
    both(s, line);
    fio::ListReader::Status st = fio::ListReader::kRead;
    switch (sec) {
      case kAddedMass:
      case kAddedDamping:
        for (int32_t k = 1; k <= scan.nfreq && st >= 0; ++k) {
          double w = 0.0;
          st = read_matrix_block(in, w, v);
          if (st < 0) break;
          // Damping blocks are read only to check them and to move past them; the marks come from
          // added mass alone.
          if (sec != kAddedMass) continue;
          if (k == 1) {
            float a[36];
            for (int32_t e = 0; e < 36; ++e) a[e] = static_cast<float>(v[e]);
            // The first frequency decides for all: an element marked here is stored at each
            // frequency, one not marked at none.
            scan.npair = mark_added_mass(a, scan.marked);
            w1 = w;
          } else if (k == 2) {
            // The first two frequencies settle the order; with a single one descending stays
            // false.
            scan.descending = w < w1;
          }
        }
        (sec == kAddedMass ? mass_section : damping_section) = true;
        break;
      case kWaveExcitation:
      case kMotionTransfer:
      case kMeanDrift:
        // There is one block for each pair of frequency and direction: a text line, a record with
        // two values and then the six degrees of freedom.
        for (int32_t k = 1; k <= scan.nfreq * scan.ndir && st >= 0; ++k) {
          if (!in.line(line)) return read_failure(s, in, fio::ListReader::kEnd);
          st = read_reals(in, v, 2);
          if (st >= 0) st = sec == kMeanDrift ? read_reals(in, v, 6) : read_complex(in, re, im, 6);
        }
        (sec == kWaveExcitation ? scan.wave : sec == kMotionTransfer ? scan.motion : scan.drift) =
            true;
        break;
      case kMassMatrix: {
        st = read_reals(in, v, 36);
        if (st < 0) break;
        const auto m = [&](int32_t i, int32_t j) { return static_cast<float>(v[6 * (j - 1) + (i - 1)]); };
        const float mass = (m(1, 1) + m(2, 2) + m(3, 3)) / 3.0f;
        const float values[7] = {mass, m(4, 4), m(5, 4), m(5, 5), m(6, 4), m(6, 5), m(6, 6)};
        std::copy(values, values + 7, scan.mass);
        // In a rigid body's mass matrix the elements (6,2), (4,3) and (5,1) are the mass times x,
        // y and z of the centre of gravity, so 500 with a mass of 1000 gives 0.5. With zero mass
        // the division is left out and cog keeps its initial values.
        if (mass != 0.0f) {
          scan.cog[0] = m(6, 2) / mass;
          scan.cog[1] = m(4, 3) / mass;
          scan.cog[2] = m(5, 1) / mass;
        }
        break;
      }
      case kStiffnessMatrix:
        st = read_reals(in, v, 36);
        // The matrix goes behind six leading words, which keep their initial values; together they
        // make the 42 words that RETRPX copies.
        if (st >= 0)
          for (int32_t e = 0; e < 36; ++e) scan.stiffness[6 + e] = static_cast<float>(v[e]);
        break;
      default: break;
    }
    if (st < 0) return read_failure(s, in, st);
  }
  // The loop also ends when the reader fails, so an error has to be told from the plain end of the
  // file.
  if (in.error()) return read_failure(s, in, fio::ListReader::kBad);
  // Added mass and damping are offered only together, because RAMDA holds both for each marked
  // element, and only if an element was marked.
  scan.amda = mass_section && damping_section && scan.npair > 0;
  return 0;
}

int32_t TRPX2(fio::ListReader& in, const TerpaxScan& scan, const bool* selected, float fac,
              int32_t* kamda, float* ramda, float* rwftrf, float* rmotrf, float* rwadrf,
              const Session& s) {
  // The scan has moved the reader on. The heading is read again, without echo, to get past it and
  // to have the sizes.
  in.rewind();
  int32_t ndir = 0, nfreq = 0;
  if (read_heading(in, s, false, nullptr, ndir, nfreq) < 0) return -1;
  std::string line;
  double v[36], re[6], im[6];
  int32_t skipped = 0;
  // Results are stored with rising frequency: of five frequencies in falling order, block 1 goes
  // to position 5.
  const auto position = [&](int32_t k) { return scan.descending ? nfreq + 1 - k : k; };
  while (skipped < kMaxSkippedLines && in.line(line)) {
    const Section sec = section_of(line);
    const bool wanted =
        (sec == kAddedMass || sec == kAddedDamping) ? selected[kAmdaKind]
        : sec == kWaveExcitation                    ? selected[kWaveKind]
        : sec == kMotionTransfer                    ? selected[kMotionKind]
        : sec == kMeanDrift                         ? selected[kDriftKind]
                                                    : false;
    // Mass and stiffness sections are passed over as well, since TRPX1 has already taken their
    // values.
    if (!wanted) {
      ++skipped;
      continue;
    }
    skipped = 0;
    fio::ListReader::Status st = fio::ListReader::kRead;
    if (sec == kAddedMass || sec == kAddedDamping) {
      for (int32_t k = 1; k <= nfreq && st >= 0; ++k) {
        double w = 0.0;
        st = read_matrix_block(in, w, v);
        if (st < 0) break;
        const int32_t pos = position(k);
        ramda[pos - 1] = static_cast<float>(w);
        int32_t p = 0;
        for (int32_t i = 1; i <= 6; ++i)
          for (int32_t j = 1; j <= 6; ++j) {
            // This must be the index that mark_added_mass uses, so that mark and value belong to
            // the same element.
            const int32_t e = 6 * (j - 1) + (i - 1);
            if (!scan.marked[e]) continue;
            ++p;
            // RAMDA begins with the frequencies; each pair then has nfreq added masses followed by
            // nfreq damping values. With nfreq = 10, pair 2 has off = 31: added mass in words 31
            // to 40, damping in 41 to 50.
            const int32_t off = nfreq * (2 * p - 1) + 1;
            // Both sections write the same frequencies and triples of row, column and start word,
            // so either may come first in the file.
            kamda[3 * p - 3] = i, kamda[3 * p - 2] = j, kamda[3 * p - 1] = off;
            const int32_t at = off + pos - 1 + (sec == kAddedDamping ? nfreq : 0);
            ramda[at - 1] = fac * static_cast<float>(v[e]);
          }
      }
    } else {
      float* table = sec == kWaveExcitation ? rwftrf : sec == kMotionTransfer ? rmotrf : rwadrf;
      const bool complex = sec != kMeanDrift;
      const float scale = sec == kMotionTransfer ? 1.0f : fac;
      // The words of one degree of freedom, with two per value for complex results.
      const int32_t block = (complex ? 2 : 1) * ndir * nfreq;
      for (int32_t k = 1; k <= nfreq && st >= 0; ++k)
        for (int32_t d = 1; d <= ndir && st >= 0; ++d) {
          if (!in.line(line)) return read_failure(s, in, fio::ListReader::kEnd);
          st = read_reals(in, v, 2);
          if (st >= 0) st = complex ? read_complex(in, re, im, 6) : read_reals(in, v + 2, 6);
          if (st < 0) break;
          const int32_t pos = position(k);
          table[pos - 1] = static_cast<float>(v[0]);
          // The table starts with the frequencies, followed by the directions. Both are written
          // again with each block, so the last block read for a position decides.
          table[nfreq + d - 1] = static_cast<float>(v[1]);
          for (int32_t m = 1; m <= 6; ++m) {
            // With 2 directions and 3 frequencies a complex block has 12 words. For m = 2, pos = 2
            // and d = 1, base is 17 and at is 22, so the value goes to words 22 and 23 of the 77
            // in the table.
            const int32_t base = ndir + nfreq + (m - 1) * block;
            if (complex) {
              // Times the imaginary unit: (re, im) becomes (-im, re).
              const int32_t at = base + 2 * ndir * (pos - 1) + 2 * d - 1;
              table[at - 1] = -scale * static_cast<float>(im[m - 1]);
              table[at] = scale * static_cast<float>(re[m - 1]);
            } else {
              // The six drift values were read behind the frequency and direction, so degree of
              // freedom m stands in v[m + 1].
              table[base + ndir * (pos - 1) + d - 1] = scale * static_cast<float>(v[m + 1]);
            }
          }
        }
    }
    if (st < 0) return read_failure(s, in, st);
  }
  if (in.error()) return read_failure(s, in, fio::ListReader::kBad);
  return 0;
}

namespace {

bool fail(const Session& s, int32_t label, int32_t& ierr) {
  return import_fail(s, "RETRPX", label, ierr);
}

}  // namespace

void RETRPX(Session& s, int32_t& ierr) {
  const TestPrintScope trace("RETRPX", s.level("RETRPX"), s.lpu());
  const int32_t unit = GET_INSTALL_PARAM(kAsciiUnitParam);
  ImportWork work;
  work.fac = kFac;

  // The file, which must exist.
  FText<40> name{FCStr(std::string_view(kTerpax.default_name))};
  if (!import_open(s, name, kAsciiFile, "RETRPX", ierr)) return;

  import_file_heading(s, kTerpax.heading);
  import_marker(s, "***** START DUMP OF FILE HEADING **");
  fio::ListReader in(unit);
  TerpaxScan scan;
  if (TRPX1(in, scan, s) < 0) {
    // Refused before the body changes.
    fio::close(unit);
    return (void)fail(s, 1000, ierr);
  }
  import_marker(s, "***** END DUMP OF FILE HEADING ****");

  // The result kinds to take.
  bool selected[kResultKinds] = {scan.amda, scan.wave, scan.motion, scan.drift};
  static const char* const kQuestions[kResultKinds] = {
      "Read added mass and damping ?", "Read excitation forces ?",
      "Read motion transfer functions (RAO) ?", "Read drift forces ?"};
  for (int32_t k = 0; k < kResultKinds; ++k) {
    // A kind that the file does not hold is not asked about.
    if (!selected[k]) continue;
    int32_t deflt = 1, answer = 1;
    YESNO(s.ifile(), s.iresu(), s.pair, FCStr(std::string_view(kQuestions[k])), deflt, answer, ierr);
    if (ierr < 0) return (void)fail(s, 1050, ierr);
    selected[k] = answer == 1;
  }

  // The arrays of the kinds taken, replaced; their words go with them.
  const int32_t ndir = scan.ndir, nfreq = scan.nfreq, npair = scan.npair;
  // Six degrees of freedom with two words per value make the factor 12; drift forces are real and
  // need 6. These sizes must follow the layout that TRPX2 writes.
  const int32_t transfer = ndir + nfreq + 12 * ndir * nfreq;
  const int32_t drift = ndir + nfreq + 6 * ndir * nfreq;
  // The array work of one kind. Only added mass has a second array, whose definition reports under
  // define_label + 10. RAMDA needs one set of nfreq words for the frequencies and two for each
  // pair: 10 frequencies and 3 pairs give 70 words.
  struct Replace {
    ResultKind kind;
    int32_t first, second;  // array numbers (0: none)
    int32_t size1, size2;
    int32_t delete_label, define_label;
  } const replace[] = {
      {kAmdaKind, kKamda, kRamda, 3 * npair + 2, nfreq * (2 * npair + 1), 1110, 1210},
      {kWaveKind, kRwftrf, 0, transfer, 0, 1130, 1230},
      {kMotionKind, kRmotrf, 0, transfer, 0, 1140, 1240},
      {kDriftKind, kRwadrf, 0, drift, 0, 1140, 1260},
  };
  for (const Replace& r : replace) {
    // A kind that was declined or is absent is left alone here, so this loop does not remove what
    // the body holds for it.
    if (selected[r.kind] && !import_remove_kind(s, r.kind, "RETRPX", r.delete_label, ierr)) return;
  }
  for (const Replace& r : replace) {
    if (!selected[r.kind]) continue;
    if (!s.define(r.first, r.size1, "RETRPX", r.define_label, ierr)) return;
    if (r.second && !s.define(r.second, r.size2, "RETRPX", r.define_label + 10, ierr)) return;
  }
  // A kind not taken is passed as nullptr, which TRPX2 does not touch because it passes over that
  // kind's sections. The pointers are fetched only after all the arrays have been defined.
  const auto ints_or_null = [&](bool on, int32_t n) { return on ? s.ints(n) : nullptr; };
  const auto reals_or_null = [&](bool on, int32_t n) { return on ? s.reals(n) : nullptr; };
  if (TRPX2(in, scan, selected, kFac, ints_or_null(selected[kAmdaKind], kKamda),
            reals_or_null(selected[kAmdaKind], kRamda), reals_or_null(selected[kWaveKind], kRwftrf),
            reals_or_null(selected[kMotionKind], kRmotrf),
            reals_or_null(selected[kDriftKind], kRwadrf), s) < 0)
    return (void)fail(s, 1300, ierr);

  // The identifying text.
  if (!import_ask_text(s, kTerpax.text_prompt, kTerpax.routine, scan.title, work.text1,
                       work.text2, ierr))
    return;

  // Each kind taken, recorded for all six DOFs.
  for (int32_t k = 0; k < kResultKinds; ++k) {
    if (!selected[k]) continue;
    const ResultKind kind = static_cast<ResultKind>(k);
    if (kind == kAmdaKind) {
      s.kbody(kAmdaFreqs) = nfreq, s.kbody(kAmdaPairs) = npair;
      s.kbody(kAmdaIndexStart) = 1, s.kbody(kAmdaStart) = 1;
      s.kstat(kAmdaStatus) = 1;
    } else {
      // The size passed is that of one degree of freedom, the same as block in TRPX2.
      import_record_table(s, kind, ndir, nfreq, (kind == kDriftKind ? 1 : 2) * ndir * nfreq,
                          scan.symmetry);
    }
    import_kind_selected(s, kind, work);
  }

  fio::close(unit);
  import_closed_box(s, kTerpax.closed_box, 1, 0);

  // Mass, centre of gravity and stiffness go over as read from the file; the factor accompanies
  // them in work.fac.
  std::copy(scan.mass, scan.mass + 7, work.mass);
  std::copy(scan.cog, scan.cog + 3, work.cog);
  std::copy(scan.stiffness, scan.stiffness + 42, work.stiffness);
  // The centre of gravity is a length: it is not scaled with the mass.
  if (!confirm_body_data(s, kTerpax, work, ierr)) return;
  ierr = 0;
}

}  // namespace vork::pelgir
