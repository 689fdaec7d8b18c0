// Skyline L D L^T solver: column-by-column (Crout) factorisation of a symmetric profile
// matrix, with partial elimination of the first NEQ1 equations (static condensation), and
// forward and back substitution for several right-hand sides.
#include <algorithm>
#include <cmath>

#include "platform/fio/put.h"
#include "qob/solvers.h"

namespace vork {

namespace {

using fio::Rec;

// The statuses of SKYSOL besides 0.
enum SkysolStatus : int32_t {
  kIllegalParameters = -1,
  kIncorrectProfile = -2,
  kZeroPivot = -3,
  kUnstablePivot = -4,  // the stability test failed
};

void skysol_error(int32_t lpu, int32_t ierr, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                  double eps, double aii, double dii) {
  if (lpu <= 0) return;
  fio::blank(lpu, 3);
  fio::put(lpu, " *** ERROR RETURN FROM  Q O B  LIBRARY ROUTINE SKYSOL");
  fio::blank(lpu);
  Rec r;
  switch (ierr) {
    case kIllegalParameters:
      fio::put(lpu, "     ILLEGAL PARAMETER(S) :  NEQ    NEQ1    NRHS   IFLAG");
      r.I(a1, 32).I(a2, 8).I(a3, 8).I(a4, 8);
      fio::put(lpu, r);
      break;
    case kIncorrectProfile:
      fio::put(lpu, "     INCORRECT ENTRIES IN MSKY :  J   MSKY(J-1)  MSKY(J)");
      r.I(a1, 35).I(a2, 11).I(a3, 9);
      fio::put(lpu, r);
      break;
    case kZeroPivot:
      r.A("     ZERO PIVOT ELEMENT IN EQUATION").I(a1, 6);
      fio::put(lpu, r);
      break;
    case kUnstablePivot:
      r.A("     EQUATION").I(a1, 6).A("  FAILED THE STABILITY TEST");
      fio::put(lpu, r);
      r.clear().A("     EPS =").PE(1, eps, 12, 4).X(5).A("A(I,I) =").PE(1, aii, 12, 4).X(5)
          .A("D(I,I) =").PE(1, dii, 12, 4);
      fio::put(lpu, r);
      break;
    default:
      break;
  }
}

// The sum of x[i] * y[i], i < n, added in index order from 0, as every inner product of the
// solver is formed; inline, since the columns of a skyline are often only a few entries long.
inline double dot_in_order(const double* x, const double* y, int32_t n) {
  double s = 0.0;
  for (int32_t i = 0; i < n; ++i) s += x[i] * y[i];
  return s;
}

}  // namespace

double STRIDED_DOT(const double* x, const double* y, int32_t incx, int32_t incy, int32_t n) {
  if (n <= 0) return 0.0;
  if (incx == 1 && incy == 1) return dot_in_order(x, y, n);
  double s = 0.0;
  int64_t ix = 0, iy = 0;
  for (int32_t k = 0; k < n; ++k, ix += incx, iy += incy) s += x[ix] * y[iy];
  return s;
}

namespace {

// MSKY(j-1), with MSKY(0) = 0.
inline int32_t msky_before(const int32_t* msky, int32_t j) { return j > 1 ? msky[j - 2] : 0; }

// A column holds at least its diagonal and no rows above row 1.
inline bool bad_column(const int32_t* msky, int32_t j) {
  const int32_t h = msky[j - 1] - msky_before(msky, j);
  return h < 1 || h > j;
}

void profile_error(const int32_t* msky, int32_t j, int32_t lpu, int32_t& ifail, int32_t& ierr) {
  ierr = kIncorrectProfile;
  ifail = j;
  skysol_error(lpu, ierr, j, msky_before(msky, j), msky[j - 1], 0, 0, 0, 0);
}

void zero_pivot(int32_t j, int32_t lpu, int32_t& ifail, int32_t& ierr) {
  ierr = kZeroPivot;
  ifail = j;
  skysol_error(lpu, ierr, j, 0, 0, 0, 0, 0, 0);
}

// The pivot d of equation j from its diagonal ajj: zero, or below eps of the diagonal (the
// stability test), stops the factorisation with the equation named.
bool pivot_fails(int32_t j, double d, double ajj, double eps, int32_t lpu, int32_t& ifail,
                 int32_t& ierr) {
  if (d == 0.0) {
    zero_pivot(j, lpu, ifail, ierr);
    return true;
  }
  if (!(std::fabs(d) < eps * std::fabs(ajj))) return false;
  ierr = kUnstablePivot;
  ifail = j;
  skysol_error(lpu, ierr, j, 0, 0, 0, eps, std::fabs(ajj), std::fabs(d));
  return true;
}

// Column-by-column factorisation; element (r, j) of column j lies at a[MSKY(j) - j + r - 1].
// A, B and MSKY are separate arrays here and in the substitutions: declared so, a store into a
// column does not make the profile be read again for the next entry.
void factorise(double* __restrict a, const int32_t* __restrict msky, double eps, int32_t neq,
               int32_t neq1, int32_t lpu, int32_t& ifail, int32_t& ierr) {
  if (a[msky[0] - 1] == 0.0) return zero_pivot(1, lpu, ifail, ierr);
  for (int32_t j = 2; j <= neq; ++j) {
    const int32_t mj = msky[j - 1];
    const int32_t h = mj - msky_before(msky, j);
    double* colj = a + (mj - j) - 1;  // colj[r] = A(r, j), 1-based r
    if (h < 1) return profile_error(msky, j, lpu, ifail, ierr);  // MSKY decreases
    if (h == 1) {
      if (colj[j] == 0.0) return zero_pivot(j, lpu, ifail, ierr);
      continue;
    }
    const int32_t top = j - h + 1;
    if (top <= 0) return profile_error(msky, j, lpu, ifail, ierr);
    // Inner products with the earlier columns.
    for (int32_t i = top + 1; i <= j - 1; ++i) {
      const int32_t mi = msky[i - 1];
      const int32_t hi = mi - msky_before(msky, i);
      const double* coli = a + (mi - i) - 1;
      const int32_t k = std::min(i - top, hi - 1);
      int32_t r0 = i - k;
      int32_t r1 = i - 1;
      if (i > neq1) r1 = std::min(r1, neq1);
      if (r1 >= r0) colj[i] -= dot_in_order(coli + r0, colj + r0, r1 - r0 + 1);
    }
    // Scaling by the pivots.
    double s = 0.0;
    const int32_t rend = std::min(j - 1, neq1);
    for (int32_t r = top; r <= rend; ++r) {
      const double t = colj[r];
      const double u = t / a[msky[r - 1] - 1];
      colj[r] = u;
      s += t * u;
    }
    const double ajj = colj[j];
    const double d = ajj - s;
    colj[j] = d;
    // Columns beyond NEQ1 hold the condensed matrix and are not tested.
    if (j <= neq1 && pivot_fails(j, d, ajj, eps, lpu, ifail, ierr)) return;
  }
}

// A full profile (every column down from row 1: the small dense systems of the time step),
// held as the packed upper triangle, column j from a[(j - 1) j / 2].
bool full_profile(const int32_t* msky, int32_t neq) {
  for (int32_t j = 1; j <= neq; ++j)
    if (int64_t{msky[j - 1]} != int64_t{j} * (j + 1) / 2) return false;
  return true;
}

// factorise for a full profile of NEQ1 = NEQ: the same operations in the same order, the columns
// walked by pointer instead of through MSKY. N > 0 fixes NEQ at N (neq is then N), so that the
// loops of the small systems the time step solves by the thousand unroll with their bounds known.
template <int32_t N>
void factorise_full(double* a, double eps, int32_t neq, int32_t lpu, int32_t& ifail,
                    int32_t& ierr) {
  if constexpr (N > 0) neq = N;
  if (a[0] == 0.0) return zero_pivot(1, lpu, ifail, ierr);
  double* colj = a;  // colj[r] = A(r + 1, j), 0-based r
  for (int32_t j = 2; j <= neq; ++j) {
    colj += j - 1;
    // Inner products with the earlier columns.
    const double* coli = a + 1;
    for (int32_t i = 2; i <= j - 1; coli += i, ++i)
      colj[i - 1] -= dot_in_order(coli, colj, i - 1);
    // Scaling by the pivots.
    double s = 0.0;
    const double* diag = a;
    for (int32_t r = 0; r < j - 1; ++r) {
      const double t = colj[r];
      const double u = t / *diag;
      diag += r + 2;
      colj[r] = u;
      s += t * u;
    }
    const double ajj = colj[j - 1];
    const double d = ajj - s;
    colj[j - 1] = d;
    if (pivot_fails(j, d, ajj, eps, lpu, ifail, ierr)) return;
  }
}

// forward and back for a full profile of NEQ1 = NEQ, one right-hand side: the same operations in
// the same order, the columns walked by pointer; N as for factorise_full.
template <int32_t N>
void substitute_full(const double* a, double* b, int32_t neq, bool fwd, bool bwd) {
  if constexpr (N > 0) neq = N;
  if (fwd) {
    const double* coli = a + 1;  // column i from row 1, 0-based i - 1
    for (int32_t i = 2; i <= neq; coli += i, ++i) b[i - 1] -= dot_in_order(coli, b, i - 1);
    const double* diag = a;
    for (int32_t i = 1; i <= neq; diag += i + 1, ++i) b[i - 1] /= *diag;
  }
  if (bwd) {
    const double* colj = a + (neq - 1) * neq / 2;
    for (int32_t j = neq; j >= 2; --j, colj -= j) {
      const double bj = b[j - 1];
      if (bj == 0.0) continue;
      for (int32_t r = 0; r < j - 1; ++r) b[r] -= colj[r] * bj;
    }
  }
}

// The order of the small dense systems solved with their size fixed.
constexpr int32_t kFixedOrder = 6;

// Forward substitution of every right-hand side, then division by the first NEQ1 pivots.
void forward(const double* __restrict a, double* __restrict b, const int32_t* __restrict msky,
             int32_t neq, int32_t neq1, int32_t nrhs) {
  for (int32_t k = 0; k < nrhs; ++k) {
    double* bk = b + static_cast<int64_t>(k) * neq - 1;  // 1-based
    for (int32_t i = 2; i <= neq; ++i) {
      const int32_t mi = msky[i - 1];
      const int32_t top = i - (mi - msky_before(msky, i)) + 1;
      const double* coli = a + (mi - i) - 1;
      const int32_t r1 = i > neq1 ? std::min(i - 1, neq1) : i - 1;
      if (r1 >= top) bk[i] -= dot_in_order(coli + top, bk + top, r1 - top + 1);
    }
    for (int32_t i = 1; i <= neq1; ++i) bk[i] /= a[msky[i - 1] - 1];
  }
}

// Back substitution of every right-hand side; values beyond NEQ1 are used as they stand.
void back(const double* __restrict a, double* __restrict b, const int32_t* __restrict msky,
          int32_t neq, int32_t neq1, int32_t nrhs) {
  for (int32_t k = 0; k < nrhs; ++k) {
    double* bk = b + static_cast<int64_t>(k) * neq - 1;
    for (int32_t j = neq; j >= 2; --j) {
      const int32_t mj = msky[j - 1];
      const int32_t top = j - (mj - msky_before(msky, j)) + 1;
      const double* colj = a + (mj - j) - 1;
      const int32_t r1 = std::min(j - 1, neq1);
      const double bj = bk[j];
      if (bj == 0.0) continue;
      for (int32_t r = top; r <= r1; ++r) bk[r] -= colj[r] * bj;
    }
  }
}

}  // namespace

void SKYSOL(double* a, double* b, const int32_t* msky, double eps, int32_t neq, int32_t neq1,
            int32_t nrhs, int32_t lpu, int32_t iflag, int32_t& ifail, int32_t& ierr) {
  ierr = 0;
  if (neq < 1 || neq1 < 1 || neq1 > neq || iflag < kFactorise || iflag > kBackOnly) {
    ierr = kIllegalParameters;
    skysol_error(lpu, ierr, neq, neq1, nrhs, iflag, 0, 0, 0);
    return;
  }
  if (!factorises(iflag)) {
    // Substitution with an existing factor: the profile is checked first, so that a corrupt
    // MSKY is reported instead of read outside A and B.
    for (int32_t j = 1; j <= neq; ++j)
      if (bad_column(msky, j)) return profile_error(msky, j, lpu, ifail, ierr);
  } else if (bad_column(msky, 1)) {
    return profile_error(msky, 1, lpu, ifail, ierr);
  }
  const bool full = neq1 == neq && full_profile(msky, neq);
  if (factorises(iflag)) {
    if (full && neq == kFixedOrder)
      factorise_full<kFixedOrder>(a, eps, neq, lpu, ifail, ierr);
    else if (full)
      factorise_full<0>(a, eps, neq, lpu, ifail, ierr);
    else
      factorise(a, msky, eps, neq, neq1, lpu, ifail, ierr);
    if (ierr != 0) return;
  }
  if (full && neq == kFixedOrder && nrhs == 1) {
    substitute_full<kFixedOrder>(a, b, neq, substitutes_forward(iflag), substitutes_back(iflag));
    return;
  }
  if (substitutes_forward(iflag)) forward(a, b, msky, neq, neq1, nrhs);
  if (substitutes_back(iflag)) back(a, b, msky, neq, neq1, nrhs);
}

}  // namespace vork
