// WAMIT's numeric second-order files: the quadratic transfer functions of the sum- or
// difference-frequency forces (".11s", ".11d", ".12s", ".12d") and the mean drift file (".9")
// that supplies the equal-frequency elements of a difference-frequency file without them.
//
// A record is one line, list-directed: period T1, period T2, headings b1 and b2 [deg], the DOF
// index, modulus, phase, real and imaginary part, nondimensional (forces per rho g L, moments
// per rho g L**2, per squared wave amplitude). The groups of NDOF records run over the upper
// triangle of frequency pairs, then the headings. The table of one DOF holds every heading pair
// and frequency pair once, at PACKED_INDEX of the pair; a difference-frequency pair met swapped
// is stored as the complex conjugate. Frequencies ascend, headings are stored in radians.
#pragma once

#include <cstdint>
#include <string>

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
  bool sum() const { return kind == 2; }
  bool difference() const { return kind == 1; }
  // Reals per DOF block.
  int64_t block() const {
    return static_cast<int64_t>(ndir1) * (ndir2 + 1) * nfreq1 * (nfreq2 + 1) / 2;
  }
};

// The reading, without a question. FIND_WAMIT_QTF: the structure of the file q.file of the
// kind q.kind; KSTAT(48..53) mark its DOFs. 0; -1 when the file does not open; nonzero after a
// message on the terminal when its structure does not fit. READ_WAMIT_QTF: the whole file found
// so read into rqtf (its frequencies, headings and NDOF blocks), made dimensional with rho g L;
// KSTAT(47) and KBODY(103..108) set. 0 on success; nonzero after a message (q.kind cleared).
int32_t FIND_WAMIT_QTF(WamitQtf& q, Session& s);
int32_t READ_WAMIT_QTF(WamitQtf& q, float length, float grav, float rho, float* rqtf,
                       Session& s);

// The equal-frequency elements of a difference-frequency table from "<base>.9". 0, -1 when the
// file does not open, 1 when it ends early, 2 on a record that does not read.
int32_t READ_WAMIT_MEAN_DRIFT(const WamitQtf& q, const std::string& base, float length,
                              float grav, float rho, float* rqtf, Session& s);

// The dialogue before the reading: the file kind chosen from the menu (none: q.kind 0, status
// 0), the file "<base><extension>" opened and its structure found; a file that does not fit
// shows the menu again at a terminal and ends the choice in batch (status 1). `base` is the
// run's file name without extension. -1 when the menu fails or the file does not open.
int32_t CHOOSE_WAMIT_QTF(WamitQtf& q, const std::string& base, Session& s);

}  // namespace vork::pelgir
