// The wind module: print unit, queries, the three initialisers, the wind model file and the
// clean-up, on files written here.
#include "environment/wind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "dialogue/card_reader.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

constexpr int32_t kLpu = 6;  // messages to the captured terminal
constexpr int32_t kU = 58, kV = 59, kW = 60;
constexpr float kUmean = 10.0f;

std::string out(testing::ScopedRuntime& r) {
  fio::flush_all();
  return r->captured();
}
bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Record r (1-based) of component c (0 u, 1 v, 2 w) at lateral point iy and vertical point iz
// of the 2 x 3 box: the values 1 to 6 in file order, apart per record and per component.
float fluct(int c, int r, int iy, int iz) {
  const float base = static_cast<float>((iy - 1) * 3 + iz);  // position in the record
  return (c == 0 ? 1.0f : c == 1 ? 0.5f : 0.25f) * base + (c == 0 ? 0.1f * (r - 1) : 0.0f);
}

void put_le(std::ofstream& f, float v) {
  uint32_t w;
  std::memcpy(&w, &v, 4);
  const unsigned char b[4] = {static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8),
                              static_cast<unsigned char>(w >> 16),
                              static_cast<unsigned char>(w >> 24)};
  f.write(reinterpret_cast<const char*>(b), 4);
}

// The three component files of a box of 2 x 3 points with `records` records.
void write_box(int records, const std::string& stem = "box") {
  for (int c = 0; c < 3; ++c) {
    std::ofstream f(stem + "_" + "uvw"[c] + ".bin", std::ios::binary);
    for (int r = 1; r <= records; ++r) {
      for (int iy = 1; iy <= 2; ++iy) {
        for (int iz = 1; iz <= 3; ++iz) put_le(f, fluct(c, r, iy, iz));
      }
    }
  }
}

std::string name256(const std::string& s) { return s + std::string(256 - s.size(), ' '); }

// Grid: y0 = -1, dy = 2; z0 = 5, dz = 1; x0 = 0, dx = UMEAN (time step 1); profile factors 1.
struct Box {
  float uvel[3] = {kUmean, -999.0f, -999.0f};
  float x0[3] = {0.0f, -1.0f, 5.0f};
  float dx[3] = {kUmean, 2.0f, 1.0f};
  int32_t npt[3] = {6, 2, 3};
  float profile[5] = {0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  std::string fu = name256("box_u.bin"), fv = name256("box_v.bin"), fw = name256("box_w.bin");
  void init(int32_t nbuf, int32_t& ierr) {
    INIT_WIND_OC3(uvel, x0, dx, npt, fu, fv, fw, profile, 1, nbuf, ierr);
  }
};

// The box velocity of record r at grid point (iy, iz), wind frame = global frame.
std::vector<float> node(int r, int iy, int iz) {
  return {kUmean + fluct(0, r, iy, iz), fluct(1, r, iy, iz), fluct(2, r, iy, iz)};
}

std::vector<float> query(double t, double x, double y, double z, int32_t& ierr) {
  const double pos[3] = {x, y, z};
  std::vector<float> w = {-7.0f, -7.0f, -7.0f};
  GET_WIND(t, pos, w.data(), ierr);
  return w;
}

// Between two node vectors with weight t: components interpolated, then scaled to the
// interpolated speed.
std::vector<float> speed_kept(const std::vector<float>& a, const std::vector<float>& b, float t) {
  std::vector<float> v(3);
  double la = 0, lb = 0, lv = 0;
  for (int i = 0; i < 3; ++i) {
    v[i] = a[i] + (b[i] - a[i]) * t;
    la += a[i] * a[i];
    lb += b[i] * b[i];
    lv += v[i] * v[i];
  }
  const double s = std::sqrt(la) + (std::sqrt(lb) - std::sqrt(la)) * t;
  for (auto& x : v) x = static_cast<float>(x * s / std::sqrt(lv));
  return v;
}

void expect_vec(const std::vector<float>& got, const std::vector<float>& want, float tol,
                const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " component " << i;
}

TEST(WindInterpolation, TrilinearReproducesALinearField) {
  // a(i, j, k) = 1 + 2 i + 3 j + 5 k over 3 x 2 x 2 points.
  std::vector<float> a;
  for (int k = 1; k <= 2; ++k)
    for (int j = 1; j <= 2; ++j)
      for (int i = 1; i <= 3; ++i) a.push_back(1.0f + 2.0f * i + 3.0f * j + 5.0f * k);
  const int32_t idx[3] = {2, 1, 1};
  const float wt[3] = {0.25f, 0.5f, 0.75f};
  EXPECT_NEAR(WF_TRILINEAR_GRID(a.data(), 3, 2, idx, wt),
              1.0f + 2.0f * 2.25f + 3.0f * 1.5f + 5.0f * 1.75f, 1e-5);
  const int32_t corners[4] = {1, 1, 2, 2};
  EXPECT_NEAR(WF_BILINEAR_GRID(a.data(), 3, corners, wt), 1.0f + 2.0f * 1.25f + 3.0f * 1.5f + 5.0f,
              1e-5);
}

class WindTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  testing::ScopedRuntime r;
  WindField& f = wind_field();
  int32_t ierr = 0;
  void units() { SET_LPU(kLpu, kU, kV, kW, ierr); }
};

TEST_F(WindTest, EverythingIsRefusedBeforeThePrintUnitIsSet) {
  query(0.0, 0, 0, 0, ierr);
  EXPECT_EQ(ierr, -1);
  ierr = 0;
  TERMINATE_WIND(ierr);
  EXPECT_EQ(ierr, -1);
  for (int32_t bad : {5, -2}) {
    ierr = 0;
    SET_LPU(bad, 1, 2, 3, ierr);
    EXPECT_EQ(ierr, -1) << bad;
    EXPECT_EQ(f.LPU, -1);
  }
  const std::string text = out(r);
  EXPECT_TRUE(has(text, " ERROR in GET_WIND: value for LPU not set!\n"));
  EXPECT_TRUE(has(text, " ERROR in TERMINATE_WIND: value for LPU not set!\n"));
  EXPECT_TRUE(has(text, " ERROR in SET_LPU: wrong value set for LPU! (  5 )\n"));
  EXPECT_TRUE(has(text, " ERROR in SET_LPU: wrong value set for LPU! ( -2 )\n"));
  // Unit 0 is accepted silently.
  ierr = 0;
  SET_LPU(0, kU, 0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(f.LPU, 0);
}

TEST_F(WindTest, TurbulenceBoxStoresRecordsAndAnswersAtGridNodes) {
  write_box(6);
  units();
  Box box;
  box.init(4, ierr);
  ASSERT_EQ(ierr, 0) << out(r);
  EXPECT_EQ(f.MODEL, kWindTurbulenceBox);
  EXPECT_EQ(f.IREC, (std::vector<int32_t>{1, 2, 3, 4}));
  // Record layout: the vertical index runs fastest in the file.
  EXPECT_FLOAT_EQ(f.WFU[0], kUmean + 1.0f);         // (1, 1, 1)
  EXPECT_FLOAT_EQ(f.WFU[2], kUmean + 2.0f);         // (1, 2, 1)
  EXPECT_FLOAT_EQ(f.WFU[4], kUmean + 3.0f);         // (1, 3, 1)
  EXPECT_FLOAT_EQ(f.WFU[1], kUmean + 4.0f);         // (2, 1, 1)
  EXPECT_FLOAT_EQ(f.WFU[6], kUmean + 1.0f + 0.1f);  // (1, 1, 2)

  // Before any time query: the mean of records 1 to 4.
  auto w = query(-1.0, 0.0, -1.0, 5.0, ierr);
  expect_vec(w, {kUmean + 1.15f, 0.5f, 0.25f}, 2e-5f, "mean field");

  // Grid nodes of plane 1 at T = 0 (x = 0: no frozen-turbulence shift).
  for (int iy = 1; iy <= 2; ++iy) {
    for (int iz = 1; iz <= 3; ++iz) {
      w = query(0.0, 0.0, -1.0 + 2.0 * (iy - 1), 5.0 + (iz - 1), ierr);
      expect_vec(w, node(1, iy, iz), 2e-5f, "node " + std::to_string(iy) + std::to_string(iz));
    }
  }
  EXPECT_TRUE(f.TIMESET);
  // Beyond the grid the edge value holds.
  w = query(0.0, 0.0, 50.0, -50.0, ierr);
  expect_vec(w, node(1, 2, 1), 2e-5f, "beyond the grid");
  // T < 0 answers at the last time.
  w = query(-5.0, 0.0, 1.0, 7.0, ierr);
  expect_vec(w, node(1, 2, 3), 2e-5f, "last time");
  EXPECT_EQ(ierr, 0);
  const std::string text = out(r);
  for (const char* line :
       {" LFU1 value set to  58", " LFU2 value set to  59", " LFU3 value set to  60",
        " Wind shear vector and array(s) for YZplane allocated successfully.",
        " WF arrays allocated successfully.", " Average WF arrays allocated successfully."}) {
    EXPECT_TRUE(has(text, std::string(line) + "\n")) << line;
  }
  EXPECT_TRUE(has(text, " Input file " + box.fu + " opened successfully.\n"));
}

TEST_F(WindTest, BufferMovesOnlyWhenTheBracketLeavesItAndTimeIsPeriodic) {
  write_box(6);
  units();
  Box box;
  box.init(4, ierr);
  ASSERT_EQ(ierr, 0);
  // Between records 3 and 4: in the buffer, nothing moves.
  auto w = query(2.5, 0.0, -1.0, 5.0, ierr);
  EXPECT_EQ(f.IREC, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(f.ITCUR, 3);
  expect_vec(w, speed_kept(node(3, 1, 1), node(4, 1, 1), 0.5f), 2e-5f, "3-4");
  // At record 4: the window 3..6 with the bracket at buffer plane 2.
  w = query(3.0, 0.0, 1.0, 6.0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(f.IREC, (std::vector<int32_t>{3, 4, 5, 6}));
  EXPECT_EQ(f.ITCUR, 2);
  expect_vec(w, node(4, 2, 2), 2e-5f, "record 4");
  for (int p = 1; p <= 4; ++p) {
    EXPECT_FLOAT_EQ(f.WFU[6 * (p - 1) + 5], node(p + 2, 2, 3)[0]) << "plane " << p;
    EXPECT_FLOAT_EQ(f.WFW[6 * (p - 1) + 5], node(p + 2, 2, 3)[2]) << "plane " << p;
  }
  // Between plane 6 and plane 1: the window wraps.
  w = query(5.25, 0.0, -1.0, 5.0, ierr);
  EXPECT_EQ(f.IREC, (std::vector<int32_t>{5, 6, 1, 2}));
  expect_vec(w, speed_kept(node(6, 1, 1), node(1, 1, 1), 0.25f), 2e-5f, "6-1");
  // Backwards again, and T + NT dt gives the same wind; an upstream point at T = 0 lies before
  // the time origin and wraps the same way.
  const auto a = query(1.7, 0.0, 0.3, 5.6, ierr);
  const auto b = query(1.7 + 6.0, 0.0, 0.3, 5.6, ierr);
  expect_vec(b, a, 2e-5f, "period");
  const auto c = query(0.0, -kUmean * 4.3, 0.3, 5.6, ierr);
  expect_vec(c, a, 2e-5f, "upstream");
  EXPECT_EQ(ierr, 0);
}

TEST_F(WindTest, FailedReloadLeavesNoUsableBuffer) {
  write_box(4);  // the box claims 6 records
  units();
  Box box;
  box.init(4, ierr);
  ASSERT_EQ(ierr, 0);
  query(3.0, 0.0, 0.0, 5.0, ierr);  // needs records 5 and 6
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(has(out(r),
                  " *** Error *** \n Error return from WINDMOD: readIEC\n"
                  " Erroro reading file, IERR =        -1\n"));
  // No answer from a buffer that was partly read.
  ierr = 0;
  query(-1.0, 0.0, 0.0, 5.0, ierr);
  EXPECT_EQ(ierr, -1);
  ierr = 0;
  query(2.2, 0.0, 0.0, 5.0, ierr);  // window 2..5: record 5 is missing again
  EXPECT_EQ(ierr, -1);
  ierr = 0;
  const auto w = query(1.0, 0.0, -1.0, 5.0, ierr);  // window 1..4 exists
  EXPECT_EQ(ierr, 0);
  expect_vec(w, node(2, 1, 1), 2e-5f, "record 2");
}

TEST_F(WindTest, BoxParametersAreChecked) {
  write_box(6);
  units();
  struct Case {
    const char* what;
    float umean;
    int32_t nbuf;
    int32_t lfu2;
    float dx;
    int32_t nx;
    const char* message;
  };
  const Case cases[] = {
      {"one plane", kUmean, 1, kV, kUmean, 6, "number of planes to read-in must be at least 2!"},
      {"no mean speed", 0.0f, 4, kV, kUmean, 6, "mean wind speed must be positive!"},
      {"LFU2 = LFU1", kUmean, 4, kU, kUmean, 6, "wrong value set for LFU2 ( 58 )"},
      {"zero time step", kUmean, 4, kV, 0.0f, 6, "time step must not be zero!"},
      {"no planes", kUmean, 4, kV, kUmean, 0, "time planes must be at least 1!"},
      {"huge buffer", kUmean, 100000000, kV, kUmean, 6, "WF array(s) may not be allocated!"},
  };
  for (const Case& c : cases) {
    SET_LPU(kLpu, kU, c.lfu2, kW, ierr);
    Box box;
    box.uvel[0] = c.umean;
    box.dx[0] = c.dx;
    box.npt[0] = c.nx;
    ierr = 0;
    box.init(c.nbuf, ierr);
    EXPECT_EQ(ierr, -1) << c.what;
    EXPECT_FALSE(f.allocated()) << c.what;
    EXPECT_TRUE(has(out(r), c.message)) << c.what;
  }
}

TEST_F(WindTest, FailedInitialisationClosesItsFilesAndLeavesTheModuleEmpty) {
  write_box(6);
  units();
  Box box;
  box.fw = name256("missing_w.bin");
  box.init(4, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(has(out(r), " ERROR in INIT_WIND: OC3 input file " + box.fw + " may not be opened!"));
  EXPECT_FALSE(f.allocated());
  EXPECT_TRUE(f.SHEAR.empty() && f.IREC.empty() && f.WFUAVG.empty());
  EXPECT_FALSE(fio::is_connected(kU));
  EXPECT_FALSE(fio::is_connected(kV));
  EXPECT_EQ(f.MODEL, kWindNone);
  // A file shorter than one record.
  { std::ofstream(std::string("short_w.bin"), std::ios::binary) << "abc"; }
  box.fw = name256("short_w.bin");
  ierr = 0;
  box.init(4, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_FALSE(f.allocated());
  // The module takes a new field at once, without the repeated-allocation warning.
  box.fw = name256("box_w.bin");
  ierr = 0;
  box.init(4, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(has(out(r), "WARNING (INIT_WIND)"));
  // A second initialisation is refused and changes nothing.
  ierr = 5;
  box.init(2, ierr);
  EXPECT_EQ(ierr, 5);
  EXPECT_EQ(f.NBUF, 4);
  EXPECT_TRUE(has(out(r), " WARNING (INIT_WIND): attempt to repeatedly allocate WF arrays!\n"));
}

// A turbulence box, its clean-up, then a sheared column: the bracket of the box must not reach
// the one-plane column (run under the sanitizers).
TEST_F(WindTest, ColumnAfterBoxStartsWithoutTheOldTimeBracket) {
  write_box(6);
  units();
  Box box;
  box.init(4, ierr);
  ASSERT_EQ(ierr, 0);
  query(3.4, 0.0, 0.0, 5.0, ierr);
  EXPECT_TRUE(f.TIMESET);
  TERMINATE_WIND(ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(f.TIMESET);
  EXPECT_FALSE(fio::is_connected(kU) || fio::is_connected(kV) || fio::is_connected(kW));
  const std::string text = out(r);
  EXPECT_TRUE(has(text,
                  " WF arrays deallocated successfully.\n"
                  " Average WF arrays deallocated successfully.\n"
                  " Shear vector or array(s) for YZplane deallocated successfully.\n"));

  SET_LPU(kLpu, 0, 0, 0, ierr);
  const float umvel[3] = {8.0f, 2.0f, 0.5f};
  // Levels 0, 10, 20 m with factors (0.5, 1, 2) on u, (1, 1, 1) on v and w.
  const float profile[15] = {0, 99, 0.5f, 1, 1, 10, 99, 1, 1, 1, 20, 99, 2, 1, 1};
  wndmod_init_wind_m01(umvel, -5.0f, 7.5f, 5, profile, 3, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(f.MODEL, kWindUniformShear);
  // Heights -5, 2.5, 10, 17.5, 25: below, between, on, between, above the levels.
  const float ufac[5] = {0.5f, 0.625f, 1.0f, 1.75f, 2.0f};
  for (int k = 0; k < 5; ++k) {
    for (const double t : {-1.0, 0.0, 12.0}) {
      const auto w = query(t, 3.0, -40.0, -5.0 + 7.5 * k, ierr);
      expect_vec(w, {8.0f * ufac[k], 2.0f, 0.5f}, 1e-5f, "height " + std::to_string(k));
    }
  }
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(f.TIMESET);  // one plane: the time part changes nothing
  TERMINATE_WIND(ierr);
  EXPECT_EQ(ierr, 0);
}

TEST_F(WindTest, WindInputFileHistory) {
  testing::write_file("hist.dat",
                      "' wind history\n3\n2.0\n2 $ format\n10 0 extra\n' between\n-10 0\n10 90\n");
  SET_LPU(kLpu, kU, 0, 0, ierr);
  int32_t saved = 0;
  FREAD_GET_STATE(kFreadInputUnitWord, saved);
  wndmod_init_wind_m02(name256("hist.dat"), ierr);
  ASSERT_EQ(ierr, 0) << out(r);
  EXPECT_EQ(f.MODEL, kWindUniformHistory);
  EXPECT_FALSE(fio::is_connected(kU));
  int32_t input = 0;
  FREAD_GET_STATE(kFreadInputUnitWord, input);
  EXPECT_EQ(input, saved);
  EXPECT_NEAR(f.WFU[0], 10.0f, 1e-6);
  EXPECT_NEAR(f.WFU[1], -10.0f, 1e-5);
  EXPECT_NEAR(f.WFV[2], 10.0f, 1e-6);
  EXPECT_NEAR(f.WFUAVG[0], 0.0f, 1e-5);
  const std::string text = out(r);
  EXPECT_TRUE(has(text, " domain       =        1       1       3\n"));
  EXPECT_TRUE(has(text, " dL [m, m, s] =    1.000   1.000   2.000\n"));
  // Opposite vectors half-way: the vector vanishes and the result is zero, not NaN.
  auto w = query(1.0, 5.0, 5.0, 5.0, ierr);
  expect_vec(w, {0.0f, 0.0f, 0.0f}, 1e-6f, "opposite");
  // Equal speeds a quarter turn apart: the speed stays.
  w = query(3.0, 0.0, 0.0, 0.0, ierr);
  EXPECT_NEAR(std::hypot(w[0], w[1]), 10.0f, 1e-4);
  EXPECT_NEAR(std::atan2(w[1], w[0]), 3.1415927f * 0.75f, 1e-5);
  // Between plane 3 and plane 1 at the end of the period.
  w = query(5.0, 0.0, 0.0, 0.0, ierr);
  EXPECT_NEAR(std::hypot(w[0], w[1]), 10.0f, 1e-4);
  EXPECT_NEAR(std::atan2(w[1], w[0]), 3.1415927f * 0.25f, 1e-5);
  EXPECT_EQ(ierr, 0);
}

TEST_F(WindTest, WindInputFilesThatAreRefused) {
  struct Case {
    const char* what;
    const char* content;
    const char* message;
  };
  const Case cases[] = {
      {"format 1", "2\n1.0\n1\n10 0\n10 0\n", "format type of VORK wind input file must be 2!"},
      {"ends early", "3\n1.0\n2\n10 0\n", "Error return from WINDMOD: wndmod_init_wind_m02"},
      {"no records", "0\n1.0\n2\n", "time planes must be at least 1!"},
      {"zero step", "2\n0.0\n2\n10 0\n10 0\n", "time step must not be zero!"},
      {"garbage", "\x01\x02zz\n\xff\n", "Error return from WINDMOD: wndmod_init_wind_m02"},
      {"huge count", "2000000000\n1.0\n2\n10 0\n", "Error return from WINDMOD"},
  };
  for (const Case& c : cases) {
    testing::write_file("bad.dat", c.content);
    SET_LPU(kLpu, kU, 0, 0, ierr);
    ierr = 0;
    wndmod_init_wind_m02(name256("bad.dat"), ierr);
    EXPECT_EQ(ierr, -1) << c.what;
    EXPECT_FALSE(f.allocated()) << c.what;
    EXPECT_FALSE(fio::is_connected(kU)) << c.what;
    EXPECT_TRUE(has(out(r), c.message)) << c.what;
    FREAD_SET_EOF_LIMIT(10);
  }
  ierr = 0;
  wndmod_init_wind_m02(name256("none.dat"), ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(has(out(r), " ERROR in INIT_WIND: vork input file " + name256("none.dat") +
                              " may not be opened!\n *** Error *** \n"));
}

TEST_F(WindTest, WindModelFileSelectsTheModel) {
  // Model 1 by the first four characters of each keyword word, turned 90 degrees.
  testing::write_file("m1.dat",
                      "STATIONARY UNIFORM WIND\n90.0\n6.0 0.0 0.0\n1\n0 1 1 1\n0.0\n2\n10.0\n");
  SET_LPU(kLpu, kU, kV, kW, ierr);
  wndmod_init_wind("m1.dat", ierr);
  ASSERT_EQ(ierr, 0) << out(r);
  EXPECT_EQ(f.MODEL, kWindUniformShear);
  EXPECT_NEAR(f.WDIR, 1.5707964f, 1e-7);
  EXPECT_FLOAT_EQ(f.WFU[1], 6.0f);  // stored in the wind frame
  auto w = query(0.0, 1.0, 2.0, 3.0, ierr);
  expect_vec(w, {0.0f, 6.0f, 0.0f}, 1e-5f, "turned");
  EXPECT_TRUE(has(out(r), " Model STATIONARY UNIFORM WIND WITH SHEAR chosen.\n"));
  TERMINATE_WIND(ierr);

  // Model 3: a box of 6 records, Lx = 36 at 10 m/s gives a time step of 0.6.
  write_box(6);
  testing::write_file("m3.dat",
                      "FLUCTUATING UNCORRELATED WIND\n0\n10.0\n1\n0 1 1 1 1\n"
                      "box_u.bin\nbox_v.bin\nbox_w.bin\n0 -1 5\n6 2 3\n36 4 3\n4\n");
  wndmod_init_wind("m3.dat", ierr);
  ASSERT_EQ(ierr, 0) << out(r);
  EXPECT_EQ(f.MODEL, kWindTurbulenceBox);
  EXPECT_FLOAT_EQ(f.dL[2], 0.6f);
  EXPECT_FLOAT_EQ(f.dL[0], 2.0f);
  EXPECT_FLOAT_EQ(f.L0[2], 0.0f);
  EXPECT_TRUE(has(out(r), " Model FLUCTUATING UNCORELLATED WIND - READ-IN chosen.\n"));
  w = query(0.6, 0.0, 1.0, 7.0, ierr);
  expect_vec(w, node(2, 2, 3), 2e-5f, "model 3 node");
  TERMINATE_WIND(ierr);
  EXPECT_EQ(ierr, 0);

  // Refused: no keyword match (silently with LPU 0), a buffer of one plane.
  testing::write_file("bad1.dat", "UNIFORM WIND\n0\n");
  SET_LPU(0, kU, kV, kW, ierr);
  wndmod_init_wind("bad1.dat", ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_FALSE(f.allocated());
  EXPECT_FALSE(fio::is_connected(kU));
  testing::write_file("bad3.dat",
                      "FLUC UNCO WIND\n0\n10.0\n1\n0 1 1 1 1\n"
                      "box_u.bin\nbox_v.bin\nbox_w.bin\n0 -1 5\n6 2 3\n36 4 3\n1\n");
  SET_LPU(kLpu, kU, kV, kW, ierr);
  ierr = 0;
  wndmod_init_wind("bad3.dat", ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_FALSE(f.allocated());
  EXPECT_EQ(f.MODEL, kWindTurbulenceBox);  // the model code of the field last held
  EXPECT_TRUE(has(out(r), " ERROR in INIT_WIND: number of planes to read-in must be at least 2!"));
  // Every truncation of the model-3 file fails cleanly and leaves the reader on its unit.
  const std::string full = testing::read_file("m3.dat");
  int32_t saved = 0;
  FREAD_GET_STATE(kFreadInputUnitWord, saved);
  for (std::size_t cut = 0; cut + 2 < full.size(); cut += 3) {
    testing::write_file("cut.dat", full.substr(0, cut));
    ierr = 0;
    wndmod_init_wind("cut.dat", ierr);
    EXPECT_EQ(ierr, -1) << cut;
    EXPECT_FALSE(f.allocated()) << cut;
    int32_t input = 0;
    FREAD_GET_STATE(kFreadInputUnitWord, input);
    EXPECT_EQ(input, saved) << cut;
    FREAD_SET_EOF_LIMIT(10);
  }
}

}  // namespace
}  // namespace vork
