#include "programs/pelgir/read_back.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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
      "FIXE FORC ELON\n3 3 1 0 0 0\n1 1 1 100 200 -30\n0 0 0\n1 100 1\n2 400 2\n0 0 0\n"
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
      "THRU DATA\n1\n-40.0 0.0 -5.0 0.0 0.0 1.0 0\n3.0 0.05\n-100.0 150.0\n0.95\n0\n";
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
    ASSERT_EQ(s.kbody(71), 5);
    ASSERT_EQ(s.kbody(80), 2);
    SystemFile file{name, {}};
    ASSERT_TRUE(replace_system_file(file, new_file_heading("m", "s", "Mg", 150.0f), 4));
    int32_t ibody = 1, nbody = 0;
    for (const int32_t g : {1, 18}) {
      SYSUPB(s, file, ibody, nbody, g, kAddGroup, ierr);
      ASSERT_EQ(ierr, 0) << g << f.print();
    }
  };
  read_and_write("a.dat");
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
  write_file("sys.dat", a);
  empty_body(s);
  s.kbody(kBodyType) = 1;
  read_and_write("b.dat");
  EXPECT_EQ(read_file("b.dat"), a);
  // The reader's records of the file written, as those of the first file.
  vork::testing::ReadRun ra(a, 1, 400000);
  ASSERT_EQ(ra.ierr(), 0) << ra.print();
  vork::testing::ReadRun r0(first, 1, 400000);
  ASSERT_EQ(r0.ierr(), 0) << r0.print();
  const int32_t n0 = r0.elements(vork::kRelm), na = ra.elements(vork::kRelm);
  ASSERT_EQ(n0, na);
  for (int32_t w = 0; w < n0; ++w)
    EXPECT_NEAR(ra.reals(vork::kRelm)[w], r0.reals(vork::kRelm)[w],
                1e-5f * std::fabs(r0.reals(vork::kRelm)[w]) + 1e-6f) << w;
  for (int32_t w = 0; w < r0.elements(vork::kKelm); ++w)
    EXPECT_EQ(ra.ints(vork::kKelm)[w], r0.ints(vork::kKelm)[w]) << w;
  // The thrusters' records (arrays 49 and 50) likewise.
  ASSERT_EQ(ra.elements(49), r0.elements(49));
  ASSERT_EQ(ra.elements(50), r0.elements(50));
  for (int32_t w = 0; w < r0.elements(49); ++w)
    EXPECT_EQ(ra.ints(static_cast<vork::SystemArray>(49))[w],
              r0.ints(static_cast<vork::SystemArray>(49))[w]) << w;
  for (int32_t w = 0; w < r0.elements(50); ++w) {
    const float v0 = r0.reals(static_cast<vork::SystemArray>(50))[w];
    EXPECT_NEAR(ra.reals(static_cast<vork::SystemArray>(50))[w], v0, 1e-5f * std::fabs(v0) + 1e-6f)
        << w;
  }

}

// Elements the writer does not know and dynamic positioning: the group is refused with a line
// naming them by their keywords, and nothing of it is written.
TEST(ReadBack, PositioningKindsNotWrittenAreRefused) {
  int32_t kbody[320] = {};
  kbody[200] = 1, kbody[201] = 1;  // maxelm 1: int start, real start
  struct Case {
    int32_t type, imeth, kstat36, kstat37;
    const char* line;
  };
  for (const Case& c : {Case{2, 0, 1, 0, "berthing fenders (BERT FEND DATA)"},
                        Case{7, 0, 1, 0, "bumpers (BUMP DATA)"},
                        Case{1, 4, 1, 0, "docking cone elements (DOCK CONE POSI)"},
                        Case{5, 0, 1, 0, "elements of type 5 (line dynamics)"},
                        Case{6, 0, 1, 0, "elements of type 6 (finite-element line)"},
                        Case{1, 1, 0, 1, "dynamic positioning (DYNA POSI SYST)"}}) {
    int32_t kposel[30] = {c.type, 0, 1, 2, 0, c.imeth};
    const float rposel[40] = {};
    BodyFixture f;
    const int32_t desc[30] = {};
    int32_t ierr = 0;
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    fio::open(30, "pos.txt", spec);
    WRPOS(desc, kbody, 320, 1, 200, kposel, 30, rposel, 40, 1, c.kstat36, ThrusterTables{}, 0,
          c.kstat37, 30, 4, ierr);
    fio::close(30);
    EXPECT_EQ(ierr, -1) << c.line;
    EXPECT_NE(f.print().find(c.line), std::string::npos) << f.print();
    EXPECT_EQ(read_file("pos.txt"), "");
  }
}

}  // namespace
}  // namespace vork::pelgir
