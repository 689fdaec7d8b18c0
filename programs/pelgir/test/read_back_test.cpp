#include "programs/pelgir/read_back.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/packing.h"
#include "frame/system_records.h"
#include "programs/pelgir/group_writers.h"
#include "programs/pelgir/system_writer.h"
#include "programs/pelgir/test/body_fixture.h"
#include "sysfil/test/reading_fixture.h"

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

// The body's location and positioning groups written into a new file `name`.
void write_positioning(Session& s, const std::string& name, BodyFixture& f) {
  SystemFile file{name, {}};
  ASSERT_TRUE(replace_system_file(file, new_file_heading("m", "s", "Mg", 150.0f), 4));
  int32_t ibody = 1, nbody = 0, ierr = 0;
  for (const int32_t g : {1, 18}) {
    SYSUPB(s, file, ibody, nbody, g, kAddGroup, ierr);
    ASSERT_EQ(ierr, 0) << g << f.print();
  }
}

// The reader's positioning records of two readings alike: the elements (arrays 41, 42), the DP
// system (43, 44) and the thrusters (49, 50); reals to the rounding of the numbers written.
void expect_same_positioning_records(const vork::testing::ReadRun& ra,
                                     const vork::testing::ReadRun& r0) {
  for (const int32_t n : {41, 43, 49}) {
    const auto a = static_cast<vork::SystemArray>(n);
    ASSERT_EQ(ra.elements(a), r0.elements(a)) << n;
    for (int32_t w = 0; w < r0.elements(a); ++w)
      EXPECT_EQ(ra.ints(a)[w], r0.ints(a)[w]) << n << " " << w;
  }
  for (const int32_t n : {42, 44, 50}) {
    const auto a = static_cast<vork::SystemArray>(n);
    ASSERT_EQ(ra.elements(a), r0.elements(a)) << n;
    for (int32_t w = 0; w < r0.elements(a); ++w)
      EXPECT_NEAR(ra.reals(a)[w], r0.reals(a)[w], 1e-5f * std::fabs(r0.reals(a)[w]) + 1e-6f)
          << n << " " << w;
  }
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
  EXPECT_EQ(s.kbody(kRetardationElements), 2);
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

// A file of 25 bodies: 20 listed by name, each of the rest as "XXXX" after the note; body 23 read back
// is "XXXX" and brings its own location.
TEST(ReadBack, BodiesAboveTwentyAreXxxx) {
  std::string text = vork::testing::system_group();
  for (int b = 1; b <= 25; ++b)
    text += vork::testing::body_group("B" + std::to_string(b), "1",
                                      "BODY LOCA DATA\n" + std::to_string(b) + " 0 0 0 0 0\n");
  BodyFixture f("\n23\nY\n");
  write_file("sys.dat", text + "END\n");
  int32_t ierr = 0;
  RESYST(f.s, ierr);
  ASSERT_EQ(ierr, 0) << f.print();
  const std::string print = f.print();
  EXPECT_NE(print.find("Body no.  20 identifier : B20"), std::string::npos);
  EXPECT_NE(print.find("Body no.  21 identifier : XXXX"), std::string::npos);
  EXPECT_EQ(vork::testing::occurrences(print, "are given the name XXXX in PELGIR"), 5u);
  EXPECT_EQ(f.s.chbdy.cs().str().substr(0, 4), "XXXX");
  EXPECT_EQ(f.s.reals(kRloca)[0], 23.0f);
}

// A positioning system of force-elongation elements read back, written, read by the reader and
// written again: the same lines, and the reader's records as the first file gave them (angles
// in degrees on the file, radians in the records; a force beyond F10.4 and negative points kept).
TEST(ReadBack, PositioningWrittenAndReadAgain) {
  const std::string posi =
      "POSI SYST DATA\nMooring of the barge\nSecond line\n"
      "FIXE FORC ELON\n2 1 1.5 1000 30 -10 2 0.5\n-1.5 2 -3 40 -50 -60\n0 0 0\n"
      "2 2.5e6 10\n1 12.5 3600 2.5e6\n"
      "FIXE FORC ELON\n3 3 1 0 0 0 1 1e-5 1\nSpring to the quay\n1 1 1 100 200 -30\n0 0 0\n"
      "1 100 1\n2 400 2\n0 0 0\n"
      // A berthing fender exported to the federation and a bumper, in the order written.
      "BERT FEND DATA\n2 1 0.1 0.2 1000 1 0 1 0.01 1\nQuay fender\n50 10 0\n"
      "60 10 0 0 1 0\n0 0 1 10 4\n-0.5 2e6 100\n0.0 0 0\n"
      "BUMP DATA\n2 1 0.01 1 0\n-50 -10 -2 -50 10 -2\n-60 -10 -2 -60 10 -2\n-0.2 5e5 10\n"
      "0 0 0\n"
      // Lines A, A (by tension and by distance) and B (by anchor coordinates, a direct table);
      // A of two segments with a buoy between them.
      "CATE SYST DATA\n"
      "LINE DATA\n1 1 1 0 0\n48.0 13.0 -4.0\n45.0 373.4 0.0\n0 0.0 0.0\n"
      "LINE DATA\n2 1 2 0 1\n-48.0 13.0 -4.0\n135.0 800.0 5.0\n1 100.0 5000.0\n"
      "LINE DATA\n3 2 3 0 0\n-48.0 -13.0 -4.0\n-700.0 -500.0 0.0\n0 0.0 0.0\n"
      "LINE CHAR DATA\n1 2 20 1 0.0 0.0\n2 1 5.0 -150.0 3000.0 10.0\n"
      "1 0 20 1 400.0 0.5\n2 0 20 0 450.0 0.6\n"
      "1 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n2 0.08 2.0E8 0.5 1.2 0.85 2.3 1.1\n"
      "LINE CHAR DATA\n2 1 4 1\n100.0\n200.0\n300.0\n400.0\n0.0\n"
      "1 1 10.0 80\n1 2 20.0 70\n1 3 40.0 60\n1 4 80.0 50\n"
      "BUOY DATA\n1 2\n-10.0 50.0\n-20.0 60.0\n"
      // A rotatable thruster with two direction factors and one forbidden sector, and a fixed
      // one.
      "THRU DATA\n4 2 1\n40.0 0.0 -5.0 90.0 100.0 1.0 0\n5.0 0.02 1.0 10.0\n"
      "-300.0 300.0 2.5 0.1 0.2\n-90.0 0.8 0.0\n90.0 0.9 0.0\n-30.0 30.0\n1 100.0\n"
      "THRU DATA\n1\n-40.0 0.0 -5.0 0.0 0.0 1.0 1\nStern tunnel thruster\n3.0 0.05\n"
      "-100.0 150.0\n0.95\n0\n"
      // DP with a Kalman filter estimating one nonlinear line.
      "DYNA POSI SYST\nDP of the barge\nSecond DP line\n2\n1 1 1 1 1 0\n"
      "10.0 -5.0 90.0 2.0 0.0 GLOBAL\n2 30.0 1 5.0e5\n1000.0 0.0 -2.0e4\n"
      "KALM FILT DATA\n4 1\n1e4 2e4 3e7 0.25 100\n1e3 0 0\n0 1e3 0\n0 0 1e5\n"
      "1\n100 200\n40 10\n3\n500 1e5\n550 2e5\n600 4e5\n0\n1e7 1.1e7 1e10\n"
      "-1e5 -1e6\n-2e5 -2e6\n-1e8 -1e9\n0.1 0.005 0.00025 0.2\n0.1 0.006 0.00035 0.3\n"
      "0.1 0.05 0 0.01\n";
  const std::string first = vork::testing::system_group() +
                            vork::testing::body_group("BARGE", "1",
                                                      "BODY LOCA DATA\n5 6 0 0 0 90\n" + posi) +
                            "END\n";
  BodyFixture f("\n1\nY\nY\n\n1\nY\nY\n");
  Session& s = f.s;
  s.kbody(kBodyType) = 1;
  write_file("sys.dat", first);
  const auto read_and_write = [&](const std::string& name) {
    int32_t ierr = 0;
    RESYST(s, ierr);
    ASSERT_EQ(ierr, 0) << f.print();
    ASSERT_EQ(s.kstat(kPositioningStatus), 1);
    ASSERT_EQ(s.kbody(71), 7);
    ASSERT_EQ(s.kbody(80), 2);
    ASSERT_EQ(s.kstat(kDpStatus), 1);
    write_positioning(s, name, f);
  };
  ASSERT_NO_FATAL_FAILURE(read_and_write("a.dat"));
  const std::string a = read_file("a.dat");
  EXPECT_NE(a.find("Mooring of the barge"), std::string::npos) << a;
  // Two characteristics for three lines, numbered as they first occur; one buoy.
  EXPECT_EQ(vork::testing::occurrences(a, " LINE DATA\n"), 3u) << a;
  EXPECT_EQ(vork::testing::occurrences(a, " LINE CHARACTERISTICS DATA\n"), 2u);
  EXPECT_EQ(vork::testing::occurrences(a, " BUOY DATA\n"), 1u);
  // The rotatable thruster's two direction factors and one forbidden sector.
  EXPECT_EQ(vork::testing::occurrences(a, " THRUSTER DATA\n"), 2u);
  EXPECT_EQ(vork::testing::occurrences(a, "'dir    fact   dang\n"), 2u);
  EXPECT_EQ(vork::testing::occurrences(a, "'zon1   zon2\n"), 1u);
  EXPECT_NE(a.find("'iline    lichar    imeth    iwirun    icpro\n    3        2        3"),
            std::string::npos);
  // The fender and bumper under the reader's keywords, each element's export name after its
  // head card, the DP system with its Kalman filter.
  EXPECT_EQ(vork::testing::occurrences(a, " BERT FEND DATA\n"), 1u) << a;
  EXPECT_EQ(vork::testing::occurrences(a, " BUMP DATA\n"), 1u);
  for (const char* name : {"Spring to the quay\n", "Quay fender\n", "Stern tunnel thruster\n"})
    EXPECT_EQ(vork::testing::occurrences(a, name), 1u) << name;
  EXPECT_NE(a.find("DP of the barge"), std::string::npos);
  EXPECT_EQ(vork::testing::occurrences(a, " KALMAN FILTER DATA\n"), 1u);
  write_file("sys.dat", a);
  empty_body(s);
  s.kbody(kBodyType) = 1;
  ASSERT_NO_FATAL_FAILURE(read_and_write("b.dat"));
  EXPECT_EQ(read_file("b.dat"), a);
  // The reader's records of the file written, as those of the first file.
  vork::testing::ReadRun ra(a, 1, 400000);
  ASSERT_EQ(ra.ierr(), 0) << ra.print();
  vork::testing::ReadRun r0(first, 1, 400000);
  ASSERT_EQ(r0.ierr(), 0) << r0.print();
  expect_same_positioning_records(ra, r0);
}

// The other controllers and a reference relative to another body: each DP group read back,
// written, read back again and written again gives the records of the first reading and the
// same lines; the inverse periods the PID records hold are written as the periods given.
TEST(ReadBack, DpControllersWrittenAndReadAgain) {
  const std::string thrusters =
      "THRU DATA\n4 1 0\n40.0 0.0 -5.0 90.0 100.0 1.0 0\n5.0 0.02 1.0 10.0\n"
      "-300.0 300.0 2.5 0.1 0.2\n0.0 0.8 0.0\n1 100.0\n"
      "THRU DATA\n1\n-40.0 0.0 -5.0 0.0 0.0 1.0 0\n3.0 0.05\n-100.0 150.0\n0.95\n0\n";
  const std::string head = "DYNA POSI SYST\nDP line one\nDP line two\n";
  const std::string common = "2 30.0 0 0.0\n1000.0 0.0 -2.0e4\n";
  const std::string pid_gains = "1e5 2e5 3e8\n1e6 2e6 3e9\n1e3 2e3 3e5\n8 0.5 2 3 4\n";
  const std::string kalman_tail =
      "1e7 1.1e7 1e10\n-1e5 -1e6\n-2e5 -2e6\n-1e8 -1e9\n0.1 0.005 0.00025 0.2\n"
      "0.1 0.006 0.00035 0.3\n0.1 0.05 0 0.01\n";
  struct Case {
    std::string dp;
    std::vector<std::string> lines;  // expected among the lines written
  };
  const std::vector<Case> cases = {
      {head + "1\n1 1 1 2 2 0\n10.0 -5.0 90.0 2.0 0.0 QUAY\n2 1 30.0\n" + common +
           "PID CONT DATA\n" + pid_gains,
       {"  0.100000E+02 -0.500000E+01  0.900000E+02  0.200000E+01  0.000000E+00  QUAY",
        "'ixyref ihdref poslpt", "     2     1  0.300000E+02", " PID CONTROLLER DATA",
        "  0.800000E+01  0.500000E+00  0.200000E+01  0.300000E+01  0.400000E+01"}},
      {head + "5\n1 1 1 1 1 0\n0 0 0 0 0 GLOBAL\n" + common + "VELO CONT DATA\n" +
           pid_gains.substr(pid_gains.find('\n') + 1),
       {" VELOCITY CONTROLLER DATA", "'rkvelx       rkvely        rkvelm",
        "  0.100000E+07  0.200000E+07  0.300000E+10"}},
      {head + "2\n1 1 1 1 1 0\n0 0 0 0 0 GLOBAL\n" + common +
           "KALM FILT DATA\n2 0\n1e4 2e4 3e7 0.25 100\n1e3 2e3 1e5\n" + kalman_tail,
       {" KALMAN FILTER DATA", "'stf11        stf22         stf33",
        "  0.100000E+04  0.200000E+04  0.100000E+06"}},
  };
  for (const Case& c : cases) {
    BodyFixture f("\n1\nY\nY\n\n1\nY\nY\n");
    Session& s = f.s;
    s.kbody(kBodyType) = 1;
    write_file("sys.dat",
               vork::testing::system_group() +
                   vork::testing::body_group(
                       "BARGE", "1",
                       "BODY LOCA DATA\n5 6 0 0 0 90\nPOSI SYST DATA\nDP\nDP\n" + thrusters +
                           c.dp) +
                   "END\n");
    std::vector<int32_t> kdyn;
    std::vector<float> rdyn;
    std::string written;
    for (int pass = 0; pass < 2; ++pass) {
      int32_t ierr = 0;
      RESYST(s, ierr);
      ASSERT_EQ(ierr, 0) << c.dp << f.print();
      ASSERT_EQ(s.kstat(kDpStatus), 1) << c.dp << f.print();
      const std::vector<int32_t> k(s.ints(43), s.ints(43) + s.size(43));
      const std::vector<float> r(s.reals(44), s.reals(44) + s.size(44));
      ASSERT_NO_FATAL_FAILURE(write_positioning(s, "out.dat", f));
      const std::string text = read_file("out.dat");
      if (pass == 0) {
        kdyn = k, rdyn = r, written = text;
        for (const std::string& l : c.lines)
          EXPECT_NE(text.find("\n" + l + "\n"), std::string::npos) << l << "\n" << text;
        write_file("sys.dat", text);
        empty_body(s);
        s.kbody(kBodyType) = 1;
        continue;
      }
      EXPECT_EQ(text, written);
      EXPECT_EQ(k, kdyn);
      ASSERT_EQ(r.size(), rdyn.size());
      for (std::size_t w = 0; w < r.size(); ++w)
        EXPECT_NEAR(r[w], rdyn[w], 1e-5f * std::fabs(rdyn[w]) + 1e-6f) << w;
    }
  }
}

// The example's DP barge: its mooring, thrusters and PID-controlled DP read back and written
// give the reader's records of the example file.
TEST(ReadBack, DpBargeOfTheExampleWrittenAgain) {
  const std::string example = read_file(std::filesystem::path(VORK_SOURCE_ROOT) / "examples" /
                                        "moored-barge" / "sys-DPBARGE.dat");
  ASSERT_NE(example.find("DYNA POSI SYST"), std::string::npos);
  std::string answers = "\n1\n";
  for (int k = 0; k < 30; ++k) answers += "Y\n";
  BodyFixture f(answers);
  Session& s = f.s;
  s.kbody(kBodyType) = 1;
  write_file("sys.dat", example);
  int32_t ierr = 0;
  RESYST(s, ierr);
  ASSERT_EQ(ierr, 0) << f.print();
  ASSERT_EQ(s.kstat(kDpStatus), 1);
  ASSERT_NO_FATAL_FAILURE(write_positioning(s, "out.dat", f));
  vork::testing::ReadRun ra(read_file("out.dat"), 1, 400000);
  ASSERT_EQ(ra.ierr(), 0) << ra.print();
  vork::testing::ReadRun r0(example, 1, 400000);
  ASSERT_EQ(r0.ierr(), 0) << r0.print();
  expect_same_positioning_records(ra, r0);
}

// The bodies are listed from the file read in blocks of 1 MiB: a file with CR LF line ends whose
// second body's keyword line straddles the first block's end lists both bodies by their
// identifiers (no CR kept) and reads the second.
TEST(ReadBack, BodiesListedAcrossBlocksAndLineEnds) {
  const std::string head = vork::testing::system_group() +
                           vork::testing::body_group("FIRST", "1", "BODY LOCA DATA\n1 0 0\n");
  std::string text = head;
  const std::string pad = "' padding of the file, a comment line of some length\n";
  const std::size_t block = std::size_t{1} << 20;
  // Sizes counted as on the file, where every line ends in CR LF.
  std::size_t size =
      head.size() + static_cast<std::size_t>(std::count(head.begin(), head.end(), '\n'));
  for (; size + pad.size() + 1 < block - 8; size += pad.size() + 1) text += pad;
  text += "' " + std::string(block - 8 - size - 4, '-') + "\n";  // up to 8 bytes before the end
  text += vork::testing::body_group("SECOND", "1", "BODY LOCA DATA\n2 0 0\n") + "END\n";
  std::string crlf;
  crlf.reserve(2 * text.size());
  for (const char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  ASSERT_EQ(crlf.find("BODY DATA SPEC", block - 16), block - 8);
  BodyFixture f("\n2\nY\n");
  write_file("sys.dat", crlf);
  int32_t ierr = 0;
  RESYST(f.s, ierr);
  ASSERT_EQ(ierr, 0) << f.print();
  const std::string print = f.print();
  EXPECT_NE(print.find("Body no.   1 identifier : FIRST   \n"), std::string::npos) << print;
  EXPECT_NE(print.find("Body no.   2 identifier : SECOND  \n"), std::string::npos);
  EXPECT_EQ(f.s.chbdy.cs().str().substr(0, 6), "SECOND");
  EXPECT_EQ(f.s.reals(kRloca)[0], 2.0f);
}

// Kinds the writer does not write and records it cannot write back whole: the group is refused
// with a line naming them by their keywords, and nothing of it is written.
TEST(ReadBack, PositioningKindsNotWrittenAreRefused) {
  struct Case {
    int32_t type, imeth, ehla, surfaces, dp_type, imadp;
    const char* chref;
    int32_t hawsers;
    const char* line;
  };
  for (const Case& c : {
           Case{1, 4, 0, 0, 0, 0, "", 0, "docking cone elements (DOCK CONE POSI)"},
           Case{5, 0, 0, 0, 0, 0, "", 0, "elements of type 5 (line dynamics)"},
           Case{6, 0, 0, 0, 0, 0, "", 0, "elements of type 6 (finite-element line)"},
           Case{1, 1, 0, 2, 0, 0, "", 0, "lifting surfaces (LIFT AND DRAG)"},
           Case{2, 0, 1, 0, 0, 0, "", 0, "export names of the federation (EHLA 1) not found"},
           Case{0, 0, 0, 0, 3, 0, "GLOBAL", 0, "external DP controller (EXTE DYNA POSI)"},
           Case{0, 0, 0, 0, 4, 0, "GLOBAL", 0, "ZEDP controller"},
           Case{0, 0, 0, 0, 1, 1, "GLOBAL", 0, "federation (IMADP > 0)"},
           Case{0, 0, 0, 0, 1, 0, "GUIDANCE", 0, "reference of kind GUIDANCE"},
           Case{0, 0, 0, 0, 2, 0, "GLOBAL", 1, "measured hawsers of the Kalman filter"}}) {
    int32_t kbody[320] = {};
    kbody[200] = 1, kbody[201] = 1;  // maxelm 1: int start, real start
    kbody[vork::kLiftingSurfacesOfBody - 1] = c.surfaces;
    int32_t kposel[30] = {c.type, 0, 1, 2, 0, c.imeth, 1, 0, c.ehla};
    const float rposel[60] = {};
    int32_t kdyn[40] = {};
    const float rdyn[100] = {};
    kdyn[1] = c.dp_type;
    kdyn[21] = c.imadp;
    PACK_TEXT_WORDS(FCStr(std::string_view(c.chref)), kdyn + 7, 8);
    kdyn[3] = 4, kdyn[22] = 0, kdyn[23] = c.hawsers;  // Kalman: ILINE 4, no lines, NH
    const DpTables dp{kdyn, 40, rdyn, 100, nullptr};
    BodyFixture f;
    const int32_t desc[30] = {};
    int32_t ierr = 0;
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    fio::open(30, "pos.txt", spec);
    const bool elements = c.type != 0;
    WRPOS(desc, kbody, 320, 1, 200, kposel, 30, rposel, 60, 1, elements ? 1 : 0,
          ThrusterTables{}, 0, dp, elements ? 0 : 1, PositioningNames{}, 30, 4, ierr);
    fio::close(30);
    EXPECT_EQ(ierr, -1) << c.line;
    EXPECT_NE(f.print().find(c.line), std::string::npos) << f.print();
    EXPECT_EQ(read_file("pos.txt"), "");
  }
}

}  // namespace
}  // namespace vork::pelgir
