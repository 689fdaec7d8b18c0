#include "platform/fio/list_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork::fio {
namespace {

using testing::ScopedRuntime;
using testing::TempDir;
using testing::write_file;

// The file `name` of `content` in dir, connected to unit 30 for reading.
void open_text(const TempDir& dir, const char* name, const std::string& content) {
  write_file(dir / name, content);
  OpenSpec spec;
  spec.status = Status::Old;
  ASSERT_EQ(open(30, (dir / name).string(), spec), kOk);
}

TEST(ListReader, ValuesAcrossRecordsSlashComplexAndFailures) {
  ScopedRuntime rt;
  TempDir dir;
  open_text(dir, "l.dat", "text line\n1 2\n3, 4 rest\n5 /\n(1.5, -2) (3,4)\n7 x\n");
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

// Every form of a number, one per record, read as a real and as a complex part: the plain
// decimal forms, the other forms of a list-directed read, and texts that are no number.
TEST(ListReader, NumberFormsAsRealsAndComplexParts) {
  constexpr double kKeep = -7.25;  // the value left where a read fails
  struct Case {
    const char* text;
    bool reads;
    double value;
  } const cases[] = {
      {"1.5", true, 1.5},        {"+2.5", true, 2.5},         {"-.5e-3", true, -0.0005},
      {"1.", true, 1.0},         {".5", true, 0.5},           {"7", true, 7.0},
      {"-0.0", true, -0.0},      {"3E2", true, 300.0},        {"2.5e+1", true, 25.0},
      {"1.5D3", true, 1500.0},   {"2.5d-1", true, 0.25},      {"1.5+3", true, 1500.0},
      {"2-1", true, 0.2},        {"1e-400", true, 0.0},       {"1e400", false, 0},
      {"inf", false, 0},         {"-inf", false, 0},          {"infinity", false, 0},
      {"nan", false, 0},         {"nan(1)", false, 0},        {"0x1p3", false, 0},
      {"1e", false, 0},          {"1.5e+", false, 0},         {"1.5x", false, 0},
      {"+", false, 0},           {".", false, 0},             {"1.2.3", false, 0},
  };
  ScopedRuntime rt;
  TempDir dir;
  std::string file;
  for (const Case& c : cases)
    file += std::string(c.text) + "\n(" + c.text + ", 1)\n( 2 ,  " + c.text + " )\n";
  open_text(dir, "n.dat", file);
  ListReader in(30);
  for (const Case& c : cases) {
    double v = kKeep, re = kKeep, im = kKeep;
    in.begin();
    EXPECT_EQ(in.real(v), c.reads ? ListReader::kRead : ListReader::kBad) << c.text;
    in.begin();
    EXPECT_EQ(in.complex(re, v), c.reads ? ListReader::kRead : ListReader::kBad) << c.text;
    in.begin();
    const ListReader::Status st = in.complex(v, im);
    if (!c.reads) continue;
    EXPECT_EQ(st, ListReader::kRead) << c.text;
    EXPECT_EQ(v, 2.0) << c.text;
    EXPECT_EQ(re, c.value) << c.text;
    EXPECT_EQ(std::signbit(re), std::signbit(c.value)) << c.text;
    EXPECT_EQ(im, c.value) << c.text;
  }
  close(30);
}

// Items of a plain record between blanks, tabs and commas, a null value between two commas,
// and a number glued to text that is one bad item; each read starts at a new record.
TEST(ListReader, SeparatorsNullValuesAndGluedText) {
  ScopedRuntime rt;
  TempDir dir;
  open_text(dir, "s.dat", "1.5,2.5\t3.5 , 4.5\n5,,6\n7 8x 9\n 10\t\n11\n");
  ListReader in(30);
  double v[4] = {};
  in.begin();
  for (double& x : v) ASSERT_EQ(in.real(x), ListReader::kRead);
  EXPECT_EQ(std::vector<double>(v, v + 4), (std::vector<double>{1.5, 2.5, 3.5, 4.5}));
  in.begin();
  double a = 0, b = -1, c = 0;
  EXPECT_EQ(in.real(a), ListReader::kRead);
  EXPECT_EQ(in.real(b), ListReader::kKept);
  EXPECT_EQ(in.real(c), ListReader::kRead);
  EXPECT_EQ(a, 5.0);
  EXPECT_EQ(b, -1.0);
  EXPECT_EQ(c, 6.0);
  in.begin();
  EXPECT_EQ(in.real(a), ListReader::kRead);
  EXPECT_EQ(in.real(a), ListReader::kBad);
  // Values that run on to the next record: the blanks and tab of the record's end pass.
  in.begin();
  EXPECT_EQ(in.real(a), ListReader::kRead);
  EXPECT_EQ(in.real(b), ListReader::kRead);
  EXPECT_EQ(a, 10.0);
  EXPECT_EQ(b, 11.0);
  EXPECT_EQ(in.line_number(), 5);
  close(30);
}

}  // namespace
}  // namespace vork::fio
