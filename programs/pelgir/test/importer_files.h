// Test support: small files of the DUVE and MOSES formats, written from the closed forms their
// tests check (the DUVE structure a single column of radius 2, the MOSES values numbered by
// period, heading and position).
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace vork::pelgir::testing {

inline std::string matrix(double diag, double extra = 0.0, int row = 0, int col = 0) {
  std::ostringstream o;
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) o << (i == row && j == col && extra != 0.0 ? extra : i == j ? diag : 0.0) << " ";
    o << "\n";
  }
  return o.str();
}

// The header of a structure of one column (0, 0, R = 2) and no pontoon; periods and directions
// as given.
inline std::string header(const std::vector<double>& periods, const std::vector<double>& dirs,
                   int ship = 0, int npons = 0) {
  std::ostringstream o;
  o << "DUVE test structure\n" << ship << "\n" << periods.size() << "\n";
  for (std::size_t k = 0; k < periods.size(); ++k) o << periods[k] << (k % 7 == 6 ? "\n" : " ");
  o << "\n" << dirs.size() << "\n";
  for (double d : dirs) o << d << " ";
  o << "\n1\n0\n1000 1 0.5 500000 10 12 14\n";
  if (ship) o << matrix(1.0);
  o << matrix(0.0, 1000.0, 2, 2) << matrix(1000.0, 2000.0, 0, 1);
  if (ship) o << "0\n";
  else o << "1\n0.0\n0 0 2\n";
  o << npons << "\n";
  for (int p = 0; p < npons; ++p) o << "0.0\n1 2 3 4 5 6 7 8\n";
  return o.str();
}

inline std::string sections(int nfreq, int ndir) {
  std::ostringstream o;
  for (int k = 1; k <= nfreq; ++k) {  // added mass: (1,1) = k, (4,4) = 2, (1,4) = 1
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) o << (i == 0 && j == 0 ? k : i == 3 && j == 3 ? 2 : i == 0 && j == 3 ? 1 : 0) << " ";
      o << "\n";
    }
  }
  for (int k = 1; k <= nfreq; ++k) o << matrix(0.0, 0.5, 0, 0);  // damping: (1,1) = 0.5
  for (int part = 0; part < 2; ++part)  // motions, then excitation: DOF 4 = 0.5 + 0.2i
    for (int k = 0; k < nfreq * ndir; ++k) o << "1 0 1 0 1 0\n0.5 0.2 1 0 1 0\n";
  for (int k = 1; k <= nfreq; ++k)  // drift damping
    for (int d1 = 1; d1 <= ndir; ++d1)
      for (int d2 = 1; d2 <= ndir; ++d2)
        o << k * 10 + d1 << " 0.5 " << 0.25 * d2 << " 0.5 2\n" << k << " 0.5 0.5 3\n";
  for (int k1 = 1; k1 <= nfreq; ++k1)  // QTF: DOF 1 = (10 k1 + k2) + (d1 + d2/10) i
    for (int k2 = 1; k2 <= k1; ++k2)
      for (int d1 = 1; d1 <= ndir; ++d1)
        for (int d2 = 1; d2 <= ndir; ++d2)
          o << 10 * k1 + k2 << " " << d1 + 0.1 * d2 << " 1 0 1 0\n1 0 1 0 " << k1 << " 0\n";
  return o.str();
}

// Values of a record: value i (1-based) of period k and heading q is k + q / 10 + i / 1000.
inline std::string values(int n, int k, int q, int first_line) {
  std::ostringstream o;
  for (int i = 1; i <= n; ++i) o << k + q / 10.0 + i / 1000.0 << ((i == first_line || (i > first_line && (i - first_line) % 8 == 0)) ? "\n" : " ");
  o << "\n";
  return o.str();
}

// Periods 8 and 16 s (increasing: stored reversed), headings 180 and 270 degrees.
inline std::string moses_file(const std::string& dimen = " UNITS -dimen Meters M-Tons",
                       const std::string& mass = "500.0") {
  std::ostringstream o;
  o << dimen << "\n comment line\n HYDRODYNAMICS\n I_TOTAL = 2.0 " << mass << "\n"
    << " -PERIOD 8.0\n 16.0\n -HEADING 180.0 270.0\n";
  for (int k = 1; k <= 2; ++k) {
    o << " H_DAMP " << values(36, k, 0, 6);
    o << " H_AMASS " << values(36, k, 5, 8) << " spacer line\n";
  }
  for (int k = 1; k <= 2; ++k)
    for (int q = 1; q <= 2; ++q) o << " H_FORCE " << values(25, k, q, 5);
  for (int k = 1; k <= 2; ++k) o << " M_DRIFT " << values(25, k, 0, 10);
  return o.str();
}

}  // namespace vork::pelgir::testing
