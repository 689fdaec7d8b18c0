// The static result file: the static part (PRT_PSCFILE) and the eigen part (PRT_PSCFILE2).
#include "programs/keplan/static_result_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <cstdio>
#include <string>
#include <utility>
#include <string_view>

#include "dialogue/tirs.h"
#include "dynamics/static_upward_calls.h"
#include "core/geometry.h"
#include "core/install.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/defaults.h"
#include "frame/file_admin.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/system_reason.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

constexpr int32_t kBodyNamespace = 1;
constexpr std::size_t kNameLimit = 50;        // characters of the file name
constexpr std::size_t kStaticTextWidth = 80;  // keyword records of the static part
constexpr std::size_t kEigenTextWidth = 81;   // and of the eigen part
constexpr int32_t kModeGroup = 6;             // modes per group of the eigen part
constexpr int32_t kDofs = 6;

// The run-wide state of the file: whether it is open on its unit, and the temporary file this run
// writes, so that a part after a close is appended to it instead of starting it anew.
struct ResultFileState {
  bool open = false;
  std::string written;  // the name the temporary takes ("" none yet)
  std::string part;     // the temporary file of this run until it is published ("" none)
};

ResultFileState& file_state() { return rt().state<ResultFileState>(); }

int32_t result_unit() { return GET_INSTALL_PARAM(kStaticResultParam); }

// A write of the temporary file that failed: it is removed, the earlier file of that name stays,
// and the print unit (when one is given) is told why. A later part starts the file anew.
bool give_up_result_file(const std::string& reason, int32_t lpu) {
  ResultFileState& s = file_state();
  std::error_code ec;
  if (!s.part.empty()) std::filesystem::remove(s.part, ec);
  if (lpu > 0) {
    fio::blank(lpu);
    fio::put(lpu, " *** ERROR ***  THE STATIC RESULT FILE CANNOT BE WRITTEN: " + s.written +
                      (reason.empty() ? std::string() : " (" + reason + ")"));
  }
  s.part.clear();
  s.written.clear();
  return false;
}

// Closes the unit; the temporary file stays under its name for the parts to come. A write that
// failed gives the file up. False after a failure.
bool close_result_unit(int32_t lpu) {
  ResultFileState& s = file_state();
  const int32_t unit = result_unit();
  s.open = false;
  if (!fio::is_connected(unit)) return true;
  const std::string reason = fio::write_failure_reason(unit);
  if (fio::close(unit) == fio::kOk) return true;
  return s.part.empty() || give_up_result_file(reason, lpu);
}

// The end of a run that ended well: the unit closed and the temporary file, which holds every
// part of the run, given the name. False after a failure.
bool publish_result_file(int32_t lpu) {
  ResultFileState& s = file_state();
  if (!close_result_unit(lpu)) return false;
  if (s.part.empty()) return true;
  std::error_code ec;
  std::filesystem::rename(s.part, s.written, ec);
  if (ec) return give_up_result_file(ec.message(), lpu);
  s.part.clear();
  return true;
}

// Closes the unit and removes the temporary file: nothing of this run takes the name.
void discard_result_file() {
  ResultFileState& s = file_state();
  const int32_t unit = result_unit();
  if (s.open && fio::is_connected(unit)) fio::close(unit, false);
  s.open = false;
  std::error_code ec;
  if (!s.part.empty()) std::filesystem::remove(s.part, ec);
  s.part.clear();
  s.written.clear();
}

// The stop path (a stop signal, a lost output) gives up the parts of the run: the run did not
// end, and the file of that name stays as it was.
void publish_at_stop() { discard_result_file(); }

// A text record of the given width, padded with blanks.
int32_t put_text(int32_t unit, std::string_view text, std::size_t width) {
  std::string line(text.substr(0, width));
  line.resize(width, ' ');
  return fio::put(unit, line);
}

// The two lines of a file that cannot be opened, after an empty line each, on the terminal
// (outside batch mode) and in the print file.
void cannot_open(std::string_view routine, const std::string& name, int32_t status,
                 int32_t lpu, int32_t term_out) {
  // The system's reason, or what stands in the way that the system does not name.
  std::error_code ec;
  std::string why = fio::reason_of(status);
  if (why.empty() && std::filesystem::is_directory(name, ec)) why = "Is a directory";
  const auto lines = [&](int32_t unit) {
    fio::blank(unit);
    fio::put(unit, " *** ERROR in routine " + std::string(routine));
    fio::blank(unit);
    fio::put(unit, " *** ERROR ** CANNOT OPEN FILE " + name + (why.empty() ? "" : ": " + why));
  };
  if (!BatchModeFlag()) lines(term_out);
  lines(lpu);
}

// Makes the file current on its unit: the open file as it is; otherwise this run's temporary
// file "<name>.part", appended to (a part after the eigen part closed it), else a new one. The
// temporary takes the name only at the end of a run that ends well (publish_result_file): a
// write that fails half way (a full disk, a file-size limit) or a run stopped before its end
// leaves the file of that name as it was. False when it cannot be opened.
bool open_result_file(FCStr sysid, FCStr iniid, std::string_view routine, int32_t lpu,
                      int32_t term_out) {
  ResultFileState& s = file_state();
  const int32_t unit = result_unit();
  if (s.open && fio::is_connected(unit)) return true;
  const std::string name = static_result_file_name(sysid, iniid);
  // A temporary of other identifiers is complete: it takes its name first.
  if (!s.part.empty() && name != s.written) publish_result_file(lpu);
  const std::string target = name + kPartSuffix;
  std::error_code ec;
  const bool append = !s.part.empty() && std::filesystem::exists(target, ec);
  fio::OpenSpec spec;
  spec.status = fio::Status::Unknown;
  spec.read_only_fallback = false;
  // The name itself must take a file (not a directory, not a file that may not be written):
  // opened once without truncation, and left as it was.
  const bool existed = std::filesystem::exists(name, ec);
  int32_t st = fio::open(unit, name, spec);
  fio::close(unit, existed);
  // One run at a time writes the file: another run's temporary is never cut.
  std::string refusal;
  if (st == fio::kOk && !append && !lock_result_name(name, refusal)) {
    const std::string line = " *** ERROR ***  THE STATIC RESULT FILE " + name +
                             " IS NOT WRITTEN: " + refusal;
    for (const int32_t u : {lpu, BatchModeFlag() ? 0 : term_out}) {
      if (u <= 0) continue;
      fio::blank(u);
      fio::put(u, line);
    }
    s.open = false;
    return false;
  }
  if (st == fio::kOk && !append) spec.status = fio::Status::Replace;
  if (st == fio::kOk) st = fio::open(unit, target, spec);
  if (st == fio::kOk && append) st = fio::seek_end(unit);
  if (st != fio::kOk) {
    fio::close(unit, false);
    s.open = false;
    cannot_open(routine, name, st, lpu, term_out);
    return false;
  }
  s.open = true;
  s.written = name;
  s.part = target;
  rt().add_stop_hook(&publish_at_stop);
  return true;
}

// Closes the file at the end of the eigen part and clears the open flag.
void close_result_file(int32_t lpu) { close_result_unit(lpu); }

// The header of every part: the file mark, the date-and-time text and the part's kind.
void part_header(int32_t unit, FCStr date_time, std::string_view kind, std::size_t width) {
  put_text(unit, "VORK_PSC_FILE", width);
  fio::put(unit, date_time.view().substr(0, 17));
  put_text(unit, "'FILEPART", width);
  fio::Rec r;
  r.A(kind, 5);
  fio::put(unit, r);
}

// One record of n values in the form (7E13.5).
template <class T>
void e13_record(int32_t unit, const T* v, int32_t n) {
  fio::Rec r;
  for (int32_t i = 0; i < n; ++i) r.E(v[i], 13, 5);
  fio::put(unit, r);
}

// Replaces every " .00 " of the line by "  -- ".
void mark_zero_components(std::string& line) {
  constexpr std::string_view kZero = " .00 ";
  for (std::size_t at = line.find(kZero); at != std::string::npos; at = line.find(kZero, at + 1))
    line.replace(at, kZero.size(), "  -- ");
}

// A natural period in Fw.2 (w 7 for the first of a row, 8 after one blank for the others). A
// period that leaves no blank at the head of its field (1000 s or more in F7.2, one that does not
// fit at all) takes one blank and the width it needs instead, so that the columns still split.
void put_period(fio::Rec& r, float period, int w) {
  fio::Rec field;
  field.F(period, w, 2);
  const std::string text = field.str();
  if (!text.empty() && text[0] == ' ') {
    r.A(text);
    return;
  }
  const int digits = std::snprintf(nullptr, 0, "%.2f", static_cast<double>(period));
  r.X(1).F(period, digits, 2);
}

}  // namespace

ElementForceBlocks element_force_blocks(const int32_t* force_index, const float* elem_forces,
                                        int32_t ib) {
  const ElementForceIndex<const int32_t> x(force_index, ib);
  ElementForceBlocks b{};
  b.ncpl = x[kCouplingElements];
  b.nelm = x[kPositioningElementsOfBody];
  b.nthr = x[kThrusterElements];
  b.nglin = x[kGeneralLineElements];
  b.nspf = x[kSpecForceElements];
  b.nxfo = x[kExtForceElements];
  const float* at = elem_forces + (x[kForceRecordStart] - 1);
  const std::pair<const float**, int32_t> blocks[] = {
      {&b.couplings, b.ncpl}, {&b.positioning, b.nelm}, {&b.thrusters, b.nthr},
      {&b.general_lines, b.nglin}, {&b.specified, b.nspf}, {&b.external, b.nxfo}};
  for (auto [block, n] : blocks) {
    *block = at;
    at += static_cast<int64_t>(kElementForceReals) * n;
  }
  return b;
}

std::string static_result_file_name(FCStr sysid, FCStr iniid) {
  std::string name = "psc";
  for (FCStr id : {sysid, iniid}) {
    FText<8> squeezed(id);
    int32_t n = 8, nout = 0;
    SQUEEZE_BLANKS(squeezed.s(), n, nout);
    if (nout > 0) name.append("-").append(squeezed.buf, static_cast<std::size_t>(nout));
  }
  name += ".lis";
  if (name.size() > kNameLimit) name.resize(kNameLimit);
  return name;
}

bool static_result_file_open() { return file_state().open && fio::is_connected(result_unit()); }

bool close_static_result_file(int32_t lpu) { return publish_result_file(lpu); }

void discard_static_result_file() { discard_result_file(); }

void PRT_PSCFILE(const int32_t* bodies, int32_t lrec, const int32_t* ikey, const float* positions,
                 const double* offsets, int32_t nslot, const double* body_forces, const int32_t* force_index,
                 const float* elem_forces, FCStr sysid, FCStr iniid, FCStr date_time, int32_t lpu,
                 int32_t term_out, int32_t& ierr) {
  if (!open_result_file(sysid, iniid, "PRT_PSCFILE", lpu, term_out)) {
    traced_error_exit(true, "PRT_PSCFILE", 100, lpu, ierr);
    return;
  }
  const int32_t u = result_unit();
  const int32_t nbody = KeyData<const int32_t>(ikey).bodies();
  part_header(u, date_time, "SFOR ", kStaticTextWidth);
  put_text(u, "'NBDY", kStaticTextWidth);
  fio::put(u, fio::Rec().I(nbody, 3));
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    FText<8> id;
    int32_t st = 0;
    NS_GET_ID(ib, id.s(), kBodyNamespace, st);
    if (traced_error_exit(st != 0, "PRT_PSCFILE", 200, lpu, ierr)) return;
    const BodyKeyRecord<const int32_t> body(bodies, lrec, ib);
    put_text(u, "'IBDY", kStaticTextWidth);
    fio::put(u, fio::Rec().I(ib, 3));
    put_text(u, "'CHBDY", kStaticTextWidth);
    fio::put(u, fio::Rec().A(id.cs().view(), 8));
    put_text(u, "'  XGLOB        YGLOB        ZGLOB          PHI        THETA          PSI",
             kStaticTextWidth);
    const float* p = positions + (ib - 1) * kBodyLocationWords;
    const float place[6] = {p[0], p[1], p[2], RAD_TO_DEG(p[3]), RAD_TO_DEG(p[4]),
                            RAD_TO_DEG(p[5])};
    e13_record(u, place, 6);
    if (offsets != nullptr) {
      // The position's five digits leave a body far from the origin its offset to a metre: the
      // offset from the initial position follows with the digits it has.
      put_text(u, "'  DXGLOB         DYGLOB         DZGLOB         DPHI         DTHETA         DPSI",
               kStaticTextWidth);
      const double* d = offsets + (ib - 1) * kBodyLocationWords;
      fio::Rec r;
      for (int k = 0; k < 6; ++k) r.E(k < 3 ? d[k] : d[k] * kDegreesPerRadianD, 15, 7);
      fio::put(u, r);
    }
    put_text(u, "'  NELM   NCPL   NTHR  NGLIN   NSPF   NXFO", kStaticTextWidth);
    fio::Rec counts;
    for (BodyWord w : {kPositioningElements, kAttachedCouplings, kThrusterCount,
                       kGeneralLineEnds, kSpecForceCount, kExtForceCount})
      counts.I(body[w], 7);
    fio::put(u, counts);
    put_text(u, "'Body forces", kStaticTextWidth);
    fio::put(u, fio::Rec().I(nslot, 3));
    const double* slots = body_forces + static_cast<int64_t>(ib - 1) * nslot * 6;
    for (int32_t s = 0; s < nslot; ++s) e13_record(u, slots + 6 * s, 6);
    put_text(u, "'Element forces", kStaticTextWidth);
    // The file lists the positioning elements before the couplings, which are stored first.
    const ElementForceBlocks e = element_force_blocks(force_index, elem_forces, ib);
    const auto records = [&](const float* first, int32_t n) {
      for (int32_t k = 0; k < n; ++k)
        e13_record(u, first + kElementForceReals * k, kElementForceReals);
    };
    records(e.positioning, e.nelm);
    records(e.couplings, e.ncpl);
    records(e.thrusters, e.nthr + e.nglin + e.nspf + e.nxfo);  // the rest in stored order
  }
  fio::put(u, " ");
  fio::put(u, " ");
}

void PRT_PSCFILE2(const int32_t* bodies, int32_t lrec, int32_t ibody, int32_t n,
                  const int32_t* dof_flags, const float* periods, const float* vectors,
                  const float* excursions, FCStr sysid, FCStr iniid, FCStr date_time,
                  int32_t lpu, int32_t term_out, int32_t& ierr) {
  if (!open_result_file(sysid, iniid, "PRT_PSCFILE2", lpu, term_out)) {
    traced_error_exit(true, "PRT_PSCFILE2", 100, lpu, ierr);
    return;
  }
  const int32_t u = result_unit();
  const int32_t type = BodyKeyRecord<const int32_t>(bodies, lrec, ibody)[kBodyType];
  part_header(u, date_time, "EIVA ", kEigenTextWidth);
  put_text(u, "'IBDY   IBDTYP", kEigenTextWidth);
  fio::put(u, fio::Rec().I(ibody, 3).X(5).I(type, 3));
  put_text(u, "'Natural periods in top row with corresponding eigen vectors below",
           kEigenTextWidth);
  FText<8> id;
  int32_t st = 0;
  NS_GET_ID(ibody, id.s(), kBodyNamespace, st);
  if (st != 0) {
    close_result_file(lpu);
    traced_error_exit(true, "PRT_PSCFILE2", 8000, lpu, ierr);
    return;
  }
  // The equations of the eigen problem run over the active degrees of freedom of all bodies in
  // body order; the body's rows (and excursions) follow those of the bodies before it.
  int32_t first_row = 0;
  for (int32_t k = 0; k < kDofs * (ibody - 1); ++k) first_row += dof_flags[k] == 1 ? 1 : 0;
  const int32_t* flags = dof_flags + kDofs * (ibody - 1);
  const int32_t ndof = type == kSmallVolumeBody ? 3 : kDofs;
  static constexpr std::string_view kDofNames = "SURGESWAY HEAVEROLL PITCHYAW  ";
  const FText<12> length_label = CONVERT_UNIT_LABEL("(L)");
  const FText<12> angle_label = CONVERT_UNIT_LABEL("(DEG)");
  for (int32_t m0 = 0; m0 < n; m0 += kModeGroup) {
    const int32_t m1 = std::min(n, m0 + kModeGroup);  // the group's modes m0 + 1 .. m1
    fio::Rec top;
    top.A("Body    Mode  Excursion");
    for (int32_t m = m0; m < m1; ++m) {
      if (m > m0) top.X(1);
      put_period(top, periods[m], m == m0 ? 7 : 8);
    }
    fio::put(u, top);
    fio::Rec rule;
    rule.A("'------------ ---------");
    for (int32_t m = m0; m < m1; ++m) rule.A(" ------- ", m == m0 ? 8 : 9);
    fio::put(u, rule);
    int32_t row = first_row;  // running number of the active degree of freedom
    for (int32_t k = 1; k <= ndof && row < n; ++k) {
      if (flags[k - 1] != 1) continue;
      const bool rotation = k > 3;
      const float excursion = rotation ? RAD_TO_DEG(excursions[row]) : excursions[row];
      fio::Rec r;
      r.A(id.cs().view(), 8).A(kDofNames.substr(5 * (k - 1), 5), 5).X(1).F(excursion, 4, 2);
      r.A(std::string((rotation ? angle_label : length_label).cs().view().substr(0, 5)), 5);
      for (int32_t m = m0; m < m1; ++m) {
        if (m > m0) r.X(1);
        r.F(vectors[static_cast<int64_t>(m) * n + row], m == m0 ? 7 : 8, 2);
      }
      std::string line = r.str();
      line.resize(kEigenTextWidth, ' ');
      mark_zero_components(line);
      fio::put(u, line);
      ++row;
    }
  }
  close_result_file(lpu);
}

}  // namespace vork
