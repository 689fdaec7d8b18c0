// The per-evaluation drivers of the time-domain wave loads on a work space laid out as the run
// preparation lays it out: a body in a long-crested sea takes its tables at the direction
// relative to its heading, and a body held fixed takes, at every time step, the values of the
// series that the pregeneration makes from the same sea.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "environment/spectra.h"
#include "environment/wave_drift.h"
#include "core/geometry.h"
#include "core/wave_number.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/waves/time_domain_waves.h"
#include "programs/ruvota/waves/wave_components.h"
#include "programs/ruvota/waves/wave_force_series.h"
#include "sysfil/environment_readers.h"

namespace vork {
namespace {

using cd = std::complex<double>;
constexpr int32_t kOut = 6;
constexpr float kG = 9.81f;
constexpr int32_t kNresp = 35;
constexpr int32_t kNik = 150;
constexpr int32_t kRows = 4;

// The numbered arrays the drivers reach through IPDMS, on a small work space.
struct Workspace {
  std::vector<double> mem = std::vector<double>(40000, 0.0);
  std::vector<int32_t> ipdms = std::vector<int32_t>(900, 0);
  int64_t next = 1;  // next free word, from 1
  int32_t* ws() { return reinterpret_cast<int32_t*>(mem.data()); }
  float* rwa() { return reinterpret_cast<float*>(mem.data()); }
  double* dwa() { return mem.data(); }
  template <class T>
  T* define(int32_t n, int64_t nel) {
    const int32_t nwpe = sizeof(T) / 4;
    if ((next - 1) % 2 != 0) ++next;
    ipdms[n - 1] = static_cast<int32_t>((next - 1) / nwpe + 1);
    T* p = reinterpret_cast<T*>(ws() + (next - 1));
    next += std::max<int64_t>(nel, 1) * nwpe;
    return p;
  }
};

// One body (column 1) and the origin (column 2), an irregular wind sea of nd directions and nf
// cosine frequencies w1 + (i - 1) dw, and the first-order force table of the body (kind 12).
struct OneBodyRun {
  Workspace w;
  std::vector<int32_t> ikey = std::vector<int32_t>(300, 0);
  std::vector<int32_t> body = std::vector<int32_t>(kNik, 0);
  std::vector<int32_t> irw = std::vector<int32_t>(14, 0);
  std::vector<int32_t> sim = std::vector<int32_t>(kSimIntWords, 0);
  std::vector<int32_t> calc = std::vector<int32_t>(kCalcIntWords, 0);
  std::vector<int32_t> kinds = std::vector<int32_t>(kNresp * 2, 0);
  std::vector<int32_t> methods = std::vector<int32_t>(2 * kNresp * 2, 0);
  std::vector<int32_t> stored = std::vector<int32_t>(2 * kNresp * 2, 0);
  std::vector<int32_t> codes;
  std::vector<double> states = std::vector<double>(12, 0.0);
  std::vector<float> a32 = {0.0f}, a38 = {0.0f};
  float constants[20] = {kG, 0, 0, 50.0f};
  int32_t nd = 0, nf = 0;
  std::vector<float> dirs, f767 = std::vector<float>(6, 0.0f), cos1, local1, step1, k1;
  float swell[2] = {}, swell_local[2] = {}, swell_step[2] = {};
  std::vector<float> bb;
  // A selected regular condition: its 7-word record, its values (amplitudes, then periods) and
  // the ascending frequencies of its waves.
  std::vector<int32_t> rew = std::vector<int32_t>(7, 0);
  std::vector<float> rewv = {0.0f}, reg = {0.0f};

  OneBodyRun(std::vector<float> directions, float w1, float dw, std::vector<float> amplitudes)
      : nd(static_cast<int32_t>(directions.size())),
        nf(static_cast<int32_t>(amplitudes.size()) / (2 * static_cast<int32_t>(directions.size()))),
        cos1(amplitudes) {
    ikey[kNbdy - 1] = 1;
    ikey[kNikbdy - 1] = kNik;
    ikey[kIirw - 1] = 1;
    ikey[140 - 1] = 16;
    irw[13 - 1] = nd;
    sim[kNwstd1 - 1] = nf;
    calc[kBlockSteps - 1] = kRows;
    for (float d : directions) dirs.push_back(d);
    for (float d : directions) dirs.push_back(std::sin(d));
    for (float d : directions) dirs.push_back(std::cos(d));
    f767[0] = dw;
    f767[1] = w1;
    for (int32_t i = 0; i < nf; ++i) {
      k1.push_back(WAVNUM(kPi, w1 + static_cast<float>(i) * dw, kG, constants[3], kOut));
    }
    local1.assign(cos1.size(), 0.0f);
    step1.assign(cos1.size(), 0.0f);
    w.define<int32_t>(88, 1);
    w.define<float>(89, 1);
    w.define<double>(667, 6);
    w.define<float>(768, 8);
    w.define<float>(769, 8);
  }
  // The table block of a kind (frequencies, directions, then the tables of its components, all
  // component start positions at `v`) into `a`, its key words from word `w0` of the record.
  void table(std::vector<float>& a, int32_t w0, int32_t kind, std::vector<float> tdir,
             std::vector<float> tfreq, std::vector<float> v) {
    const int32_t nr = static_cast<int32_t>(tdir.size()), ntf = static_cast<int32_t>(tfreq.size());
    a = tfreq;
    a.insert(a.end(), tdir.begin(), tdir.end());
    const int32_t start = static_cast<int32_t>(a.size()) + 1;
    a.insert(a.end(), v.begin(), v.end());
    body[w0 - 1] = nr;
    body[w0] = ntf;
    body[w0 + 1] = 1;
    for (int32_t c = 0; c < 6; ++c) body[w0 + 2 + c] = start;
    ChannelKindTable<int32_t>(kinds.data(), kNresp).kind(kind, 1) = kResultChannel;
    MethodTable<int32_t>(methods.data(), kNresp).word(1, kind, 1) = 2;
    add(kind, 1, {1});
  }
  // Kind 12 of body 1: complex table over tdir x tfreq (direction fastest).
  void force_table(std::vector<float> tdir, std::vector<float> tfreq, std::vector<float> h) {
    table(a32, 34, 12, tdir, tfreq, h);
  }
  // Kind 17 of body 1: real drift coefficients.
  void drift_table(std::vector<float> tdir, std::vector<float> tfreq, std::vector<float> d) {
    table(a38, 59, 17, tdir, tfreq, d);
  }
  void add(int32_t kind, int32_t col, std::vector<int32_t> c) {
    StoredChannelTable<int32_t> st(stored.data(), kNresp);
    st.count(kind, col) = static_cast<int32_t>(c.size());
    st.first(kind, col) = static_cast<int32_t>(codes.size()) + 1;
    codes.insert(codes.end(), c.begin(), c.end());
  }
  void place(double x, double y, double yaw) {
    states[0] = x;
    states[1] = y;
    states[5] = yaw;
  }
  // WTDRES at time t into row `row`; the value of channel position `pos`.
  float run(double t, int32_t& ierr, int32_t pos = 1, int32_t row = 1) {
    bb.assign(static_cast<size_t>(codes.size()) * kRows, 0.0f);
    const float nothing[1] = {0.0f};
    WTDRES(w.ws(), w.rwa(), w.rwa(), w.ipdms.data(), ikey.data(), constants, row, t, kNik,
           body.data(), irw.data(), rew.data(), rewv.data(), sim.data(), calc.data(), kNresp,
           methods.data(), kinds.data(), stored.data(), codes.data(), states.data(), a32.data(),
           nothing, a38.data(), nullptr, nothing, nothing, dirs.data(), swell, f767.data(),
           cos1.data(), swell, local1.data(), swell_local, nullptr, nullptr, nullptr,
           step1.data(), swell_step, k1.data(), swell, reg.data(), bb.data(), kOut, ierr);
    return bb.empty() ? 0.0f : bb[(pos - 1) * kRows + row - 1];
  }
  // WTDVIS at time t into row 1 on the component list of frequencies `freq`, wave-number
  // vectors (kx, ky), directions `dirs` and amplitudes `amp0` at the origin, with its work
  // arrays `local`, `step` and `rel`.
  void visualisation(double t, const std::vector<float>& freq, const std::vector<float>& kx,
                     const std::vector<float>& ky, const std::vector<float>& dirs,
                     const std::vector<float>& amp0, std::vector<float>& local,
                     std::vector<float>& step, std::vector<float>& rel, int32_t& ierr) {
    const float nothing[1] = {0.0f};
    WTDVIS(w.ws(), w.rwa(), w.rwa(), w.dwa(), w.ipdms.data(), ikey.data(), constants, 1, t, kNik,
           1, body.data(), nullptr, sim.data(), calc.data(), kNresp, methods.data(), kinds.data(),
           stored.data(), codes.data(), states.data(), a32.data(), nothing, a38.data(), nullptr,
           nothing, nothing, nothing, nothing, kx.data(), ky.data(), dirs.data(), amp0.data(),
           local.data(), step.data(), rel.data(), freq.data(), nullptr, nullptr, nullptr,
           bb.data(), kOut, ierr);
  }
};

class TimeDomainWaveDriverTest : public ::testing::Test {
 protected:
  testing::ScopedRuntime r;
  int32_t ierr = 0;
  std::string printed() {
    fio::flush_all();
    return r->captured();
  }
};

TEST_F(TimeDomainWaveDriverTest, AYawedBodyTakesItsTableAtTheRelativeDirection) {
  // Waves along +x (beta = 0) at w = 0.5; table directions every 45 degrees over a full turn.
  OneBodyRun run({0.0f}, 0.5f, 0.1f, {1.0f, 0.5f});
  std::vector<float> tdir, h;
  for (int i = 0; i <= 8; ++i) tdir.push_back(static_cast<float>(i) * 0.7853982f);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i <= 8; ++i) {
      h.push_back(1.0f + static_cast<float>(i) + 10.0f * static_cast<float>(c));
      h.push_back(0.5f * static_cast<float>(i) - static_cast<float>(c));
    }
  }
  run.force_table(tdir, {0.5f, 1.0f}, h);
  const std::vector<float> dirs_before = run.dirs;
  const double t = 2.0;
  const cd x = cd(1.0, 0.5) * std::polar(1.0, 0.5 * t);
  struct Case {
    double yaw;
    int row;  // table direction of beta - psi
  };
  for (const Case c : {Case{1.5707963, 6}, Case{0.0, 0}, Case{3.1415927, 4}}) {
    run.place(0.0, 0.0, c.yaw);
    const float v = run.run(t, ierr);
    ASSERT_EQ(ierr, 0) << printed();
    const cd hv(h[2 * c.row], h[2 * c.row + 1]);
    EXPECT_NEAR(v, (hv * x).real(), 2e-5) << c.yaw;
  }
  // The shared direction table is never turned; the local amplitudes are those at the origin.
  EXPECT_EQ(run.dirs, dirs_before);
  EXPECT_EQ(run.local1, run.step1);
  // Away from the origin the component carries the phase of the body's position.
  run.place(10.0, 5.0, 0.0);
  const float v = run.run(t, ierr);
  const cd shifted = x * std::polar(1.0, -static_cast<double>(run.k1[0]) * 10.0);
  EXPECT_NEAR(v, (cd(h[0], h[1]) * shifted).real(), 2e-5);
}

// Two bodies take each the sea moved to its own position and turned to its own heading, not the
// amplitudes the other body was given. Six wave directions (a block of four and two more); the
// table is linear in direction and in frequency with one phase throughout, so its interpolation
// is exact and the forces have a closed form.
TEST_F(TimeDomainWaveDriverTest, EachBodyTakesTheSeaAtItsOwnPositionAndHeading) {
  const std::vector<float> dirs = {0.1f, 0.4f, 0.7f, 1.0f, 1.3f, 1.6f};
  const int32_t nd = 6, nf = 5;
  std::vector<float> amp;
  for (int32_t e = 0; e < nd * nf; ++e) {
    amp.push_back(0.3f * std::cos(0.7f * static_cast<float>(e)));
    amp.push_back(0.2f * std::sin(1.3f * static_cast<float>(e)));
  }
  OneBodyRun run(dirs, 0.45f, 0.1f, amp);
  const std::vector<float> tfreq = {0.4f, 0.6f, 0.8f, 1.0f};
  std::vector<float> tdir, h;
  for (int i = 0; i <= 12; ++i) tdir.push_back(static_cast<float>(i) * 0.5235988f);
  const cd phase = std::polar(1.0, 0.6);
  auto g = [](double beta, double w) { return 2.0 + 0.5 * beta + 3.0 * w; };
  for (float f : tfreq) {
    for (float b : tdir) {
      const cd v = g(b, f) * phase;
      h.push_back(static_cast<float>(v.real()));
      h.push_back(static_cast<float>(v.imag()));
    }
  }
  run.force_table(tdir, tfreq, h);
  // The second body has the same record and table and a channel column of its own.
  run.ikey[kNbdy - 1] = 2;
  run.body.resize(2 * kNik);
  std::copy(run.body.begin(), run.body.begin() + kNik, run.body.begin() + kNik);
  run.kinds.resize(kNresp * 3, 0);
  run.methods.resize(2 * kNresp * 3, 0);
  run.stored.resize(2 * kNresp * 3, 0);
  ChannelKindTable<int32_t>(run.kinds.data(), kNresp).kind(12, 2) = kResultChannel;
  MethodTable<int32_t>(run.methods.data(), kNresp).word(1, 12, 2) = 2;
  run.add(12, 2, {1});
  run.states.assign(24, 0.0);
  const double pose[2][3] = {{5.0, -3.0, 0.3}, {-20.0, 12.0, 2.0}};
  for (int b = 0; b < 2; ++b) {
    for (int i = 0; i < 3; ++i) run.states[12 * b + (i < 2 ? i : 5)] = pose[b][i];
  }
  const double t = 4.0;
  run.run(t, ierr);
  ASSERT_EQ(ierr, 0) << printed();
  for (int b = 0; b < 2; ++b) {
    SCOPED_TRACE(b);
    cd force = 0.0;
    double scale = 0.0;
    for (int32_t f = 0; f < nf; ++f) {
      const float w = 0.45f + static_cast<float>(f) * 0.1f;
      for (int32_t j = 0; j < nd; ++j) {
        const double beta = std::fmod(dirs[j] - pose[b][2] + 4.0 * M_PI, 2.0 * M_PI);
        const double along = pose[b][0] * std::cos(dirs[j]) + pose[b][1] * std::sin(dirs[j]);
        const int32_t e = 2 * (f * nd + j);
        const cd x = cd(amp[e], amp[e + 1]) * std::polar(1.0, double{w} * t) *
                     std::polar(1.0, -double{run.k1[f]} * along);
        force += g(beta, w) * phase * x;
        scale += g(beta, w) * std::abs(x);
      }
    }
    EXPECT_NEAR(run.bb[b * kRows], force.real(), 1e-6 * scale);
  }
  // The local amplitudes end as those at the origin.
  EXPECT_EQ(run.local1, run.step1);
}

TEST_F(TimeDomainWaveDriverTest, AFixedBodyMatchesThePregeneratedFirstOrderSeries) {
  // An FFT-grid sea of 6 frequencies in two directions (wave method 2 keeps the same
  // components for the cosine series, scaled by 2 / sqrt(NT)).
  const int32_t nt = 64, nf = nt / 2 + 1, ifo = 4, nwasp = 6;
  const float dt = 1.0f, dw = 2.0f * kPi / (nt * dt);
  std::vector<float> fft;
  for (int32_t i = 0; i < nwasp; ++i) {
    for (int32_t j = 0; j < 2; ++j) {
      fft.push_back(std::cos(1.3f * i + j) * 3.0f);
      fft.push_back(std::sin(0.7f * i - 2.0f * j) * 3.0f);
    }
  }
  std::vector<float> cosine;
  for (float a : fft) cosine.push_back(a * 2.0f / std::sqrt(static_cast<float>(nt)));
  const float w1 = static_cast<float>(ifo) * dw;
  OneBodyRun run({0.9f, 1.2f}, w1, dw, cosine);
  // Transfer functions over relative directions 0.5 .. 1.0 and four frequencies, with phases
  // that turn across the table.
  const std::vector<float> tdir = {0.5f, 1.0f}, tfreq = {0.2f, 0.5f, 0.7f, 1.0f};
  std::vector<float> h;
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i < 2; ++i) {
      h.push_back(2.0f + std::cos(0.8f * c + 0.3f * i));
      h.push_back(std::sin(1.1f * c - 0.5f * i));
    }
  }
  run.force_table(tdir, tfreq, h);
  const float bx = 3.0f, by = -2.0f, heading = 0.3f;
  run.place(bx, by, heading);

  // The pregenerated series of the same body from the same sea.
  std::vector<float> wdirs = {0.9f, 1.2f}, amp = fft;
  float frec[2] = {dw, w1};
  BodySeaComponents wind{ifo, nwasp, 2, wdirs.data(), amp.data(), frec};
  BodySeaComponents none;
  const int32_t starts[7] = {1, 1, 1, 1, 1, 1, 1};
  BodyCoefficientTables trf{2, 4, starts, tdir.data(), tfreq.data(), h.data()};
  const BodyPlacement placement{kG, run.constants[3], bx, by, heading};
  std::vector<float> out(2 * nf), scratch(2 * nf);
  const int32_t code[1] = {1};
  WAVF1(nt, placement, nf, wind, none, {1, code, out.data()}, trf, scratch.data(), kOut, ierr);
  ASSERT_EQ(ierr, 0) << printed();
  double largest = 0.0;
  for (int32_t m = 0; m < nt; ++m) largest = std::max(largest, std::fabs(double{out[m]}));
  ASSERT_GT(largest, 0.1);
  for (int32_t m = 0; m < nt; m += 3) {
    const float v = run.run(m * dt, ierr);
    ASSERT_EQ(ierr, 0) << printed();
    EXPECT_NEAR(v, out[m], 2e-5 * largest) << m;
  }
}

TEST_F(TimeDomainWaveDriverTest, AFixedBodyMatchesThePregeneratedNewmanDriftSeries) {
  // A long-crested FFT-grid sea and positive drift coefficients covering its frequencies.
  const int32_t nt = 64, nf = nt / 2 + 1, ifo = 5, nwasp = 8;
  const float dt = 1.0f, dw = 2.0f * kPi / (nt * dt);
  std::vector<float> fft;
  for (int32_t i = 0; i < nwasp; ++i) {
    fft.push_back(1.0f + 0.5f * std::cos(1.7f * i));
    fft.push_back(0.8f * std::sin(0.9f * i + 0.2f));
  }
  std::vector<float> cosine;
  for (float a : fft) cosine.push_back(a * 2.0f / std::sqrt(static_cast<float>(nt)));
  const float w1 = static_cast<float>(ifo) * dw;
  OneBodyRun run({0.7f}, w1, dw, cosine);
  const std::vector<float> tdir = {0.0f, 0.5f, 1.0f}, tfreq = {0.3f, 0.6f, 0.9f, 1.3f};
  std::vector<float> d;
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i < 3; ++i) d.push_back(0.4f + 0.3f * c + 0.2f * i);
  }
  run.drift_table(tdir, tfreq, d);
  run.place(4.0, 1.0, 0.2);

  std::vector<float> wdirs = {0.7f}, amp = fft;
  float frec[2] = {dw, w1};
  BodySeaComponents sea{ifo, nwasp, 1, wdirs.data(), amp.data(), frec};
  const int32_t starts[6] = {1, 1, 1, 1, 1, 1};
  BodyCoefficientTables tables{3, 4, starts, tdir.data(), tfreq.data(), d.data()};
  const BodyPlacement placement{kG, run.constants[3], 4.0f, 1.0f, 0.2f};
  std::vector<float> out(2 * nf), s(2 * nwasp), e(2 * nwasp), c(2 * nwasp), spectrum(2 * nf),
      saved(nt + 2);
  const int32_t code[1] = {1};
  WAVF2(2, nt, placement, nf, sea, {1, code, out.data()}, tables,
        {s.data(), e.data(), c.data(), spectrum.data(), saved.data()}, kOut, ierr);
  ASSERT_EQ(ierr, 0) << printed();
  double largest = 0.0;
  for (int32_t m = 0; m < nt; ++m) largest = std::max(largest, std::fabs(double{out[m]}));
  ASSERT_GT(largest, 0.01);
  for (int32_t m = 0; m < nt; m += 3) {
    const float v = run.run(m * dt, ierr);
    ASSERT_EQ(ierr, 0) << printed();
    EXPECT_NEAR(v, out[m], 1e-4 * largest) << m;
  }
}

TEST_F(TimeDomainWaveDriverTest, RegularWavesEachWithTheirOwnDirection) {
  // Two regular waves (periods 12 s and 8 s, directions 0.2 and 1.1 rad); a body at (6, -3)
  // with heading 0.1; a table linear in the relative direction (1 + beta) and flat in
  // frequency up to 0.6 rad/s, so that the second wave (0.785 rad/s) lies above the table.
  OneBodyRun run({0.2f, 1.1f}, 0.0f, 0.0f, {0.5f, 0.2f, -0.3f, 0.4f});
  run.ikey[kIirw - 1] = 0;
  run.ikey[kIrew - 1] = 1;
  run.rew[5 - 1] = 2;
  run.rew[6 - 1] = 1;
  run.rew[7 - 1] = 2;
  run.rewv = {0.5f, 0.5f, 12.0f, 8.0f};
  run.reg = {kTwoPi / 12.0f, kTwoPi / 8.0f};
  run.k1 = {WAVNUM(kPi, run.reg[0], kG, 50.0f, kOut), WAVNUM(kPi, run.reg[1], kG, 50.0f, kOut)};
  std::vector<float> tdir, h;
  for (int i = 0; i <= 8; ++i) tdir.push_back(static_cast<float>(i) * 0.7853982f);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i <= 8; ++i) {
      h.push_back(1.0f + static_cast<float>(i) * 0.7853982f);
      h.push_back(0.0f);
    }
  }
  run.force_table(tdir, {0.3f, 0.6f}, h);
  run.place(6.0, -3.0, 0.1);
  const double t = 5.0;
  const float v = run.run(t, ierr);
  ASSERT_EQ(ierr, 0) << printed();
  // First order: only the wave inside the table contributes.
  const double b = 0.2, w = kTwoPi / 12.0f, k = run.k1[0];
  const cd x = cd(0.5, 0.2) * std::polar(1.0, w * t) *
               std::polar(1.0, -k * (6.0 * std::cos(b) - 3.0 * std::sin(b)));
  EXPECT_NEAR(v, ((1.0 + (b - 0.1)) * x).real(), 2e-5);
  EXPECT_EQ(run.local1, run.step1);
}

TEST_F(TimeDomainWaveDriverTest, AnIrregularSeaWithoutWindSeaFrequenciesFailsAtTheFirstBody) {
  OneBodyRun run({0.0f}, 0.5f, 0.1f, {1.0f, 0.0f});
  run.sim[kNwstd1 - 1] = 0;
  run.run(0.0, ierr);
  EXPECT_EQ(ierr, -1);
  const std::string p = printed();
  EXPECT_TRUE(p.find("       NWSTD1=     0 No. of frequencies of wind sea \n\nmust  be > 0 \n") !=
              std::string::npos)
      << p;
  EXPECT_TRUE(p.find("WTDRES") != std::string::npos && p.find("8010") != std::string::npos);
}

TEST_F(TimeDomainWaveDriverTest, ADiffractedWavePointTurnsItsHorizontalComponents) {
  // One point with all seven components, each a constant transfer function c (component c)
  // over a full turn of directions and two frequencies; the body at the origin, heading 90
  // degrees: components 1, 2 and 4, 5 come out turned into global axes.
  OneBodyRun run({0.3f}, 0.5f, 0.1f, {0.7f, -0.4f});
  const int32_t nr = 9, ntf = 2, o = 1;
  int32_t* h = run.w.define<int32_t>(88, 16);
  std::vector<float> a89(o + 2 + ntf + nr + 7 * 2 * nr * ntf, 0.0f);
  a89[o + 2] = 0.4f;
  a89[o + 3] = 1.0f;
  for (int i = 0; i < nr; ++i) a89[o + 2 + ntf + i] = static_cast<float>(i) * 0.7853982f;
  const int32_t first = o + 3 + ntf + nr;  // position of the first table
  const int32_t order[7] = {1, 2, 3, 7, 4, 5, 6};
  h[0] = o;
  h[1] = ntf;
  h[2] = nr;
  for (int q = 0; q < 7; ++q) {
    const int32_t start = first + q * 2 * nr * ntf;
    h[3 + q] = start;
    for (int e = 0; e < nr * ntf; ++e) a89[start - 1 + 2 * e] = static_cast<float>(order[q]);
  }
  std::copy(a89.begin(), a89.end(), run.w.define<float>(89, static_cast<int64_t>(a89.size())));
  run.body[kDiffEntryCount - 1] = 1;
  run.body[kDiffEntryStart - 1] = 1;
  ChannelKindTable<int32_t>(run.kinds.data(), kNresp).kind(5, 1) = kResultChannel;
  run.add(5, 1, {11, 12, 13, 17, 14, 15, 16});
  run.place(0.0, 0.0, 1.5707963);
  const double t = 4.0;
  run.run(t, ierr);
  ASSERT_EQ(ierr, 0) << printed();
  const double z = (cd(0.7, -0.4) * std::polar(1.0, 0.5 * t)).real();
  const double expect[7] = {-2 * z, 1 * z, 3 * z, 7 * z, -5 * z, 4 * z, 6 * z};
  for (int c = 0; c < 7; ++c) EXPECT_NEAR(run.bb[c * kRows], expect[c], 1e-5) << c;
}

TEST_F(TimeDomainWaveDriverTest, StripPointsOfADistributedElementFollowTheBody) {
  // One element of wave-particle model 3 with 5 strips: only strips 1 and 5, at 1/10 and 9/10
  // of the way from end 1 to end 2, each with 3 particle-motion codes and one elevation code.
  OneBodyRun run({0.4f}, 0.6f, 0.1f, {0.8f, -0.3f});
  std::vector<int32_t> a51 = {5, 0, 0, 0, 0, 3, 0, 0};
  std::vector<float> a52(20, 0.0f);
  a52[kElEnd1 - 1] = -10.0f, a52[kElEnd1] = 0.0f, a52[kElEnd1 + 1] = -2.0f;  // end 1, body axes
  a52[kElEnd2 - 1] = 10.0f, a52[kElEnd2] = 0.0f, a52[kElEnd2 + 1] = -2.0f;   // end 2
  run.body[kDistElementCount - 1] = 1;
  run.body[kDistIntStart - 1] = 1;
  run.body[kDistRealStart - 1] = 1;
  ChannelKindTable<int32_t>(run.kinds.data(), kNresp).kind(4, 1) = kResultChannel;
  run.add(4, 1, {10011, 10012, 10013, 10017, 10051, 10052, 10053, 10057});
  run.place(0.0, 0.0, 1.5707963);  // yawed 90 degrees: the element lies along global y
  run.bb.assign(run.codes.size() * kRows, 0.0f);
  const float nothing[1] = {0.0f};
  const double t = 1.5;
  WTDRES(run.w.ws(), run.w.rwa(), run.w.rwa(), run.w.ipdms.data(), run.ikey.data(),
         run.constants, 2, t, kNik, run.body.data(), run.irw.data(), nullptr, nullptr,
         run.sim.data(), run.calc.data(), kNresp, run.methods.data(), run.kinds.data(),
         run.stored.data(), run.codes.data(), run.states.data(), nothing, nothing, nothing,
         a51.data(), a52.data(), nothing, run.dirs.data(), run.swell, run.f767.data(),
         run.cos1.data(), run.swell, run.local1.data(), run.swell_local, nullptr, nullptr,
         nullptr, run.step1.data(), run.swell_step, run.k1.data(), run.swell, nullptr,
         run.bb.data(), kOut, ierr);
  ASSERT_EQ(ierr, 0) << printed();
  const double k = run.k1[0], w = 0.6, h = run.constants[3];
  const double a = std::cosh(k * (h - 2.0)) / std::sinh(k * h);
  for (int strip = 0; strip < 2; ++strip) {
    const double yy = strip == 0 ? -8.0 : 8.0;  // 1/10 and 9/10 of -10 .. 10, along global y
    const cd zeta = cd(0.8, -0.3) * std::polar(1.0, w * t) *
                    std::polar(1.0, -k * (yy * std::sin(0.4)));
    const int32_t base = 4 * strip;  // channel positions of the strip, from 0
    auto value = [&](int32_t pos) { return run.bb[pos * kRows + 1]; };
    EXPECT_NEAR(value(base + 0), (w * a * std::cos(0.4) * zeta).real(), 1e-5) << strip;
    EXPECT_NEAR(value(base + 1), (w * a * std::sin(0.4) * zeta).real(), 1e-5) << strip;
    EXPECT_NEAR(value(base + 3), zeta.real(), 1e-5) << strip;
  }
}

TEST_F(TimeDomainWaveDriverTest, TheElevationAtTheOriginCarriesTheSeasVariance) {
  // A cosine-series sea of 100 frequencies 0.01 rad/s apart in three directions: over the
  // repeat period 2 pi / 0.01 the elevation's variance at the origin is m0 = sum over the
  // frequencies of |sum over the directions of X|^2 / 2, so its significant height is
  // 4 sqrt(m0) (up to the sum-frequency terms, well below 1 %).
  const int32_t nw = 100, nd = 3;
  std::vector<float> amp;
  for (int32_t i = 0; i < nw; ++i) {
    for (int32_t j = 0; j < nd; ++j) {
      const float a = 0.2f * std::exp(-0.5f * std::pow((i - 40) / 15.0f, 2.0f)) * (1.0f + 0.3f * j);
      const float ph = std::fmod(2.3f * i * i + 1.7f * j, 6.2831855f);
      amp.push_back(a * std::cos(ph));
      amp.push_back(a * std::sin(ph));
    }
  }
  double m0 = 0.0;
  for (int32_t i = 0; i < nw; ++i) {
    cd x = 0.0;
    for (int32_t j = 0; j < nd; ++j) x += cd(amp[2 * (i * nd + j)], amp[2 * (i * nd + j) + 1]);
    m0 += 0.5 * std::norm(x);
  }
  OneBodyRun run({0.2f, 0.6f, 1.0f}, 0.3f, 0.01f, amp);
  ChannelKindTable<int32_t>(run.kinds.data(), kNresp).kind(2, 2) = kResultChannel;
  run.add(2, 2, {0});
  const int32_t steps = 1256;  // 628 s at 0.5 s
  double sum = 0.0, sum2 = 0.0;
  for (int32_t m = 0; m < steps; ++m) {
    const double v = run.run(0.5 * m, ierr, 1, 1 + m % kRows);
    ASSERT_GE(ierr, 0) << printed();
    sum += v;
    sum2 += v * v;
  }
  const double var = sum2 / steps - (sum / steps) * (sum / steps);
  EXPECT_NEAR(4.0 * std::sqrt(var), 4.0 * std::sqrt(m0), 0.01 * 4.0 * std::sqrt(m0));
}

// The component list of the visualisation method: two components, a body yawed and away from
// the origin, a first-order table linear in the relative direction and flat in frequency,
// tabulated over 0 .. 2 pi or over -pi .. pi. A relative direction in [0, 2 pi) beyond the
// second table's end takes the table's value a whole turn lower, never an extrapolation.
TEST_F(TimeDomainWaveDriverTest, TheVisualisationMethodSumsTheComponentList) {
 for (const float first : {0.0f, -kPi}) {
  SCOPED_TRACE(first);
  OneBodyRun run({0.0f}, 0.5f, 0.1f, {1.0f, 0.0f});
  std::vector<float> tdir, h;
  for (int i = 0; i <= 8; ++i) tdir.push_back(first + static_cast<float>(i) * 0.7853982f);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i <= 8; ++i) {
      h.push_back(1.0f + static_cast<float>(i));
      h.push_back(0.0f);
    }
  }
  run.force_table(tdir, {0.4f, 1.0f}, h);
  ChannelKindTable<int32_t>(run.kinds.data(), kNresp).kind(2, 2) = kResultChannel;
  run.add(2, 2, {0});  // the elevation at the origin
  const int32_t nca = 2;
  run.sim[kNca - 1] = nca;
  const std::vector<float> w = {0.5f, 0.8f}, theta = {0.0f, 1.0f};
  std::vector<float> kx, ky, dirs = theta, amp0 = {1.0f, 0.5f, -0.4f, 0.9f};
  for (int m = 0; m < nca; ++m) dirs.push_back(std::cos(theta[m]));
  for (int m = 0; m < nca; ++m) dirs.push_back(std::sin(theta[m]));
  float* k = run.w.define<float>(784, nca);
  for (int m = 0; m < nca; ++m) {
    k[m] = w[m] * w[m] / kG;
    kx.push_back(k[m] * std::cos(theta[m]));
    ky.push_back(k[m] * std::sin(theta[m]));
  }
  run.constants[3] = 1000.0f;
  run.place(5.0, 2.0, 0.5);
  std::vector<float> local(4), step(4), rel(2);
  run.bb.assign(run.codes.size() * kRows, 0.0f);
  const double t = 3.0;
  run.visualisation(t, w, kx, ky, dirs, amp0, local, step, rel, ierr);
  ASSERT_EQ(ierr, 0) << printed();
  cd force = 0.0, elevation = 0.0;
  for (int m = 0; m < nca; ++m) {
    const cd x = cd(amp0[2 * m], amp0[2 * m + 1]) * std::polar(1.0, double{w[m]} * t);
    elevation += x;
    double relm = theta[m] - 0.5;
    if (relm < first) relm += 2.0 * M_PI;
    force += (1.0 + (relm - first) / 0.7853982) * x * std::polar(1.0, -(5.0 * kx[m] + 2.0 * ky[m]));
  }
  EXPECT_NEAR(run.bb[0], force.real(), 2e-5);
  EXPECT_NEAR(run.bb[kRows], elevation.real(), 1e-6);
  EXPECT_EQ(local, step);  // the amplitudes come back to those at the origin
  if (first != 0.0f) continue;
  // Without components the call fails before storing anything.
  run.sim[kNca - 1] = 0;
  run.bb.assign(run.bb.size(), 0.0f);
  run.visualisation(t, w, kx, ky, dirs, amp0, local, step, rel, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(printed().find("       NCA =     0 No. of frequencies of waves ") != std::string::npos);
  EXPECT_EQ(run.bb[0], 0.0f);
 }
}

// The component list of nca components of the visualisation method at frequencies freq(m) and
// directions dir(m) (m = 0, 1, ...), their deep-water wave numbers into array 784 of the run:
// frequencies, directions, wave-number vectors, the direction table (theta, cos, sin blocks)
// and the amplitudes 0.5 cos(1.1 m) + 0.4 i sin(0.9 m) at the origin.
struct ComponentList {
  std::vector<float> w, theta, kx, ky, dirs, amp0;
};
template <class Freq, class Dir>
ComponentList component_list(OneBodyRun& run, int32_t nca, Freq freq, Dir dir) {
  ComponentList c;
  run.sim[kNca - 1] = nca;
  float* k = run.w.define<float>(784, nca);
  for (int32_t m = 0; m < nca; ++m) {
    const float fm = static_cast<float>(m);
    c.w.push_back(freq(fm));
    c.theta.push_back(dir(fm));
    k[m] = c.w[m] * c.w[m] / kG;
    c.kx.push_back(k[m] * std::cos(c.theta[m]));
    c.ky.push_back(k[m] * std::sin(c.theta[m]));
    c.amp0.push_back(0.5f * std::cos(1.1f * fm));
    c.amp0.push_back(0.4f * std::sin(0.9f * fm));
  }
  c.dirs = c.theta;
  for (int32_t m = 0; m < nca; ++m) c.dirs.push_back(std::cos(c.theta[m]));
  for (int32_t m = 0; m < nca; ++m) c.dirs.push_back(std::sin(c.theta[m]));
  return c;
}

// Seven components of the visualisation method (a block of four and three more), each at its
// own frequency and direction, on a table linear in direction and in frequency with one phase
// throughout: the interpolation is exact and the force has a closed form.
TEST_F(TimeDomainWaveDriverTest, TheVisualisationMethodInterpolatesEachComponentInBothArguments) {
  OneBodyRun run({0.0f}, 0.5f, 0.1f, {1.0f, 0.0f});
  const std::vector<float> tfreq = {0.3f, 0.6f, 0.9f, 1.2f};
  std::vector<float> tdir, h;
  for (int i = 0; i <= 12; ++i) tdir.push_back(static_cast<float>(i) * 0.5235988f);
  const cd phase = std::polar(1.0, -0.4);
  auto g = [](double beta, double w) { return 1.5 + 0.4 * beta + 2.0 * w; };
  for (float f : tfreq) {
    for (float b : tdir) {
      const cd v = g(b, f) * phase;
      h.push_back(static_cast<float>(v.real()));
      h.push_back(static_cast<float>(v.imag()));
    }
  }
  run.force_table(tdir, tfreq, h);
  const int32_t nca = 7;
  auto [w, theta, kx, ky, dirs, amp0] = component_list(
      run, nca, [](float m) { return 0.35f + 0.12f * m; }, [](float m) { return 0.3f + 0.8f * m; });
  run.constants[3] = 1000.0f;
  const double x0 = -4.0, y0 = 7.0, yaw = 0.9;
  run.place(x0, y0, yaw);
  std::vector<float> local(2 * nca), step(2 * nca), rel(nca);
  run.bb.assign(run.codes.size() * kRows, 0.0f);
  const double t = 2.5;
  run.visualisation(t, w, kx, ky, dirs, amp0, local, step, rel, ierr);
  ASSERT_EQ(ierr, 0) << printed();
  cd force = 0.0;
  double scale = 0.0;
  for (int32_t m = 0; m < nca; ++m) {
    const double beta = std::fmod(theta[m] - yaw + 4.0 * M_PI, 2.0 * M_PI);
    const cd x = cd(amp0[2 * m], amp0[2 * m + 1]) * std::polar(1.0, double{w[m]} * t) *
                 std::polar(1.0, -(x0 * kx[m] + y0 * ky[m]));
    force += g(beta, w[m]) * phase * x;
    scale += g(beta, w[m]) * std::abs(x);
  }
  EXPECT_NEAR(run.bb[0], force.real(), 1e-6 * scale);
}

// The directions of the components relative to the body, kept by WTDVIS in its work array, are
// those ANGLE_MOD_2PI gives to the bit: a difference of no turn or of less than a turn on either
// side (0, -0, a whole turn below, the floats next to the ends: exact at heading 0) and of
// several turns, in blocks of four and a tail.
TEST_F(TimeDomainWaveDriverTest, TheVisualisationMethodTakesEachDirectionRelativeToTheHeading) {
 for (const double yaw : {0.0, 0.5, -2.0}) {
  SCOPED_TRACE(yaw);
  OneBodyRun run({0.0f}, 0.5f, 0.1f, {1.0f, 0.0f});
  std::vector<float> tdir, h;
  for (int i = 0; i <= 8; ++i) tdir.push_back(static_cast<float>(i) * 0.7853982f);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i <= 8; ++i) {
      h.push_back(1.0f + static_cast<float>(i));
      h.push_back(0.5f);
    }
  }
  run.force_table(tdir, {0.3f, 1.5f}, h);
  const float psi = ANGLE_MOD_2PI(static_cast<float>(yaw));
  const float inf = std::numeric_limits<float>::infinity();
  // In fours as they are taken: each end of the range beside differences inside it.
  const std::vector<float> diff = {0.0f, -0.0f, -kTwoPi, -3.0f,
                                   kTwoPi, std::nextafter(-kTwoPi, 0.0f), 3.0f, 1.0f,
                                   std::nextafter(kTwoPi, 0.0f), std::nextafter(0.0f, -inf), 20.0f,
                                   -20.0f, -kTwoPi - 0.5f, 1.0e4f};
  const int32_t nca = static_cast<int32_t>(diff.size());
  auto [w, theta, kx, ky, dirs, amp0] = component_list(
      run, nca, [](float m) { return 0.4f + 0.05f * m; },
      [&](float m) { return diff[static_cast<size_t>(m)] + psi; });
  run.constants[3] = 1000.0f;
  run.place(1.0, 2.0, yaw);
  std::vector<float> local(2 * nca), step(2 * nca), rel(nca);
  run.bb.assign(run.codes.size() * kRows, 0.0f);
  run.visualisation(1.0, w, kx, ky, dirs, amp0, local, step, rel, ierr);
  ASSERT_EQ(ierr, 0) << printed();
  for (int32_t m = 0; m < nca; ++m) {
    SCOPED_TRACE(m);
    const float expected = ANGLE_MOD_2PI(theta[m] - psi);
    EXPECT_EQ(std::signbit(rel[m]), std::signbit(expected));
    EXPECT_EQ(rel[m], expected);
    EXPECT_TRUE(rel[m] >= 0.0f && rel[m] <= kTwoPi);
  }
 }
}

// Thirty-one components of the visualisation method (whole blocks of eight, a block of four
// and three more) scattered over the circle at rising frequencies, on tables of uneven spacing
// in direction (over 0 .. 2 pi, and over -pi .. pi, which the relative directions reach by a
// whole turn) and in frequency, whose values are no linear function of either and turn in
// phase from cell to cell: the first-order force is the table at each component (linear in re
// and im and rescaled to the linear modulus, in direction and then in frequency) times its
// amplitude at the body, and the drift force the quadratic form of csqrt(D) times the
// amplitudes, D bilinear, each from the cells a plain search of the tables finds.
TEST_F(TimeDomainWaveDriverTest, TheVisualisationMethodFindsEachComponentsCellInUnevenTables) {
  const std::vector<float> tfreq = {0.3f, 0.5f, 0.6f, 0.9f, 1.4f, 1.8f};
  const std::vector<float> spacing = {0.0f, 0.2f, 0.3f, 1.0f,  1.05f,
                                      2.0f, 3.5f, 4.0f, 5.5f, 6.2831855f};
  for (const float first : {0.0f, -kPi}) {
    SCOPED_TRACE(first);
    std::vector<float> tdir;
    for (float d : spacing) tdir.push_back(first + d);
    // H of modulus 1.5 + 0.5 sin(2.3 beta) + w^2 and phase 0.7 sin(beta) + 0.5 w, and D of
    // either sign.
    auto g = [](double b, double w) {
      return std::polar(1.5 + 0.5 * std::sin(2.3 * b) + w * w, 0.7 * std::sin(b) + 0.5 * w);
    };
    auto d = [](double b, double w) { return std::cos(1.7 * b) + 0.3 * w - 0.2; };
    std::vector<float> h, dt;
    for (float f : tfreq) {
      for (float b : tdir) {
        const cd v = g(b, f);
        h.push_back(static_cast<float>(v.real()));
        h.push_back(static_cast<float>(v.imag()));
        dt.push_back(static_cast<float>(d(b, f)));
      }
    }
    OneBodyRun run({0.0f}, 0.5f, 0.1f, {1.0f, 0.0f});
    run.force_table(tdir, tfreq, h);
    run.drift_table(tdir, tfreq, dt);
    const int32_t nca = 31;
    auto [w, theta, kx, ky, dirs, amp0] = component_list(
        run, nca, [](float m) { return 0.32f + 0.047f * m; },
        [](float m) { return std::fmod(0.2f + 2.39996f * m, 6.2831855f); });
    run.constants[3] = 1000.0f;
    const double x0 = 6.0, y0 = -3.0, yaw = 2.2, t = 4.5;
    run.place(x0, y0, yaw);
    std::vector<float> local(2 * nca), step(2 * nca), rel(nca);
    run.bb.assign(run.codes.size() * kRows, 0.0f);
    run.visualisation(t, w, kx, ky, dirs, amp0, local, step, rel, ierr);
    ASSERT_EQ(ierr, 0) << printed();

    // The interval (from 0) of x in a rising table by a plain scan, the ends extended.
    auto interval = [](const std::vector<float>& xs, double x) {
      size_t i = 0;
      while (i + 2 < xs.size() && xs[i + 1] <= x) ++i;
      return i;
    };
    // Between two table values at weight u of the second: linear, and for complex values
    // rescaled to the linear modulus.
    auto between = [](auto a, auto b, double u) {
      const auto v = a + (b - a) * u;
      if constexpr (std::is_same_v<decltype(v), const cd>) {
        return v * ((std::abs(a) + (std::abs(b) - std::abs(a)) * u) / std::abs(v));
      } else {
        return v;
      }
    };
    // In direction on the two columns of the frequency's interval, then in frequency.
    auto table_at = [&](auto&& f, double b, double wm) {
      const size_t j = interval(tdir, b), c = interval(tfreq, wm);
      const double u = (b - tdir[j]) / (tdir[j + 1] - tdir[j]);
      const double v = (wm - tfreq[c]) / (tfreq[c + 1] - tfreq[c]);
      auto at = [&](size_t cc) {
        return between(f(tdir[j], tfreq[cc]), f(tdir[j + 1], tfreq[cc]), u);
      };
      return between(at(c), at(c + 1), v);
    };
    cd force = 0.0, p = 0.0, q = 0.0;
    double scale = 0.0, root_scale = 0.0;
    for (int32_t m = 0; m < nca; ++m) {
      double beta = std::fmod(theta[m] - yaw + 4.0 * M_PI, 2.0 * M_PI);
      if (beta > tdir.back()) beta -= 2.0 * M_PI;
      const cd x = cd(amp0[2 * m], amp0[2 * m + 1]) * std::polar(1.0, double{w[m]} * t) *
                   std::polar(1.0, -(x0 * kx[m] + y0 * ky[m]));
      const cd gm = table_at(g, beta, w[m]);
      const double dm = table_at(d, beta, w[m]);
      force += gm * x;
      scale += std::abs(gm) * std::abs(x);
      const cd root = dm >= 0.0 ? cd(std::sqrt(dm), 0.0) : cd(0.0, std::sqrt(-dm));
      p += root * x.real();
      q += root * x.imag();
      root_scale += std::sqrt(std::fabs(dm)) * std::abs(x);
    }
    EXPECT_NEAR(run.bb[0], force.real(), 1e-6 * scale);
    const double drift = q.real() * q.real() - q.imag() * q.imag() + p.real() * p.real() -
                         p.imag() * p.imag();
    EXPECT_NEAR(run.bb[kRows], drift, 1e-5 * root_scale * root_scale);
  }
}

// The components' places in the table frequencies are kept from call to call; a new list in
// the same arrays (a later run) is placed anew. The table is piecewise linear in frequency, so
// a component interpolated in the interval of the earlier list would be off.
TEST_F(TimeDomainWaveDriverTest, TheVisualisationMethodPlacesANewComponentListAnew) {
  OneBodyRun run({0.0f}, 0.5f, 0.1f, {1.0f, 0.0f});
  std::vector<float> tdir, h;
  for (int i = 0; i <= 8; ++i) tdir.push_back(static_cast<float>(i) * 0.7853982f);
  const std::vector<float> tfreq = {0.4f, 0.7f, 1.0f}, g = {1.0f, 2.0f, 5.0f};
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i <= 8; ++i) {
      h.push_back((1.0f + static_cast<float>(i)) * g[c]);
      h.push_back(0.0f);
    }
  }
  run.force_table(tdir, tfreq, h);
  const int32_t nca = 2;
  run.sim[kNca - 1] = nca;
  run.constants[3] = 1000.0f;
  run.place(5.0, 2.0, 0.5);
  std::vector<float> w(nca), kx(nca), ky(nca), dirs(3 * nca), local(4), step(4), rel(2);
  const std::vector<float> theta = {1.0f, 2.0f}, amp0 = {1.0f, 0.5f, -0.4f, 0.9f};
  float* k = run.w.define<float>(784, nca);
  const double t = 3.0;
  for (const auto& list : {std::vector<float>{0.5f, 0.6f}, std::vector<float>{0.8f, 0.95f}}) {
    SCOPED_TRACE(list[0]);
    for (int m = 0; m < nca; ++m) {
      w[m] = list[m];
      k[m] = w[m] * w[m] / kG;
      kx[m] = k[m] * std::cos(theta[m]);
      ky[m] = k[m] * std::sin(theta[m]);
      dirs[m] = theta[m];
      dirs[nca + m] = std::cos(theta[m]);
      dirs[2 * nca + m] = std::sin(theta[m]);
    }
    run.bb.assign(run.codes.size() * kRows, 0.0f);
    run.visualisation(t, w, kx, ky, dirs, amp0, local, step, rel, ierr);
    ASSERT_EQ(ierr, 0) << printed();
    cd force = 0.0;
    for (int m = 0; m < nca; ++m) {
      const cd x = cd(amp0[2 * m], amp0[2 * m + 1]) * std::polar(1.0, double{w[m]} * t);
      const int c = w[m] < 0.7f ? 0 : 1;
      const double gw = g[c] + (g[c + 1] - g[c]) * (w[m] - tfreq[c]) / 0.3;
      const double hd = 1.0 + (theta[m] - 0.5) / 0.7853982;
      force += hd * gw * x * std::polar(1.0, -(5.0 * kx[m] + 2.0 * ky[m]));
    }
    EXPECT_NEAR(run.bb[0], force.real(), 5e-5);
  }
}

}  // namespace
}  // namespace vork

namespace vork {
namespace {

// The barge's sea made by the cosine-series method: JONSWAP Hs 4 m, Tp 9 s, gamma 3.3 (code
// 23), about the x axis, 400 frequencies between the spectrum's bounds, random phases from
// seed 1; cosine-squared spreading over nd directions (code 1) or long-crested (code 0).
struct CosineSeriesSea {
  int32_t rec[14] = {};
  float params[3] = {4.0f, 9.0f, 3.3f};
  float spread[2] = {0.0f, 2.0f};
  std::vector<int32_t> isim = std::vector<int32_t>(30, 0);
  std::vector<float> rsim = std::vector<float>(20, 0.0f);
  std::vector<float> a760 = std::vector<float>(6, 0.0f), a761 = std::vector<float>(33, 0.0f),
                     a762 = std::vector<float>(33, 0.0f), a765, a766 = std::vector<float>(2, 0.0f),
                     a767 = std::vector<float>(6, 0.0f), scratch;
  float g = kG;
  int32_t nwt = 400, nd = 0, ierr = 7;
  CosineSeriesSea(int32_t spreading, int32_t ndir)
      : a765(2 * 11 * 400, 0.0f), scratch(6 * 1024, 0.0f) {
    rec[kWindSeaSpectrum - 1] = 23;
    rec[kWindSeaSpreading - 1] = spreading;
    rec[kWindSeaDirections - 1] = ndir;
    isim[1] = 3;  // the cosine series only
    isim[2] = 1;  // seed
    isim[4] = 1;  // deterministic amplitudes
    isim[5] = nwt;
    isim[15] = 1024;
    rsim[0] = 0.5f;
    const IrregularSeaInput in{rec, params, params, spread, spread};
    const SeaComponentSet set{a760.data(), a761.data(), a762.data(), nullptr, nullptr,
                              a765.data(), a766.data(), a767.data()};
    const SeaComponentScratch scr{scratch.data(), scratch.data() + 1024, scratch.data() + 2048,
                                  scratch.data() + 3072, scratch.data() + 4096,
                                  scratch.data() + 5120};
    WAVFCI(in, isim.data(), rsim.data(), &g, set, scr, kOut, ierr);
    nd = std::max(ndir, 1);
    a765.resize(2 * static_cast<size_t>(nd * nwt));
  }
  float w1() const { return a767[1]; }
  float dw() const { return a767[0]; }
  std::vector<float> directions() const { return {a761.begin(), a761.begin() + nd}; }
};

// D(beta, w) = 50 + 30 cos(beta) + 20 w over -pi .. pi and 0.1 .. 3.2 rad/s: positive, and
// linear in frequency, so that the table interpolations of both sides are exact in w.
struct PositiveDrift {
  std::vector<float> tdir, tfreq, d;
  PositiveDrift() {
    for (int i = 0; i <= 8; ++i) tdir.push_back(-kPi + 0.25f * kPi * i);
    for (int j = 0; j <= 31; ++j) tfreq.push_back(0.1f + 0.1f * j);
    for (float w : tfreq)
      for (float b : tdir) d.push_back(50.0f + 30.0f * std::cos(b) + 20.0f * w);
  }
};

// The elevation at the origin and the surge drift of a body there, over one repeat period
// 2 pi / dw of the cosine series in 2048 steps (the component frequencies are then exactly
// orthogonal over the record), against the spectrum (4 sqrt(m0) = Hs, the periodogram) and
// against the mean drift integrated over the spectrum. Long-crested, each frequency holds one
// component and the record's statistics equal their expectations but for the spectrum's
// truncation; spread, the directions of one frequency add with random phases at the origin,
// so each frequency's share of the variance (or of the drift) scatters by about its mean, and
// the periodogram averaged over 20 frequencies (40 degrees of freedom) lies within
// [0.375, 2.0] of the spectrum with probability 0.9998.
TEST_F(TimeDomainWaveDriverTest, TheCosineSeriesSeaCarriesItsSpectrumAndItsMeanDrift) {
  const struct {
    const char* what;
    int32_t spreading, ndir;
    bool exact;
  } cases[] = {{"long-crested", 0, 1, true}, {"cos**2 over 11 directions", 1, 11, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CosineSeriesSea sea(c.spreading, c.ndir);
    ASSERT_EQ(sea.ierr, 0) << printed();
    ASSERT_EQ(sea.isim[22], sea.nwt);  // NWSTD1
    OneBodyRun run(sea.directions(), sea.w1(), sea.dw(), sea.a765);
    ChannelKindTable<int32_t>(run.kinds.data(), kNresp).kind(2, 2) = kResultChannel;
    run.add(2, 2, {0});  // the elevation at the origin: channel position 1
    const PositiveDrift drift;
    run.drift_table(drift.tdir, drift.tfreq, drift.d);  // surge drift: channel position 2

    const int32_t n = 2048;
    const double dt = 2.0 * kPi / sea.dw() / n;
    std::vector<double> eta(n), fx(n);
    for (int32_t m = 0; m < n; ++m) {
      const int32_t row = 1 + m % kRows;
      run.run(m * dt, ierr, 1, row);
      ASSERT_GE(ierr, 0) << printed();
      eta[m] = run.bb[row - 1];
      fx[m] = run.bb[kRows + row - 1];
    }

    // The sampling spreads of the variance and of the mean drift.
    const int32_t nw = sea.nwt, nd = sea.nd;
    const std::vector<float> dirs = sea.directions();
    double var_spread = 0.0, drift_spread = 0.0;
    for (int32_t i = 0; i < nw; ++i) {
      double e = 0.0, f = 0.0;
      const double w = sea.w1() + i * double{sea.dw()};
      for (int32_t j = 0; j < nd; ++j) {
        const double a2 = std::norm(cd(sea.a765[2 * (i * nd + j)], sea.a765[2 * (i * nd + j) + 1]));
        e += 0.5 * a2;
        f += (50.0 + 30.0 * std::cos(dirs[j]) + 20.0 * w) * a2;
      }
      var_spread += e * e;
      drift_spread += f * f;
    }
    var_spread = c.exact ? 0.0 : std::sqrt(var_spread);
    drift_spread = c.exact ? 0.0 : std::sqrt(drift_spread);

    // Hs 4 m: m0 = 1 m**2.
    double mean = 0.0, var = 0.0;
    for (double v : eta) mean += v / n;
    for (double v : eta) var += (v - mean) * (v - mean) / n;
    // The spectrum's truncation to 0.5 .. 4.5 peak frequencies keeps all but 0.1 % of m0.
    EXPECT_NEAR(var, 1.0, 4.0 * var_spread + 0.005) << "Hs " << 4.0 * std::sqrt(var);

    // The periodogram at the component frequencies, by bands of 20, against the input spectrum.
    std::vector<float> spectrum(static_cast<size_t>(nw));
    int32_t nf = nw, ishape = 0, st = 0;
    float step = sea.dw(), lo = -sea.w1(), hi = -(sea.w1() + (nw - 1) * sea.dw()), par[10] = {};
    WAMSPC(23, nf, sea.params, 1, ishape, kG, spectrum.data(), step, lo, hi, par, kOut, st);
    ASSERT_EQ(st, 0) << printed();
    const float peak = *std::max_element(spectrum.begin(), spectrum.end());
    const int32_t band = 20;
    int32_t bands = 0;
    for (int32_t b0 = 0; b0 + band <= nw; b0 += band) {
      double est = 0.0, input = 0.0;
      for (int32_t i = b0; i < b0 + band; ++i) {
        const double w = sea.w1() + i * double{sea.dw()};
        cd z = 0.0;
        for (int32_t m = 0; m < n; ++m) z += eta[m] * std::polar(1.0, -w * m * dt);
        est += std::norm(2.0 * z / static_cast<double>(n)) / (2.0 * sea.dw());
        input += spectrum[i];
      }
      if (input < 0.02 * peak * band) continue;  // the far tails: too little energy to judge
      ++bands;
      const double from = sea.w1() + b0 * sea.dw();
      EXPECT_GT(est, (c.exact ? 0.99 : 0.375) * input) << "band from " << from << " rad/s";
      EXPECT_LT(est, (c.exact ? 1.01 : 2.0) * input) << "band from " << from << " rad/s";
    }
    EXPECT_GE(bands, 4);

    // The mean drift of the record against that of the sea's spectrum.
    std::vector<int32_t> irrec(sea.rec, sea.rec + 14);
    const int32_t nfreq = 1200;
    std::vector<float> s(2 * nfreq), uwork(5 * nd), dbar(drift.tfreq.size());
    float fdrift = 0.0f, dfdhead = 0.0f, tchar = 0.0f;
    WAVF2A(kDriftForce, 1, 0, 1, 1, 0, nullptr, irrec.data(), sea.params, sea.spread, nfreq,
           s.data(), 0.005f, uwork.data(), dbar.data(), static_cast<int32_t>(drift.tdir.size()),
           static_cast<int32_t>(drift.tfreq.size()), drift.tdir.data(), drift.tfreq.data(),
           drift.d.data(), kG, 0.0f, 0.0f, fdrift, dfdhead, tchar, kOut, st);
    ASSERT_EQ(st, 0) << printed();
    ASSERT_GT(fdrift, 100.0f);
    double fmean = 0.0;
    for (double v : fx) fmean += v / n;
    // The quadrature of the mean drift over its own grid agrees to 0.5 %.
    EXPECT_NEAR(fmean, fdrift, 4.0 * drift_spread + 0.005 * fdrift);
  }
}

}  // namespace
}  // namespace vork
