#include "platform/fio/list_reader.h"

#include <gtest/gtest.h>

#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork::fio {
namespace {

using testing::ScopedRuntime;
using testing::TempDir;
using testing::write_file;

TEST(ListReader, ValuesAcrossRecordsSlashComplexAndFailures) {
  ScopedRuntime rt;
  TempDir dir;
  write_file(dir / "l.dat", "text line\n1 2\n3, 4 rest\n5 /\n(1.5, -2) (3,4)\n7 x\n");
  OpenSpec spec;
  spec.status = Status::Old;
  ASSERT_EQ(open(30, (dir / "l.dat").string(), spec), kOk);
  ListReader in(30);
  std::string line;
  ASSERT_TRUE(in.line(line));
  EXPECT_EQ(line, "text line");
  double v[4] = {};
  in.begin();
  for (double& x : v) EXPECT_EQ(in.real(x), ListReader::kRead);
  EXPECT_EQ(v[3], 4.0);
  EXPECT_EQ(in.line_number(), 3);
  // A new read drops " rest"; "/" keeps the remaining values.
  in.begin();
  double a = 0, b = -1;
  EXPECT_EQ(in.real(a), ListReader::kRead);
  EXPECT_EQ(in.real(b), ListReader::kKept);
  EXPECT_EQ(a, 5.0);
  EXPECT_EQ(b, -1.0);
  in.begin();
  double re = 0, im = 0;
  EXPECT_EQ(in.complex(re, im), ListReader::kRead);
  EXPECT_EQ(re, 1.5);
  EXPECT_EQ(im, -2.0);
  EXPECT_EQ(in.complex(re, im), ListReader::kRead);
  in.begin();
  EXPECT_EQ(in.real(a), ListReader::kRead);
  EXPECT_EQ(in.real(a), ListReader::kBad);
  EXPECT_EQ(in.line_number(), 6);
  EXPECT_EQ(in.real(a), ListReader::kEnd);
  EXPECT_FALSE(in.error());
  in.rewind();
  EXPECT_TRUE(in.line(line));
  EXPECT_EQ(in.line_number(), 1);
  close(30);
}

}  // namespace
}  // namespace vork::fio
