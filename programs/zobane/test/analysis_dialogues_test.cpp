// The parameter dialogues of the analysis with scripted answers: the part of the series and its
// defaults, the derivation levels, the remembered statistics parameters, the filter.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testing.h"
#include "programs/zobane/analysis.h"
#include "programs/zobane/analysis_memory.h"

namespace vork {
namespace {

struct Dialogue {
  explicit Dialogue(const std::string& answers) : r(answers) {}
  testing::ScopedRuntime r;
  int32_t ifile = 1, iresu = 3, pair[2] = {0, 0};
  AnalysisIo io{ifile, iresu, pair, 6, {}, 6};
  int32_t ierr = 0;
};

TEST(AnalysisDialogues, PartOfTheSeries) {
  struct Case {
    const char* answers;
    int32_t first, last, exponent, ical;
    int32_t ntsfil, its1, itjump, nval;
  } cases[] = {
      {"\n\n\n", 0, 0, 12, 1, 4096, 1, 1, 4096},            // all defaults, pregenerated
      {"1000\n\n\n", 1, 3000, 12, 2, 1000, 2001, 1, 1000},  // the default start ends the range
      {"1000\n2002\n2000\n\n", 1, 3000, 12, 2, 1000, 2000, 1, 1000},  // 2002 asked again
      {"1001\n1\n10\n", 1, 3000, 12, 2, 1001, 1, 10, 101},
  };
  for (const Case& c : cases) {
    Dialogue d(c.answers);
    int32_t its1 = 0, ntsfil = 0, itjump = 0, nval = 0;
    RTSTEP(c.first, c.last, c.exponent, c.ical, its1, ntsfil, itjump, nval, 0.5f, d.io, d.ierr);
    EXPECT_EQ(d.ierr, 0) << c.answers;
    EXPECT_EQ(ntsfil, c.ntsfil) << c.answers;
    EXPECT_EQ(its1, c.its1) << c.answers;
    EXPECT_EQ(itjump, c.itjump) << c.answers;
    EXPECT_EQ(nval, c.nval) << c.answers;
  }
  Dialogue d("");
  int32_t its1 = 0, ntsfil = 0, itjump = 0, nval = 0;
  RTSTEP(1, 10, 4, 0, its1, ntsfil, itjump, nval, 0.5f, d.io, d.ierr);
  EXPECT_EQ(d.ierr, -1);
  EXPECT_NE(d.r->captured().find("     ICAL =     0 VALUE OUT OF ORDER"), std::string::npos);
}

TEST(AnalysisDialogues, DerivationByTheStoredLevel) {
  {
    // A stored acceleration: no question, no derivation.
    Dialogue d("");
    int32_t ideriv = 5, level = 2;
    RDERIV(ideriv, level, true, d.io, d.ierr);
    EXPECT_EQ(d.ierr, 0);
    EXPECT_EQ(ideriv, 0);
    EXPECT_EQ(level, 2);
  }
  {
    // A stored velocity offers 0 and 1 only: 2 is asked again.
    Dialogue d("2\n1\n");
    int32_t ideriv = 0, level = 1;
    RDERIV(ideriv, level, true, d.io, d.ierr);
    EXPECT_EQ(d.ierr, 0);
    EXPECT_EQ(ideriv, 1);
    EXPECT_EQ(level, 2);
  }
}

TEST(AnalysisDialogues, StatisticsParametersAreRemembered) {
  // An empty answer to the block asks each parameter with its present value.
  Dialogue d("\n\n\n\n30 -4 4\n\n\n\n\n");
  int32_t ncl = 0;
  float lo = 0, hi = 0;
  RSTAST(ncl, lo, hi, d.io, d.ierr);
  EXPECT_EQ(ncl, 20) << d.r->captured();
  EXPECT_EQ(lo, -3.0f);
  EXPECT_EQ(hi, 3.0f);
  RSTAST(ncl, lo, hi, d.io, d.ierr);
  EXPECT_EQ(ncl, 30);
  RSTAST(ncl, lo, hi, d.io, d.ierr);
  EXPECT_EQ(d.ierr, 0);
  EXPECT_EQ(ncl, 30);
  EXPECT_EQ(lo, -4.0f);
  EXPECT_EQ(hi, 4.0f);
}

TEST(AnalysisDialogues, FilterChoiceKeepsTheCutOff) {
  Dialogue d("3\n25\n5\n1\n");
  bool filter = false;
  int32_t ipass = 0;
  float cutper = 20.0f, cutran = 0.0f;
  SPFILT(filter, ipass, cutper, cutran, 0, d.io, d.ierr);
  EXPECT_TRUE(filter);
  EXPECT_EQ(ipass, 1);
  EXPECT_EQ(cutper, 25.0f);
  EXPECT_EQ(cutran, 5.0f);
  SPFILT(filter, ipass, cutper, cutran, 0, d.io, d.ierr);
  EXPECT_EQ(d.ierr, 0);
  EXPECT_FALSE(filter);
  EXPECT_EQ(cutper, 25.0f);
}

}  // namespace
}  // namespace vork
