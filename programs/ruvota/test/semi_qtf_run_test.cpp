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
// against the wave groups) must miss in surge and pitch. The run is made again on the file with
// its imaginary parts negated: it follows the conjugate's double sum, and its mean, the sum of
// |A_i|^2 Re Q(w_i, w_i), is the first run's.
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
// heading and interpolates between them, and the QTF is the same at each. With `sign` -1 the
// imaginary parts and the phases are negated: the conjugate QTF.
std::string semi_qtf_at_every_heading(int sign = 1) {
  std::ifstream in(semi_qtf_file());
  std::ostringstream out;
  for (std::string line; std::getline(in, line);) {
    std::istringstream w(line);
    std::vector<std::string> v;
    for (std::string s; w >> s;) v.push_back(s);
    if (v.size() != 9) continue;
    if (sign < 0)
      for (int k : {6, 8}) v[k] = v[k][0] == '-' ? v[k].substr(1) : "-" + v[k];
    for (int h = -180; h <= 180; h += 45) {
      v[2] = v[3] = std::to_string(h) + ".0";
      for (const auto& s : v) out << ' ' << s;
      out << '\n';
    }
  }
  return out.str();
}

// The file's QTF of one DOF over its frequencies: q[p][r] = Q(w_p, w_r), both orders filled by
// the symmetry, frequencies ascending [rad/s]. Between the frequencies the real and imaginary
// parts are each linear on the two triangles into which the diagonal divides a cell of the
// table, so that Q(w, w) between two table frequencies is the line between their mean drift
// coefficients.
struct Qtf {
  std::vector<double> w;
  std::vector<std::vector<cd>> q;
  void bracket(double x, std::size_t& k, double& t) const {
    x = std::clamp(x, w.front(), w.back());  // held at the table's ends beyond it
    k = std::min<std::size_t>(std::upper_bound(w.begin(), w.end(), x) - w.begin(), w.size() - 1);
    k = std::max<std::size_t>(k, 1) - 1;
    t = (x - w[k]) / (w[k + 1] - w[k]);
  }
  // Q(w, w) along the table's diagonal, linear between its frequencies.
  cd diagonal(double x) const {
    std::size_t k;
    double t;
    bracket(x, k, t);
    return q[k][k] + t * (q[k + 1][k + 1] - q[k][k]);
  }
  cd at(double w1, double w2) const {
    std::size_t i, j;
    double s, t;
    bracket(w1, i, s);
    bracket(w2, j, t);
    // Along the first frequency to the cell's diagonal and along the diagonal, or the other way.
    if (s >= t) return q[i][j] + (s - t) * (q[i + 1][j] - q[i][j]) + t * (q[i + 1][j + 1] - q[i][j]);
    return q[i][j] + (t - s) * (q[i][j + 1] - q[i][j]) + s * (q[i + 1][j + 1] - q[i][j]);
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

// In the current folder: the demo's system with its sea long-crested and the semi's QTF (its
// imaginary parts negated with `sign` -1) as the barge's second-order file.
void write_semi_case(int sign) {
  std::string sys = read_file(example_file("sys-DEMO.dat"));
  const std::size_t at = sys.find("\n23 1 0 0\n");  // the sea without spreading
  ASSERT_NE(at, std::string::npos);
  write_file("sys-DEMO.dat", sys.replace(at, 10, "\n23 0 0 0\n"));
  write_file("barge.12d", semi_qtf_at_every_heading(sign));
}

// The run's wave components, from the elevation stored at the body: coefficients a[b] of its
// bins, the bins that hold a component, the frequency step [rad/s] and the number of samples.
struct Waves {
  std::vector<cd> a;
  std::vector<std::size_t> bins;
  double dw = 0;
  std::size_t samples = 0;
};
Waves stored_waves() {
  const StoredSeries eta = stored_channel("pre-DEMO-A1.qob", 2, 1, 0);
  Waves w;
  w.samples = eta.values.size();
  w.a = coefficients(eta.values, w.samples / 2 - 1);
  double largest = 0;
  for (const cd& x : w.a) largest = std::max(largest, std::abs(x));
  for (std::size_t b = 1; b < w.a.size(); ++b)
    if (std::abs(w.a[b]) > 1e-6 * largest) w.bins.push_back(b);
  w.dw = 2 * M_PI / (w.samples * double{eta.dt});
  return w;
}

constexpr double kRhoG = 1.025 * 9.81;  // [F / L^3], L = 1 m

TEST(SemiQtfRun, DifferenceFrequencyForceIsTheDoubleSumOfTheQtfDefinition) {
  std::map<int, double> first_mean;  // by DOF, of the run on the file as it stands
  for (int sign : {1, -1}) {
    SCOPED_TRACE(sign > 0 ? "the file's QTF" : "its imaginary parts negated");
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(write_semi_case(sign));
    ASSERT_NO_FATAL_FAILURE(full_qtf_test::run_barge_with_full_qtf());
    const Waves w = stored_waves();
    ASSERT_EQ(w.samples, 4096u);
    ASSERT_GT(w.bins.size(), 50u);
    const std::vector<cd>& a = w.a;
    const double dw = w.dw;
    const std::size_t nc = static_cast<std::size_t>(0.3 / dw);  // below 0.3 rad/s

    // Surge, heave and pitch, at each of the first three headings of the list.
    for (int dof : {1, 3, 5}) {
      Qtf q = semi_qtf(dof);
      ASSERT_GT(q.w.size(), 1u) << "a pair missing in the file";
      for (auto& row : q.q)
        for (cd& v : row) v = sign > 0 ? v : std::conj(v);
      // The double sum, for the QTF the run was given and for its conjugate.
      std::vector<cd> truth(nc + 1, 0.0), conjugate(nc + 1, 0.0);
      for (std::size_t i : w.bins)
        for (std::size_t j : w.bins) {
          if (i < j || i - j > nc) continue;
          const cd v = kRhoG * a[i] * std::conj(a[j]) * (i == j ? 1.0 : 2.0);
          const cd qij = q.at(i * dw, j * dw);
          truth[i - j] += v * qij;
          conjugate[i - j] += v * std::conj(qij);
        }
      for (int h = 1; h <= 3; ++h) {
        SCOPED_TRACE("DOF " + std::to_string(dof) + ", heading " + std::to_string(h));
        const StoredSeries f = stored_channel("pre-DEMO-A1.qob", 18, 1, 10 * h + dof);
        ASSERT_EQ(f.values.size(), w.samples);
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
        // The imaginary parts do not reach the mean: the same waves, the same mean.
        if (sign > 0 && h == 1) first_mean[dof] = run[0].real();
        if (sign < 0) {
          EXPECT_NEAR(run[0].real(), first_mean[dof], 1e-4 * std::fabs(first_mean[dof]));
        }
      }
    }
  }
}

// Each option of "Frequency variation of QTF force" (`qtf_frequency_variation`) on the semi's QTF in
// a long-crested head sea: the mean of each degree of freedom is the sum over the wave components
// of |A_i|^2 Re Q(w_i, w_i), the file's diagonal of that degree of freedom (linear between its
// frequencies), and the degrees of freedom that a head sea leaves at rest (the file's sway, roll
// and yaw QTFs are a thousandth of the others and less) stay so.
TEST(SemiQtfRun, EveryFrequencyVariationHasTheMeanOfTheDiagonal) {
  for (int variation : {1, 2, 3}) {
    SCOPED_TRACE("qtf_frequency_variation = " + std::to_string(variation));
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(write_semi_case(1));
    ASSERT_NO_FATAL_FAILURE(full_qtf_test::run_barge_with_full_qtf(variation));
    const Waves w = stored_waves();
    ASSERT_EQ(w.samples, 4096u);
    ASSERT_GT(w.bins.size(), 50u);
    std::array<double, 7> mean{}, peak{};
    for (int dof = 1; dof <= 6; ++dof) {
      const StoredSeries f = stored_channel("pre-DEMO-A1.qob", 18, 1, 10 + dof);
      ASSERT_EQ(f.values.size(), w.samples) << "DOF " << dof;
      for (float x : f.values) {
        mean[dof] += x / static_cast<double>(w.samples);
        peak[dof] = std::max(peak[dof], std::fabs(double{x}));
      }
    }
    const double largest = *std::max_element(peak.begin(), peak.end());
    for (int dof = 1; dof <= 6; ++dof) {
      SCOPED_TRACE("DOF " + std::to_string(dof));
      if (dof % 2 == 0) {
        EXPECT_LT(peak[dof], 1e-3 * largest);
        continue;
      }
      const Qtf q = semi_qtf(dof);
      ASSERT_GT(q.w.size(), 1u) << "a pair missing in the file";
      double diagonal = 0;
      for (std::size_t i : w.bins) diagonal += kRhoG * std::norm(w.a[i]) * q.diagonal(i * w.dw).real();
      EXPECT_NEAR(mean[dof], diagonal, 0.01 * std::fabs(diagonal));
    }
  }
}

// `qtf_frequency_variation` given for a body that has no QTF (the demo's barge, whose system file
// holds none) ends the run before it starts, the key and its line named; for a body whose slow
// drift comes from its drift table (the barge of the WAMIT road, which has both) it is warned of
// and the run goes on without a QTF force.
TEST(SemiQtfRun, QtfChoiceForABodyThatTakesNoQtfNamesTheKeyAndItsLine) {
  {
    TempDir dir;
    write_file(dir / "sys-DEMO.dat", read_file(example_file("sys-DEMO.dat")));
    write_file(dir / "ini-DEMO-A1.qob", example_initial_condition(VORK_KEPLAN));
    const std::string runpar = runpar_with({"power_of_2_fft = 10"});
    const std::string line = std::to_string(std::count(runpar.begin(), runpar.end(), '\n') + 1);
    const auto r = UnattendedRun{.runpar = runpar + "qtf_frequency_variation = 2 /\n",
                                 .runpar_file = "runpar.txt"}.run(VORK_PROGRAM);
    const std::string print = read_file(dir / "prd-DEMO-A1.lis");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(print.find(" *** ERROR, Run parameter 'qtf_frequency_variation' for body 1 = 2 : "
                         "body BARGE has no QTF, QUADRATIC TRANSFER FUNCTION\n"
                         "     line " + line + " of file 'runpar.txt'"),
              std::string::npos)
        << print;
    EXPECT_FALSE(std::filesystem::exists(dir / "pre-DEMO-A1.qob"));
  }
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(write_semi_case(1));
  ASSERT_NO_FATAL_FAILURE(full_qtf_test::import_barge_from_wamit());
  ASSERT_NO_FATAL_FAILURE(full_qtf_test::run_barge_on_qtf_grid("1", "qtf_frequency_variation = 3 /\n"));
  const std::string print = read_file(dir / "prd-DEMO-A1.lis");
  EXPECT_NE(print.find(" *** WARNING, Run parameter 'qtf_frequency_variation' for body 1 = 3 : "
                       "body BARGE takes no QTF force: not used\n     line "),
            std::string::npos)
      << print;
  EXPECT_TRUE(stored_codes("pre-DEMO-A1.qob", 18, 1).empty());
}

}  // namespace
}  // namespace vork
