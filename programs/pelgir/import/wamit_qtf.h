// WAMIT's numeric second-order files: the quadratic transfer functions of the sum- or
// difference-frequency forces (".11s", ".11d", ".12s", ".12d") and the mean drift file (".9")
// that supplies the equal-frequency elements of a difference-frequency file without them.
//
// A record is one line, list-directed: period T1, period T2, headings b1 and b2 [deg], the DOF
// index (1 to 6), modulus, phase, real and imaginary part, nondimensional (forces per rho g L,
// moments per rho g L**2, per squared wave amplitude). The record is Q(w1, w2), w = 2 pi / T:
// for a sea eta(t) = Re sum_i A_i e^{i w_i t} the difference-frequency force is
// Re sum_i sum_j A_i conj(A_j) Q(w_i, w_j) e^{i (w_i - w_j) t} over all ordered pairs, with
// Q(w_j, w_i) = conj Q(w_i, w_j) (the sum-frequency Q is symmetric). The records may come in
// any order (WAMIT writes rows of constant T2, T1 <= T2, the DOFs 1, 3, 5, 2, 4, 6), each pair
// once or in both orders; the periods, headings and DOFs are those met. The table of one DOF
// holds every heading pair and frequency pair once, at PACKED_INDEX of the pair: the value at
// frequency indices p1 <= p2 is Q(w_p1, w_p2), a pair met the other way round stored
// conjugated for the difference frequency. Frequencies ascend, headings are stored in radians.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "programs/pelgir/body_data.h"

namespace vork::pelgir {

// Limits of the tables: headings, frequencies, DOF records per group.
inline constexpr int32_t kWamitQtfMaxHeadings = 20;
inline constexpr int32_t kWamitQtfMaxFrequencies = 70;

// The structure of a second-order file, found by FIND_WAMIT_QTF and used by READ_WAMIT_QTF and
// the mean drift reader.
struct WamitQtf {
  std::string file;  // the file opened
  int32_t kind = 0;  // 1 difference frequency, 2 sum frequency, 0 none chosen
  int32_t ndof = 0;
  int32_t dofs[6] = {};  // DOF index of each record of a group, in file order
  int32_t ndir1 = 0, ndir2 = 0, nfreq1 = 0, nfreq2 = 0;
  bool increasing = false;  // periods increase in the file: frequency indices reversed
  bool header = false;      // the file begins with a header line
  bool diagonal = false;    // difference kind: the equal-frequency elements come from ".9"
  std::vector<double> periods;   // the periods met, ascending [T]
  std::vector<double> headings;  // the headings met, ascending [deg]
  std::vector<float> values;     // the nondimensional blocks found, until they are stored
  bool sum() const { return kind == 2; }
  bool difference() const { return kind == 1; }
  // Reals per DOF block.
  int64_t block() const {
    return static_cast<int64_t>(ndir1) * (ndir2 + 1) * nfreq1 * (nfreq2 + 1) / 2;
  }
};

// The reading, without a question. FIND_WAMIT_QTF: the structure of the file q.file of the
// kind q.kind; KSTAT(48..53) mark its DOFs. 0; -1 when the file does not open; nonzero after a
// message on the terminal naming the file and the line when a line is no record (NaN or Inf,
// a DOF index outside 1 to 6), a pair is given twice with two values or a pair is missing. READ_WAMIT_QTF: the whole file found
// so read into rqtf (its frequencies, headings and NDOF blocks), made dimensional with rho g L;
// KSTAT(47) and KBODY(103..108) set. 0 on success; nonzero after a message (q.kind cleared).
int32_t FIND_WAMIT_QTF(WamitQtf& q, Session& s);
int32_t READ_WAMIT_QTF(WamitQtf& q, float length, float grav, float rho, float* rqtf,
                       Session& s);

// The equal-frequency elements of a difference-frequency table from "<base>.9", its records in
// any order. 0, -1 when the file does not open, 1 when it lacks a period, 2 on a record that
// does not read or whose period or headings the second-order file does not hold.
int32_t READ_WAMIT_MEAN_DRIFT(const WamitQtf& q, const std::string& base, float length,
                              float grav, float rho, float* rqtf, Session& s);

// The dialogue before the reading: the file kind chosen from the menu (none: q.kind 0, status
// 0), the file "<base><extension>" opened and its structure found; a file that does not fit
// shows the menu again at a terminal and ends the choice in batch (status 1). `base` is the
// run's file name without extension. -1 when the menu fails or the file does not open.
int32_t CHOOSE_WAMIT_QTF(WamitQtf& q, const std::string& base, Session& s);

}  // namespace vork::pelgir
