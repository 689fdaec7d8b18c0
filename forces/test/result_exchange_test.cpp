// The result store and the small-body depth factors: requested components move between a
// caller's value list and the buffer by code, and the depth tables are looked up clamped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forces/depth_factors.h"
#include "forces/result_exchange.h"
#include "core/test/printed.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

// Two bodies, three response kinds; body 2 kind 3 requests codes 5, 2, 9 (columns 4 to 6), body 1
// kind 2 requests code 1 (column 1); body 2 kind 1 requests two codes; the rest nothing.
struct Store {
  static constexpr int32_t kKinds = 3, kRows = 4;
  std::vector<int32_t> reqtab = std::vector<int32_t>(2 * kKinds * 2, 0);
  std::vector<int32_t> reqcodes = {1, 7, 8, 5, 2, 9};
  std::vector<float> buf = std::vector<float>(kRows * 6, -1.0f);
  Store() {
    pair(2, 1) = {1, 1};
    pair(1, 2) = {2, 2};
    pair(3, 2) = {3, 4};
  }
  struct Pair {
    int32_t* w;
    Pair& operator=(std::initializer_list<int32_t> v) {
      w[0] = *v.begin();
      w[1] = *(v.begin() + 1);
      return *this;
    }
  };
  Pair pair(int32_t kind, int32_t body) { return {&reqtab[2 * (kKinds * (body - 1) + kind - 1)]}; }
  float& cell(int32_t row, int32_t column) { return buf[(column - 1) * kRows + row - 1]; }
  void exchange(int32_t mode, float* v, int32_t n, const int32_t* codes, int32_t kind,
                int32_t body, int32_t row) {
    int32_t ierr = 0;
    EXCHANGE_RESULT_VALUES(mode, v, n, codes, kind, body, row, kRows, reqtab.data(),
                           reqcodes.data(), kKinds, buf.data(), kOut, ierr);
    EXPECT_EQ(ierr, 0);
  }
};

TEST(ExchangeResultValues, StoresAndFetchesTheRequestedCodesOnly) {
  testing::ScopedRuntime rt;
  Store s;
  // Codes offered 9, 5, 5, 4: 9 and the first 5 are requested; 2 is requested but not offered.
  float values[] = {90, 50, 51, 40};
  const int32_t codes[] = {9, 5, 5, 4};
  s.exchange(kResultStore, values, 4, codes, 3, 2, 3);
  EXPECT_EQ(s.cell(3, 4), 50);  // code 5, first match wins
  EXPECT_EQ(s.cell(3, 5), -1);  // code 2 not offered: untouched
  EXPECT_EQ(s.cell(3, 6), 90);
  for (int32_t c = 1; c <= 6; ++c) {
    for (int32_t row : {1, 2, 4}) EXPECT_EQ(s.cell(row, c), -1) << row << " " << c;
  }
  for (int32_t c : {1, 2, 3}) EXPECT_EQ(s.cell(3, c), -1);

  // Fetch back into a fresh list; values not requested keep what the caller set.
  float back[] = {0, 0, 0, 0};
  s.exchange(kResultFetch, back, 4, codes, 3, 2, 3);
  EXPECT_EQ(back[0], 90);
  EXPECT_EQ(back[1], 50);
  EXPECT_EQ(back[2], 0);
  EXPECT_EQ(back[3], 0);

  // A kind without requests for the body does nothing; the pair of (2, 1) is column 1.
  float one[] = {11};
  const int32_t code1[] = {1};
  s.exchange(kResultStore, one, 1, code1, 3, 1, 2);
  for (float v : s.buf) EXPECT_NE(v, 11);
  s.exchange(kResultStore, one, 1, code1, 2, 1, 2);
  EXPECT_EQ(s.cell(2, 1), 11);
  // A row outside the block writes nothing.
  const std::vector<float> before = s.buf;
  s.exchange(kResultStore, one, 1, code1, 2, 1, 0);
  s.exchange(kResultStore, one, 1, code1, 2, 1, Store::kRows + 1);
  EXPECT_EQ(s.buf, before);
}

// Value lists of every shape the callers hand over (runs of consecutive codes from 1, 11 or a
// negative code, runs that overlap the requests in part, lists out of order, repeated codes,
// one code) against a plain first-match search written here: each requested code takes the
// first value offered under it, in both directions.
TEST(ExchangeResultValues, EveryListShapeMatchesTheFirstOfferedCode) {
  testing::ScopedRuntime rt;
  const std::vector<std::vector<int32_t>> lists = {
      {1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, {4, 5, 6, 7, 8, 9}, {-1, 0, 1, 2},
      {7, 8},             {2, 1, 3, 4, 5, 6},       {5, 5, 6},          {9, 5, 5, 4},
      {3},                {1, 2, 4, 5}};
  // Requests of body 2 kind 3: codes 5, 2, 9 (columns 4 to 6), and with a second table the
  // codes 1 to 16 and -1, 0 (columns 1 to 18).
  for (const bool wide : {false, true}) {
    for (const std::vector<int32_t>& codes : lists) {
      Store s;
      if (wide) {
        s.reqcodes.clear();
        for (int32_t c = -1; c <= 16; ++c) s.reqcodes.push_back(c);
        s.pair(3, 2) = {18, 1};
        s.buf.assign(Store::kRows * 18, -1.0f);
      }
      const int32_t nreq = wide ? 18 : 3, first = wide ? 1 : 4;
      std::vector<float> values;
      for (size_t i = 0; i < codes.size(); ++i) values.push_back(100.0f + i);
      const int32_t n = static_cast<int32_t>(codes.size());
      s.exchange(kResultStore, values.data(), n, codes.data(), 3, 2, 2);
      std::vector<float> fetched(codes.size(), -7.0f);
      s.exchange(kResultFetch, fetched.data(), n, codes.data(), 3, 2, 2);
      std::vector<float> expect_fetched(codes.size(), -7.0f);
      for (int32_t j = 0; j < nreq; ++j) {
        const int32_t column = first + j, code = s.reqcodes[column - 1];
        int32_t i = 0;
        while (i < n && codes[i] != code) ++i;
        const float want = i < n ? values[i] : -1.0f;
        EXPECT_EQ(s.cell(2, column), want) << "list " << ::testing::PrintToString(codes)
                                           << " code " << code;
        if (i < n) expect_fetched[i] = want;
      }
      EXPECT_EQ(fetched, expect_fetched) << ::testing::PrintToString(codes);
    }
  }
}

// The run form against the list form of the same consecutive codes, over requests that hold
// them in order, out of order, twice, in part or not at all, in both directions and at rows
// inside and outside the block, one row at a time and three in one pass.
TEST(ExchangeResultValues, RunFormMatchesTheListOfItsCodes) {
  testing::ScopedRuntime rt;
  const std::vector<std::vector<int32_t>> requests = {
      {1, 2, 3, 4, 5, 6}, {16, 11, 13, 12, 21, 15}, {5, 5, 2, 9}, {30, 31, -4}, {12}};
  struct Run {
    int32_t first, n;
  };
  const Run runs[] = {{1, 6}, {11, 6}, {11, 16}, {5, 1}, {-5, 3}, {40, 2}, {3, 0}};
  for (const std::vector<int32_t>& req : requests) {
    for (const Run& run : runs) {
      for (const int32_t row : {1, 3, 0, Store::kRows + 1}) {
        Store list, direct;
        for (Store* s : {&list, &direct}) {
          s->reqcodes = req;
          s->pair(3, 2) = {static_cast<int32_t>(req.size()), 1};
          s->buf.assign(Store::kRows * req.size(), -1.0f);
        }
        std::vector<int32_t> codes;
        std::vector<float> values;
        for (int32_t c = 0; c < run.n; ++c) {
          codes.push_back(run.first + c);
          values.push_back(c + 0.5f);
        }
        list.exchange(kResultStore, values.data(), run.n, codes.data(), 3, 2, row);
        exchange_result_run(kResultStore, values.data(), run.n, run.first, 3, 2, row, Store::kRows,
                            direct.reqtab.data(), direct.reqcodes.data(), Store::kKinds,
                            direct.buf.data());
        EXPECT_EQ(direct.buf, list.buf) << ::testing::PrintToString(req) << " " << run.first;
        // Fetched back from a buffer of distinct cells into lists that start alike.
        for (size_t i = 0; i < direct.buf.size(); ++i) direct.buf[i] = list.buf[i] = 7.0f + i;
        std::vector<float> a(values.size(), -2.0f), b = a;
        list.exchange(kResultFetch, a.data(), run.n, codes.data(), 3, 2, row);
        exchange_result_run(kResultFetch, b.data(), run.n, run.first, 3, 2, row, Store::kRows,
                            direct.reqtab.data(), direct.reqcodes.data(), Store::kKinds,
                            direct.buf.data());
        EXPECT_EQ(b, a) << ::testing::PrintToString(req) << " " << run.first << " row " << row;
        // Three rows in one pass against three single rows; rows beyond the block move none.
        const int32_t stride = run.n + 2;
        std::vector<float> three(3 * size_t(stride), -3.0f), singles = three;
        exchange_result_run(kResultFetch, three.data(), run.n, run.first, 3, 2, row, Store::kRows,
                            direct.reqtab.data(), direct.reqcodes.data(), Store::kKinds,
                            direct.buf.data(), 3, stride);
        if (row >= 1 && row + 2 <= Store::kRows)
          for (int32_t q = 0; q < 3; ++q)
            list.exchange(kResultFetch, singles.data() + q * stride, run.n, codes.data(), 3, 2,
                          row + q);
        EXPECT_EQ(three, singles) << ::testing::PrintToString(req) << " " << run.first << " "
                                  << row;
      }
    }
  }
}

TEST(Calvmd, DepthFactorsClampedAndInterpolated) {
  testing::ScopedRuntime rt;
  const float z[] = {-20, -10, 0};
  const float a[] = {0.5f, 1, 2}, b[] = {1, 2, 3}, c[] = {0, 0, 1}, d[] = {4, 2, 0};
  struct Case {
    int32_t n;
    float x;
    float f[4];
  };
  const Case cases[] = {
      {0, -5, {1, 1, 1, 1}},         // no table
      {1, 10, {0.5f, 1, 0, 4}},      // one row
      {3, -25, {0.5f, 1, 0, 4}},     // below the first position
      {3, -20, {0.5f, 1, 0, 4}},     // at it
      {3, 0, {2, 3, 1, 0}},          // at the last
      {3, 5, {2, 3, 1, 0}},          // above it
      {3, -15, {0.75f, 1.5f, 0, 3}}, // inside
      {3, -4, {1.6f, 2.6f, 0.6f, 0.8f}},
  };
  for (const Case& k : cases) {
    float f[4] = {-9, -9, -9, -9};
    int32_t ierr = 0;
    CALVMD(k.n, z, a, b, c, d, k.x, kOut, f, ierr);
    EXPECT_EQ(ierr, 0);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(f[i], k.f[i], 1e-6f) << k.n << " " << k.x << " " << i;
  }
}

TEST(Calvmd, PositionsOutOfOrderNameTheColumn) {
  const float z[] = {-20, 0, -10, 5};
  const float a[] = {1, 2, 3, 4};
  int32_t ierr = 0;
  float f[4];
  const std::string out = printed([&] { CALVMD(4, z, a, a, a, a, -5, kOut, f, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("\n\n*** ERROR in routine CALVMD.  ILAB =  1\n\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace vork
