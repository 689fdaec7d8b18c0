#include "programs/pelgir/read_back.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "programs/pelgir/system_writer.h"
#include "programs/pelgir/test/body_fixture.h"

namespace vork::pelgir {
namespace {

using testing::BodyFixture;
using vork::testing::read_file;
using vork::testing::write_file;

constexpr int32_t kWrittenGroups[] = {1, 3, 4, 5, 6, 8, 10, 14};

// The body written group by group into a new file `name`.
void write_body(Session& s, const std::string& name) {
  SystemFile file{name, {}};
  ASSERT_TRUE(replace_system_file(file, new_file_heading("m", "s", "Mg", 0.0f), 4));
  int32_t ibody = 1, nbody = 0, ierr = 0;
  for (const int32_t g : kWrittenGroups) {
    SYSUPB(s, file, ibody, nbody, g, kAddGroup, ierr);
    ASSERT_EQ(ierr, 0) << g;
  }
}

// The body emptied as the body menu leaves it: no group arrays, record and status words 0.
void empty_body(Session& s) {
  int32_t ierr = 0;
  for (int32_t n = kFirstBodyArray; n <= kLastBodyArray; ++n)
    if (n != kKbody && n != kKstat) s.remove(n, "TEST", 1, ierr);
  std::fill_n(s.ints(kKbody), s.size(kKbody), 0);
  std::fill_n(s.ints(kKstat), s.size(kKstat), 0);
}

// Two bodies on the file, the second the barge: each of its groups taken (eight yes), the values
// held come back to the rounding of their edit descriptors, and the body written anew gives
// the first file again line for line.
TEST(ReadBack, RoundTripThroughTheReader) {
  std::string answers = "\n2\n";
  for (int k = 0; k < 8; ++k) answers += "Y\n";
  BodyFixture f(answers);
  Session& s = f.s;
  fill_body(f);
  // Added mass coupling the blocks (the reader keeps the matrix symmetric), a rotated location,
  // a half-circle wind table.
  s.reals(kRainf)[6 * 1 + 0] = s.reals(kRainf)[6 * 0 + 1] = 7.5f;  // rows 1, 2
  s.reals(kRainf)[6 * 5 + 3] = s.reals(kRainf)[6 * 3 + 5] = -4.0f;  // rows 4, 6
  s.reals(kRloca)[3] = 2.5f;
  s.kbody(kWindSymmetry) = 1;
  write_body(s, "one.dat");
  const std::vector<float> held_loc(s.reals(kRloca), s.reals(kRloca) + 6);
  const std::vector<float> held_ainf(s.reals(kRainf), s.reals(kRainf) + 36);
  const std::vector<float> held_stif(s.reals(kRstif), s.reals(kRstif) + 42);
  const std::vector<float> held_retf(s.reals(kRretf), s.reals(kRretf) + 12);
  // A file of two bodies: another one before the barge.
  std::string text = read_file("one.dat");
  const std::size_t body = text.find("BODY DATA SPEC");
  ASSERT_NE(body, std::string::npos);
  text.insert(text.rfind('\n', body) + 1,
              "BODY DATA SPECIFICATION\nOTHER\n0\nBODY LOCATION DATA\n 0 0 0 0 0 0\n");
  write_file("sys.dat", text);

  empty_body(s);
  s.kbody(kBodyType) = 1;  // as the body menu asks it
  int32_t ierr = 0;
  RESYST(s, ierr);
  ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
  const std::string out = f.terminal();
  EXPECT_NE(out.find("Body no.   1 identifier : OTHER"), std::string::npos) << out;
  EXPECT_NE(out.find("Body no.   2 identifier : BARGE"), std::string::npos) << out;
  EXPECT_EQ(s.chbdy.cs().str().substr(0, 5), "BARGE");
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(s.reals(kRloca)[k], held_loc[k], 1e-3f) << k;
  for (int k = 0; k < 36; ++k)
    EXPECT_NEAR(s.reals(kRainf)[k], held_ainf[k], 5e-4f * std::fabs(held_ainf[k]) + 1e-6f) << k;
  for (int k = 0; k < 42; ++k)
    EXPECT_NEAR(s.reals(kRstif)[k], held_stif[k], 5e-4f * std::fabs(held_stif[k]) + 1e-6f) << k;
  EXPECT_EQ(s.kbody(kRetardationCount), 2);
  EXPECT_EQ(s.size(kRretf), 12);  // the time step and 10 + 1 values
  for (int k = 0; k < 12; ++k)
    EXPECT_NEAR(s.reals(kRretf)[k], held_retf[k], 5e-5f * std::fabs(held_retf[k]) + 1e-6f) << k;
  EXPECT_EQ(s.kbody(kWindSymmetry), 1);
  EXPECT_EQ(s.text_line(kMassText, 1).substr(0, 18), "mass text line one");

  write_body(s, "two.dat");
  EXPECT_EQ(read_file("two.dat"), read_file("one.dat"));
}

// A file that is missing, one without bodies and one whose body the reader refuses: IERR -1 with
// the trace, before any question, and the body as it was.
TEST(ReadBack, FailuresLeaveTheBody) {
  struct Case {
    const char* file;  // nullptr: no file
    const char* line;  // expected in the print file or on the terminal
  };
  const Case cases[] = {
      {nullptr, "RESYST"},
      {"SYSTEM DESCRIPTION VORK\n\n\n\nm s Mg 9.81 1.025 0.00125\n100.0\nEND\n",
       "No body is defined on sys.dat"},
      {"SYSTEM DESCRIPTION VORK\n\n\n\nm s Mg 9.81 1.025 0.00125\n100.0\n"
       "BODY DATA SPECIFICATION\nB1\n1\nBODY LOCATION DATA\n 0 x 0 0 0 0\nEND\n",
       "LABEL  930"},
  };
  for (const Case& c : cases) {
    BodyFixture f("\n1\nY\n");
    Session& s = f.s;
    f.reals(kRloca, {1, 2, 3, 4, 5, 6});
    s.kstat(kLocationStatus) = 1;
    if (c.file) write_file("sys.dat", c.file);
    int32_t ierr = 0;
    RESYST(s, ierr);
    EXPECT_EQ(ierr, -1) << c.line;
    const std::string all = f.print() + f.terminal();
    EXPECT_NE(all.find(" *** ERROR RETURN FROM ROUTINE - RESYST"), std::string::npos) << all;
    EXPECT_NE(all.find(c.line), std::string::npos) << all;
    EXPECT_EQ(all.find("Specify body number") != std::string::npos, c.file && c.line[0] == 'L');
    EXPECT_EQ(s.reals(kRloca)[3], 4.0f);
    EXPECT_EQ(s.chbdy.cs().str().substr(0, 4), "BODY");
  }
}

}  // namespace
}  // namespace vork::pelgir
