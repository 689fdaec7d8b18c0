// Skyline L D L^T solver: column-by-column (Crout) factorisation of a symmetric profile
// matrix, with partial elimination of the first NEQ1 equations (static condensation), and
// forward and back substitution for several right-hand sides.
#include <algorithm>
#include <cmath>

#include "qob/solver_print.h"
#include "qob/solvers.h"

namespace vork {

namespace {

using fio::Rec;
namespace sp = solver_print;

void skysol_error(int32_t lpu, int32_t ierr, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                  double eps, double aii, double dii) {
  if (lpu <= 0) return;
  sp::empty(lpu, 3);
  sp::line(lpu, " *** ERROR RETURN FROM  Q O B  LIBRARY ROUTINE SKYSOL");
  sp::empty(lpu);
  Rec r;
  switch (ierr) {
    case -1:
      sp::line(lpu, "     ILLEGAL PARAMETER(S) :  NEQ    NEQ1    NRHS   IFLAG");
      r.I(a1, 32).I(a2, 8).I(a3, 8).I(a4, 8);
      sp::rec(lpu, r);
      break;
    case -2:
      sp::line(lpu, "     INCORRECT ENTRIES IN MSKY :  J   MSKY(J-1)  MSKY(J)");
      r.I(a1, 35).I(a2, 11).I(a3, 9);
      sp::rec(lpu, r);
      break;
    case -3:
      r.A("     ZERO PIVOT ELEMENT IN EQUATION").I(a1, 6);
      sp::rec(lpu, r);
      break;
    case -4:
      r.A("     EQUATION").I(a1, 6).A("  FAILED THE STABILITY TEST");
      sp::rec(lpu, r);
      r.clear().A("     EPS =").PE(1, eps, 12, 4).X(5).A("A(I,I) =").PE(1, aii, 12, 4).X(5)
          .A("D(I,I) =").PE(1, dii, 12, 4);
      sp::rec(lpu, r);
      break;
    default:
      break;
  }
}

}  // namespace

double STRIDED_DOT(const double* x, const double* y, int32_t incx, int32_t incy, int32_t n) {
  if (n <= 0) return 0.0;
  double s = 0.0;
  if (incx == 1 && incy == 1) {
    const int32_t m = n % 5;
    for (int32_t i = 0; i < m; ++i) s += x[i] * y[i];
    for (int32_t i = m; i < n; i += 5)
      s = s + x[i] * y[i] + x[i + 1] * y[i + 1] + x[i + 2] * y[i + 2] + x[i + 3] * y[i + 3] +
          x[i + 4] * y[i + 4];
    return s;
  }
  int64_t ix = 0, iy = 0;
  for (int32_t k = 0; k < n; ++k, ix += incx, iy += incy) s += x[ix] * y[iy];
  return s;
}

void SKYSOL(double* a, double* b, const int32_t* msky, double eps, int32_t neq, int32_t neq1,
            int32_t nrhs, int32_t lpu, int32_t iflag, int32_t& ifail, int32_t& ierr) {
  ierr = 0;
  if (neq < 1 || neq1 < 1 || neq1 > neq || iflag < 1 || iflag > 6) {
    ierr = -1;
    skysol_error(lpu, ierr, neq, neq1, nrhs, iflag, 0, 0, 0);
    return;
  }
  // Element (r, j) of column j lies at a[msky[j-1] - j + r - 1]; the diagonal at msky[j-1]-1.
  auto mprev = [&](int32_t j) { return j > 1 ? msky[j - 2] : 0; };
  // A column holds at least its diagonal and no rows above row 1.
  auto bad_column = [&](int32_t j) {
    const int32_t h = msky[j - 1] - mprev(j);
    return h < 1 || h > j;
  };
  auto msky_error = [&](int32_t j) {
    ierr = -2;
    ifail = j;
    skysol_error(lpu, ierr, j, mprev(j), msky[j - 1], 0, 0, 0, 0);
  };
  if (iflag >= 4) {
    // Substitution with an existing factor: the profile is checked first, so that a corrupt
    // MSKY is reported instead of read outside A and B.
    for (int32_t j = 1; j <= neq; ++j)
      if (bad_column(j)) {
        msky_error(j);
        return;
      }
  } else if (bad_column(1)) {
    msky_error(1);
    return;
  }

  if (iflag <= 3) {
    if (a[msky[0] - 1] == 0.0) {
      ierr = -3;
      ifail = 1;
      skysol_error(lpu, ierr, 1, 0, 0, 0, 0, 0, 0);
      return;
    }
    for (int32_t j = 2; j <= neq; ++j) {
      const int32_t mj = msky[j - 1];
      const int32_t h = mj - mprev(j);
      double* colj = a + (mj - j) - 1;  // colj[r] = A(r, j), 1-based r
      if (h < 1) {  // not even the diagonal: MSKY decreases
        msky_error(j);
        return;
      }
      if (h == 1) {
        if (colj[j] == 0.0) {
          ierr = -3;
          ifail = j;
          skysol_error(lpu, ierr, j, 0, 0, 0, 0, 0, 0);
          return;
        }
        continue;
      }
      const int32_t top = j - h + 1;
      if (top <= 0) {
        msky_error(j);
        return;
      }
      // Inner products with the earlier columns.
      for (int32_t i = top + 1; i <= j - 1; ++i) {
        const int32_t mi = msky[i - 1];
        const int32_t hi = mi - mprev(i);
        const double* coli = a + (mi - i) - 1;
        const int32_t k = std::min(i - top, hi - 1);
        int32_t r0 = i - k;
        int32_t r1 = i - 1;
        if (i > neq1) r1 = std::min(r1, neq1);
        if (r1 >= r0) colj[i] -= STRIDED_DOT(coli + r0, colj + r0, 1, 1, r1 - r0 + 1);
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
      if (j <= neq1) {
        if (d == 0.0) {
          ierr = -3;
          ifail = j;
          skysol_error(lpu, ierr, j, 0, 0, 0, 0, 0, 0);
          return;
        }
        if (std::fabs(d) < eps * std::fabs(ajj)) {
          ierr = -4;
          ifail = j;
          skysol_error(lpu, ierr, j, 0, 0, 0, eps, std::fabs(ajj), std::fabs(d));
          return;
        }
      }
    }
  }

  if (iflag >= 2 && iflag <= 5) {
    for (int32_t k = 0; k < nrhs; ++k) {
      double* bk = b + static_cast<int64_t>(k) * neq - 1;  // 1-based
      for (int32_t i = 2; i <= neq; ++i) {
        const int32_t mi = msky[i - 1];
        const int32_t top = i - (mi - mprev(i)) + 1;
        const double* coli = a + (mi - i) - 1;
        const int32_t r1 = i > neq1 ? std::min(i - 1, neq1) : i - 1;
        if (r1 >= top) bk[i] -= STRIDED_DOT(coli + top, bk + top, 1, 1, r1 - top + 1);
      }
      for (int32_t i = 1; i <= neq1; ++i) bk[i] /= a[msky[i - 1] - 1];
    }
  }

  if (iflag == 3 || iflag == 4 || iflag == 6) {
    for (int32_t k = 0; k < nrhs; ++k) {
      double* bk = b + static_cast<int64_t>(k) * neq - 1;
      for (int32_t j = neq; j >= 2; --j) {
        const int32_t mj = msky[j - 1];
        const int32_t top = j - (mj - mprev(j)) + 1;
        const double* colj = a + (mj - j) - 1;
        const int32_t r1 = std::min(j - 1, neq1);
        const double bj = bk[j];
        if (bj == 0.0) continue;
        for (int32_t r = top; r <= r1; ++r) bk[r] -= colj[r] * bj;
      }
    }
  }
}

}  // namespace vork
