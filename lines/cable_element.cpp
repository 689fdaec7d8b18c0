// The two-node cable element: an elastic catenary solved exactly in the plane of its chord and
// its load by a Newton iteration on the end-1 forces, rotated into global axes with a string
// stiffness added out of the plane. An element whose load is zero has no such plane; it is a
// straight elastic bar along its chord.
#include <algorithm>
#include <cmath>

#include "lines/cable_fe.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// Computes the end forces and tangent matrix of one cable element. CAST3D is the entry: a zero
// load goes to straight_bar, and any other load defines a local plane in which LOCAFX solves for
// the forces. LOCAFX takes a start value from TAUTEN or a slack-line estimate, then repeats CATSPN
// for the end distance and CATFLX for its derivatives until the chord is met. The result is turned
// back to global axes, and element_matrix spreads the 3 x 3 block over both ends. On failure ierr
// is -1 and the outputs must not be used.
constexpr int32_t kElementSteps = 60;        // Newton steps of LOCAFX
// A chord parallel to the load would make the horizontal force zero, and both the start value and
// CATFLX divide by such quantities. The tiny substitute keeps them finite.
constexpr double kVerticalChord = 1e-12;     // lx / L0 at or below which lx is replaced
constexpr double kStraightLoadRatio = 1e-4;  // q L0 / (T1 + T2) below which the element is straight
// A small nonzero value keeps some stiffness along a slack bar's chord, so its matrix does not
// vanish.
constexpr double kSlackBarStiffness = 1e-6;  // axial stiffness of a slack load-free bar / (EA/L0)

void element_failure(double err, double tol1, double ea, double lx, double lz, double c,
                     double l0, double q, int32_t lpu) {
  if (lpu <= 0) return;
  fio::put(lpu, "");
  fio::put(lpu, "     ** Error in routine LOCAFX **");
  fio::put(lpu, "     No convergence in element iteration");
  const struct {
    const char* text;
    double v;
  } rows[] = {{"Error..................: ", err}, {"Specified error limit..: ", tol1},
              {"Axial stiffness........: ", ea},  {"Local X-coord..........: ", lx},
              {"Local Z-coord..........: ", lz},  {"Cord length............: ", c},
              {"Element length.........: ", l0},  {"Local load ............: ", q}};
  for (const auto& r : rows) {
    fio::Rec rec;
    rec.X(5).A(r.text).E(r.v, 15, 8);
    fio::put(lpu, rec);
  }
  fio::Rec rec;
  rec.X(5).A("Max. no of iterations..: ").I(kElementSteps, 2);
  fio::put(lpu, rec);
}

double cube_root(double v) { return std::cbrt(v); }

}  // namespace

// Solves a cubic in the inverse tension s = 1/T, s^3 + a s^2 + b s + d = 0, and returns 1/s. The
// load enters squared, so its sign does not matter, and zero load must be handled first because b
// and d divide by it. For ea = 1000, l0 = 10, c = 10.1 and no load the result is 10.
double TAUTEN(double w, double l0, double ea, double c) {
  if (w == 0.0) return ea * (c / l0 - 1.0);
  constexpr double third = 1.0f / 3.0f, sixth = 1.0f / 6.0f, ninth = 1.0f / 9.0f,
                   twentyseventh = 1.0f / 27.0f;
  const double c3 = c * c * c;
  const double a = -3.0 * l0 * l0 * l0 / (ea * c3);
  const double b = 24.0 * (c - l0) / (c3 * w * w);
  const double d = -24.0 * l0 / (ea * c3 * w * w);
  const double qq = b * third - a * a * ninth;
  const double r = a * a * a * twentyseventh - a * b * sixth + d * 0.5;
  const double disc = r * r + qq * qq * qq;
  double y;
  if (disc >= 0.0) {
    const double s = std::sqrt(disc);
    y = cube_root(s - r) + cube_root(-r - s);
  } else {
    // With a negative discriminant qq is negative too, so the roots are real; this form picks the
    // largest of the three.
    y = 2.0 * std::sqrt(-qq) * std::cos(std::acos(-r / std::sqrt(-qq * qq * qq)) * third);
  }
  return 1.0 / (y - a * third);
}

// Finds where end 2 lies for given end-1 forces. A negative load is solved as its mirror image and
// the signs are restored at the end. For q = 1, l0 = 8, h = -3, v = 4 both tensions are 5, so z =
// 0 and x = 3 (8/ea + ln 9).
void CATSPN(double q, double l0, double ea, double h, double v, double& x, double& z, double& h2,
            double& v2) {
  const double sg = q < 0.0 ? -1.0 : 1.0;
  h *= sg;
  v *= sg;
  const double aq = std::fabs(q);
  h2 = -h;
  v2 = aq * l0 - v;
  const double t1 = std::sqrt(h * h + v * v), t2 = std::sqrt(h * h + v2 * v2);
  const double r = (t1 + t2) > 0.0 ? aq * l0 / (t1 + t2) : 1.0;
  if (r < static_cast<float>(kStraightLoadRatio)) {
    double cx = h2 / t2 - h / t1, cz = v2 / t2 - v / t1;
    const double n = std::sqrt(cx * cx + cz * cz);
    cx /= n;
    cz /= n;
    const double len = l0 * (1.0 + (t1 + t2) / (2.0 * ea)) * (1.0 - (cx * r) * (cx * r) / 6.0);
    x = cx * len;
    z = cz * len;
  } else {
    double lg;
    // Both logarithms are equal because (t + v)(t - v) = h * h. This one avoids subtracting nearly
    // equal numbers when both v2 and -v are close to minus the tension.
    if (v2 / t2 <= -0.9f && -v / t1 <= -0.9f)
      lg = std::log((t1 + v) / (t2 - v2));
    else
      lg = std::log((t2 + v2) / std::max(t1 - v, 1e-14 * t1));
    x = -h * (l0 / ea + lg / aq);
    z = ((t2 - t1) / aq) * (1.0 + (t1 + t2) / (2.0 * ea));
  }
  x *= sg;
  z *= sg;
  h2 *= sg;
  v2 *= sg;
}

// Gives the derivatives of the end distance with respect to h and v as a symmetric 2 x 2 matrix.
// lx must be the distance CATSPN found for these forces, and q and h must be nonzero.
void CATFLX(double q, double l0, double ea, double h, double v, double lx, double* f) {
  const double v2 = q * l0 - v;
  const double t1 = std::sqrt(h * h + v * v), t2 = std::sqrt(h * h + v2 * v2);
  const double a = (v / t1 + v2 / t2) / q;
  f[0] = lx / h + a;
  f[1] = f[2] = h * (1.0 / t2 - 1.0 / t1) / q;
  f[3] = -(l0 / ea + a);
}

void LOCAFX(double q, double l0, double ea, double lx, double lz, double eps, int32_t flag,
            double& h1, double& v1, double& h2, double& v2, double* k, int32_t lpu,
            int32_t& ierr) {
  ierr = 0;
  q = std::fabs(q);
  const double tol1 = std::fabs(eps * l0), tol2 = 1.5e-6 * l0;
  const double lx_true = lx;
  if (lx / l0 <= kVerticalChord) lx = kVerticalChord * l0;
  const double c = std::sqrt(lx * lx + lz * lz);

  // Start values: the taut chord when the line is nearly straight, else a slack catenary.
  double ls = l0;
  bool taut = false;
  if (c > 0.95f * l0) {
    const double cs = lx / c, sn = lz / c, qn = cs * q, qt = sn * q;
    double t = TAUTEN(std::fabs(qn), l0, ea, c);
    if (!std::isfinite(t) || t < 0.0) t = 0.0;
    const double tm = std::sqrt(t * t + (qn * l0 / 2) * (qn * l0 / 2));
    const double stretched = l0 + std::fabs(qt) * l0 * l0 / (2 * ea);
    // The taut start needs a chord longer than the line stretched by its own load along the chord;
    // otherwise the stretched length feeds the slack estimate.
    if (stretched < c && (cs >= 0.1f || t / (q * l0) >= 0.8f)) {
      h1 = cs * (qt * l0 / 2 - t) - sn * (qn * l0 / 2);
      v1 = sn * (qt * l0 / 2 - t) + cs * (qn * l0 / 2);
      taut = true;
    } else {
      ls = stretched + tm * l0 / ea;
    }
  }
  if (!taut) {
    const double span = std::sqrt(std::max(ls * ls - lz * lz, 0.0));
    // The floors keep the square roots real and lambda at 0.001 or more. For ls = 100, lx = 60, lz
    // = 0, inner is 1.8, lambda about 1.85 and h1 about -16.2 q.
    const double inner = std::max(1.2f * span / std::fabs(lx) - 0.2f, 1.0);
    const double lambda = std::sqrt(std::max(10.0 * (std::sqrt(inner) - 1.0), 1e-6));
    h1 = -(q / 2) * lx / lambda;
    v1 = (q / 2) * (ls - lz / std::tanh(lambda));
  }

  // Newton iteration on the end-1 forces.
  double f[4] = {0, 0, 0, 0}, err = 0.0, prev = 0.0;
  bool done = false;
  for (int32_t step = 1; step <= kElementSteps; ++step) {
    double x = 0, z = 0;
    CATSPN(q, l0, ea, h1, v1, x, z, h2, v2);
    const double e1 = lx - x, e2 = lz - z;
    err = std::sqrt(e1 * e1 + e2 * e2);
    CATFLX(q, l0, ea, h1, v1, x, f);
    // The looser limit accepts a step whose error has stopped falling, where rounding may keep it
    // above tol1. Testing before the update keeps h2, v2 and f consistent with h1 and v1.
    if (err <= tol1 || (step > 1 && err <= tol2 && !(err < prev))) {
      done = true;
      break;
    }
    const double det = f[0] * f[3] - f[2] * f[1];
    h1 += (f[3] * e1 - f[1] * e2) / det;
    v1 += (f[0] * e2 - f[2] * e1) / det;
    prev = err;
  }
  if (!done || !std::isfinite(h1) || !std::isfinite(v1)) {
    element_failure(err, tol1, ea, lx, lz, c, l0, q, lpu);
    ierr = -1;
    return;
  }
  const double det = f[0] * f[3] - f[2] * f[1];
  // Flag 1 returns the stiffness, the inverse of f; flag 2 returns f itself; any other value
  // leaves k untouched.
  if (flag == 1) {
    k[0] = f[3] / det;
    k[1] = k[2] = -f[1] / det;
    k[3] = f[0] / det;
  } else if (flag == 2) {
    k[0] = f[0];
    k[1] = k[2] = f[1];
    k[3] = f[3];
  }
  // Scales the horizontal forces back to the real chord, so an exactly vertical one gets zero.
  if (lx != lx_true) {
    const double ratio = lx_true / lx;
    h1 *= ratio;
    h2 *= ratio;
  }
}

namespace {

// The element matrix [[-k, k], [k, -k]] (6 x 6 by columns) of a symmetric 3 x 3 block k.
void element_matrix(const double* k, double* em) {
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) {
      const double v = k[(i % 3) + 3 * (j % 3)];
      em[i + 6 * j] = ((i < 3) == (j < 3)) ? -v : v;
    }
}

// A load-free element: a straight elastic bar, taut T = EA (c/L0 - 1), slack a small stiffness.
void straight_bar(const double* d, double l0, double ea, double* f, double* em) {
  const double c = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  double u[3] = {1.0, 0.0, 0.0};
  if (c > 0.0)
    for (int i = 0; i < 3; ++i) u[i] = d[i] / c;
  const double axial = c > l0 ? ea / l0 : kSlackBarStiffness * ea / l0;
  const double t = axial * (c - l0);
  for (int i = 0; i < 3; ++i) {
    f[i] = -t * u[i];
    f[i + 3] = t * u[i];
  }
  if (em == nullptr) return;
  const double geo = c > 0.0 ? std::max(t, 0.0) / c : 0.0;
  double k[9];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      k[i + 3 * j] = -(axial * u[i] * u[j] + geo * ((i == j ? 1.0 : 0.0) - u[i] * u[j]));
  element_matrix(k, em);
}

}  // namespace

void CAST3D(const double* x1, const double* x2, double l0, double ea, const float* q, double eps,
            double* f, double* em, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const double d[3] = {x2[0] - x1[0], x2[1] - x1[1], x2[2] - x1[2]};
  const double qa = std::sqrt(double{q[0]} * q[0] + double{q[1]} * q[1] + double{q[2]} * q[2]);
  if (!(qa > 0.0)) return straight_bar(d, l0, ea, f, em);

  // The local frame: e_z against the load, e_x the chord's part normal to it.
  const double ez[3] = {-q[0] / qa, -q[1] / qa, -q[2] / qa};
  const double lz = d[0] * ez[0] + d[1] * ez[1] + d[2] * ez[2];
  const double hv[3] = {d[0] - lz * ez[0], d[1] - lz * ez[1], d[2] - lz * ez[2]};
  const double lx = std::sqrt(hv[0] * hv[0] + hv[1] * hv[1] + hv[2] * hv[2]);
  double ex[3];
  if (lx > 0.0) {
    for (int i = 0; i < 3; ++i) ex[i] = hv[i] / lx;
  } else if (ez[2] == 0.0) {
    ex[0] = 0.0, ex[1] = 0.0, ex[2] = 1.0;
  } else {
    const double n = std::sqrt(ez[0] * ez[0] + ez[2] * ez[2]);
    ex[0] = ez[2] / n, ex[1] = 0.0, ex[2] = -ez[0] / n;
  }
  const double ey[3] = {ez[1] * ex[2] - ez[2] * ex[1], ez[2] * ex[0] - ez[0] * ex[2],
                        ez[0] * ex[1] - ez[1] * ex[0]};

  double h1 = 0, v1 = 0, h2 = 0, v2 = 0, k2[4];
  LOCAFX(qa, l0, ea, lx, lz, eps, 1, h1, v1, h2, v2, k2, lpu, ierr);
  if (ierr < 0) {
    if (lpu > 0) {
      fio::put(lpu, "");
      fio::put(lpu, "     ** Error in routine CAST3D **");
    }
    ierr = -1;
    return;
  }
  for (int i = 0; i < 3; ++i) {
    f[i] = h1 * ex[i] + v1 * ez[i];
    f[i + 3] = h2 * ex[i] + v2 * ez[i];
  }
  if (em == nullptr) return;
  // Tension over chord length, negative like the rest of k because element_matrix flips the sign.
  // For lx = 3, lz = 4, h2 = 30, v2 = 40 it is -250 / 25 = -10.
  const double kyy = -(std::fabs(h2 * lx) + std::fabs(v2 * lz)) / (lx * lx + lz * lz);
  double k[9];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      k[i + 3 * j] = k2[0] * ex[i] * ex[j] + k2[1] * (ex[i] * ez[j] + ez[i] * ex[j]) +
                     k2[3] * ez[i] * ez[j] + kyy * ey[i] * ey[j];
  element_matrix(k, em);
}

}  // namespace vork
