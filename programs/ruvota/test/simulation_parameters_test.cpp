// "Set simulation parameters" on a system whose regular and irregular wave conditions are both
// selected: refused before anything is allocated or asked.
#include "programs/ruvota/simulation_parameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/install.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

TEST(Defdyn, RegularAndIrregularWaveTogetherAreRefused) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  const int32_t lpu = GET_INSTALL_PARAM(kPrintUnitParam);
  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  // The unit has to be open before DEFDYN is called, since the messages checked below are read
  // back from print.lis.
  ASSERT_EQ(fio::open(lpu, "print.lis", spec), 0);
  std::vector<int32_t> iwa(100, 0), ipdms(1000, 0), key(300, 0);
  // The key constants count from 1, hence the - 1; every entry not set here stays zero, so the
  // system is one body with both wave flags on.
  key[kNbdy - 1] = 1;
  key[kIrew - 1] = 1;
  key[kIirw - 1] = 1;
  // ierr starts at 0, so the -1 expected below can only come from DEFDYN.
  int32_t ifile = 0, iresu = 0, ierr = 0;
  DEFDYN(iwa.data(), ipdms.data(), key.data(), ifile, iresu, 1, 6, lpu, ierr);
  EXPECT_EQ(ierr, -1);
  // The unit is still open when the file is read, so buffered lines must be written out first.
  fio::flush_all();
  const std::string print = testing::read_file(dir / "print.lis");
  EXPECT_NE(print.find(" *** ERROR, Both a regular and an irregular wave condition are selected;"),
            std::string::npos)
      << print;
  EXPECT_NE(print.find(" *** ERROR RETURN FROM ROUTINE - DEFDYN"), std::string::npos);
  EXPECT_EQ(print.find("MAIN ANALYSIS"), std::string::npos);
  // ipdms was filled with zeros, so a zero here shows that no pointer was stored for array 650.
  EXPECT_EQ(ipdms[650 - 1], 0);
}

}  // namespace
}  // namespace vork
