// The slowly varying force of a full difference-frequency QTF with non-zero imaginary parts, run
// end to end and held against the force the QTF's own definition gives. The QTF is the OC4
// semi-submersible's, as WAMIT writes it: for a sea eta(t) = Re sum_i A_i e^{i w_i t}
//   F(t) = Re sum_i sum_j A_i conj(A_j) Q(w_i, w_j) e^{i (w_i - w_j) t},  Q(w_j, w_i) = conj Q(w_i, w_j)
// per unit rho g L (forces) or rho g L^2 (moments). pelgir imports the demo barge from its WAMIT
// files with the semi's QTF as the second-order file, keplan finds the equilibrium, ruvota
// pregenerates the full-QTF force in a long-crested sea. The test takes the components A_i from
// the wave elevation stored at the body (the series is periodic over the run and every component
// lies on a bin of it), forms the double sum with its own interpolation of the file's records,
// and compares the difference-frequency coefficients of the two series below 0.3 rad/s:
// correlation above 0.999, standard deviation and mean within 0.5 %. The same sum with the
// imaginary parts negated (the conjugate QTF: the same spectrum in expectation, the wrong phase
// against the wave groups) must miss in surge and pitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"
#include "programs/ruvota/test/full_qtf_run.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using namespace testing;
using cd = std::complex<double>;

std::filesystem::path semi_qtf_file() {
  return std::filesystem::path(VORK_SOURCE_ROOT) / "programs" / "pelgir" / "test" / "data" /
         "wamit-public" / "oc4-semi" / "marin_semi.12d";
}

// The semi's records, each written again at every heading of the barge's first-order tables
// (-180 to 180 deg by 45): the run generates the force at the body headings around the start
// heading and interpolates between them, and the QTF is the same at each.
std::string semi_qtf_at_every_heading() {
  std::ifstream in(semi_qtf_file());
  std::ostringstream out;
  for (std::string line; std::getline(in, line);) {
    std::istringstream w(line);
    std::vector<std::string> v;
    for (std::string s; w >> s;) v.push_back(s);
    if (v.size() != 9) continue;
    for (int h = -180; h <= 180; h += 45) {
      v[2] = v[3] = std::to_string(h) + ".0";
      for (const auto& s : v) out << ' ' << s;
      out << '\n';
    }
  }
  return out.str();
}

// The file's QTF of one DOF over its frequencies: q[p][r] = Q(w_p, w_r), both orders filled by
// the symmetry, frequencies ascending [rad/s]. Between the frequencies it is interpolated as the
// system interpolates every complex table: the real and imaginary parts linearly, the result
// scaled to the linearly interpolated modulus (a phase that turns between two frequencies keeps
// its modulus); along the second frequency, then between those values along the first.
struct Qtf {
  std::vector<double> w;
  std::vector<std::vector<cd>> q;
  static cd between(cd a, cd b, double t) {
    const cd v = a + t * (b - a);
    const double m = std::abs(a) + t * (std::abs(b) - std::abs(a));
    return std::abs(v) > 0 ? v * (std::fabs(m) / std::abs(v)) : v;
  }
  void bracket(double x, std::size_t& k, double& t) const {
    x = std::clamp(x, w.front(), w.back());  // held at the table's ends beyond it
    k = std::min<std::size_t>(std::upper_bound(w.begin(), w.end(), x) - w.begin(), w.size() - 1);
    k = std::max<std::size_t>(k, 1) - 1;
    t = (x - w[k]) / (w[k + 1] - w[k]);
  }
  cd at(double w1, double w2) const {
    std::size_t i, j;
    double s, t;
    bracket(w1, i, s);
    bracket(w2, j, t);
    return between(between(q[i][j], q[i][j + 1], t), between(q[i + 1][j], q[i + 1][j + 1], t), s);
  }
};

// Empty when the file lacks a pair.
Qtf semi_qtf(int dof) {
  std::ifstream in(semi_qtf_file());
  std::map<double, std::size_t> index;  // by frequency
  std::vector<std::array<double, 4>> records;
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    double t1, t2, b1, b2, d, mod, pha, re, im;
    if (!(s >> t1 >> t2 >> b1 >> b2 >> d >> mod >> pha >> re >> im) || d != dof) continue;
    const double w1 = 2 * M_PI / t1, w2 = 2 * M_PI / t2;
    index[w1] = index[w2] = 0;
    records.push_back({w1, w2, re, im});
  }
  Qtf out;
  for (auto& [w, k] : index) k = out.w.size(), out.w.push_back(w);
  out.q.assign(out.w.size(), std::vector<cd>(out.w.size(), cd(NAN, NAN)));
  for (const auto& r : records) {
    const std::size_t i = index[r[0]], j = index[r[1]];
    out.q[i][j] = cd(r[2], r[3]);
    out.q[j][i] = std::conj(out.q[i][j]);
  }
  for (const auto& row : out.q)
    for (const cd& v : row)
      if (std::isnan(v.real())) return {};
  return out;
}

// Coefficients X_n of x(t_k) = X_0 + Re sum_{n >= 1} X_n e^{i n dw t_k} over bins 0 .. nmax, for a
// series of N samples periodic over the run (dw = 2 pi / (N dt)).
std::vector<cd> coefficients(const std::vector<float>& x, std::size_t nmax) {
  const std::size_t n = x.size();
  std::vector<cd> turn(n);
  for (std::size_t k = 0; k < n; ++k) turn[k] = std::polar(1.0, -2 * M_PI * k / n);
  std::vector<cd> out(nmax + 1);
  for (std::size_t b = 0; b <= nmax; ++b) {
    cd s = 0;
    for (std::size_t k = 0; k < n; ++k) s += static_cast<double>(x[k]) * turn[(b * k) % n];
    out[b] = s * ((b == 0 ? 1.0 : 2.0) / static_cast<double>(n));
  }
  return out;
}

// Correlation and the two standard deviations of two series given by their coefficients on the
// bins 1 .. nc.
struct Agreement {
  double correlation = 0, std_run = 0, std_truth = 0;
};
Agreement agreement(const std::vector<cd>& run, const std::vector<cd>& truth, std::size_t nc) {
  double cross = 0, sr = 0, st = 0;
  for (std::size_t n = 1; n <= nc; ++n) {
    cross += (run[n] * std::conj(truth[n])).real();
    sr += std::norm(run[n]);
    st += std::norm(truth[n]);
  }
  return {cross / std::sqrt(sr * st), std::sqrt(sr / 2), std::sqrt(st / 2)};
}

TEST(SemiQtfRun, DifferenceFrequencyForceIsTheDoubleSumOfTheQtfDefinition) {
  TempDir dir;
  std::string sys = read_file(example_file("sys-DEMO.dat"));
  const std::size_t at = sys.find("\n23 1 0 0\n");  // the sea without spreading
  ASSERT_NE(at, std::string::npos);
  write_file(dir / "sys-DEMO.dat", sys.replace(at, 10, "\n23 0 0 0\n"));
  write_file(dir / "barge.12d", semi_qtf_at_every_heading());
  ASSERT_NO_FATAL_FAILURE(full_qtf_test::run_barge_with_full_qtf());

  const StoredSeries eta = stored_channel("pre-DEMO-A1.qob", 2, 1, 0);  // at the body
  ASSERT_EQ(eta.values.size(), 4096u);
  const std::size_t nyquist = eta.values.size() / 2;
  const std::vector<cd> a = coefficients(eta.values, nyquist - 1);
  double largest = 0;
  for (const cd& x : a) largest = std::max(largest, std::abs(x));
  std::vector<std::size_t> bins;  // the wave components
  for (std::size_t b = 1; b < a.size(); ++b)
    if (std::abs(a[b]) > 1e-6 * largest) bins.push_back(b);
  ASSERT_GT(bins.size(), 50u);
  const double dw = 2 * M_PI / (eta.values.size() * double{eta.dt});
  const std::size_t nc = static_cast<std::size_t>(0.3 / dw);  // below 0.3 rad/s
  const double rho_g = 1.025 * 9.81;                           // [F / L^3], L = 1 m

  // Surge, heave and pitch, at each of the first three headings of the list.
  for (int dof : {1, 3, 5}) {
    const Qtf q = semi_qtf(dof);
    ASSERT_GT(q.w.size(), 1u) << "a pair missing in the file";
    // The double sum, for the QTF and for its conjugate.
    std::vector<cd> truth(nc + 1, 0.0), conjugate(nc + 1, 0.0);
    for (std::size_t i : bins)
      for (std::size_t j : bins) {
        if (i < j || i - j > nc) continue;
        const cd v = rho_g * a[i] * std::conj(a[j]) * (i == j ? 1.0 : 2.0);
        const cd qij = q.at(i * dw, j * dw);
        truth[i - j] += v * qij;
        conjugate[i - j] += v * std::conj(qij);
      }
    for (int h = 1; h <= 3; ++h) {
      SCOPED_TRACE("DOF " + std::to_string(dof) + ", heading " + std::to_string(h));
      const StoredSeries f = stored_channel("pre-DEMO-A1.qob", 18, 1, 10 * h + dof);
      ASSERT_EQ(f.values.size(), eta.values.size());
      const std::vector<cd> run = coefficients(f.values, nc);
      const Agreement good = agreement(run, truth, nc), bad = agreement(run, conjugate, nc);
      // The same double sum: far inside the correlation of 0.99 and the 2 % that tell the
      // right phase from the wrong one.
      EXPECT_GT(good.correlation, 0.999);
      EXPECT_NEAR(good.std_run, good.std_truth, 0.005 * good.std_truth);
      EXPECT_NEAR(run[0].real(), truth[0].real(), 0.005 * std::fabs(truth[0].real()));
      // The conjugate misses, in surge (correlation 0.74) and pitch. Heave's QTF is nearly real
      // at the low difference frequencies: there the two agree within 0.6 %.
      if (dof != 3) {
        EXPECT_LT(bad.correlation, 0.9) << "the conjugate QTF's force passes as well";
      }
    }
  }
}

}  // namespace
}  // namespace vork
