/*
 * Checks how the data held for a body gets into a system description file and back out. A
 * BodyFixture supplies the Session with the held values, and a SystemFile carries the file's name
 * and lines, either started empty and given a heading by replace_system_file or loaded by
 * read_system_file. SYSUPB then makes one change per call, to a group or to a whole body, and the
 * tests compare the text on disk with the expected pieces. Other tests take the keyword search,
 * the dialogue and a failing write on their own.
 */
#include "programs/pelgir/system_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cmath>
#include <string>
#include <vector>

#include "core/packing.h"
#include "programs/pelgir/test/body_fixture.h"
#include "sysfil/test/reading_fixture.h"

namespace vork::pelgir {
namespace {

using testing::BodyFixture;
using testing::lines_of;
using vork::testing::read_file;
using vork::testing::write_file;


// A new file, the body added group by group, read back by the system reader: every value as
// held, to the rounding of its edit descriptor.
TEST(SystemWriter, EveryGroupReadsBackThroughTheReader) {
  BodyFixture f;
  fill_body(f);
  Session& s = f.s;
  SystemFile file{"sys-DEMO.dat", {}};
  ASSERT_TRUE(replace_system_file(file, new_file_heading("m", "s", "Mg", 0.0f), 4));
  int32_t ibody = 1, nbody = 0, ierr = 0;
  // The same file, ibody and nbody go through each call, so each group is added to the state the
  // previous call left behind.
  for (const int32_t g : {1, 3, 4, 5, 6, 8, 10, 14}) {
    SYSUPB(s, file, ibody, nbody, g, kAddGroup, ierr);
    ASSERT_EQ(ierr, 0) << g << f.print();
  }
  const std::string text = read_file("sys-DEMO.dat");
  // No line may end in blanks. For an empty line find_last_not_of gives npos, and npos + 1 wraps
  // to 0, which equals the size, so empty lines pass while lines of blanks alone fail.
  for (const std::string& l : lines_of(text)) EXPECT_EQ(l.find_last_not_of(' ') + 1, l.size()) << l;
  EXPECT_NE(text.find("\n    100.0\n"), std::string::npos);  // a file without depth gets 100

  vork::testing::ReadRun r(text, 1, 400000);
  ASSERT_EQ(r.ierr(), 0) << r.print();
  // The tolerance is relative to the held value b. The added 1e-6 lets a held zero match a value
  // that differs by no more than that.
  const auto near = [](float a, float b, float rel) { return std::fabs(a - b) <= rel * std::fabs(b) + 1e-6f; };
  const float* loc = r.reals(kPosini);
  const float* held = s.reals(kRloca);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(near(loc[k], held[k], 1e-6f)) << k;
  const float* rmas = r.reals(kRmas);
  for (int k = 0; k < 7; ++k) EXPECT_TRUE(near(rmas[k], s.reals(kRmass)[k], 5e-4f)) << k;
  EXPECT_EQ(r.reals(kCog)[2], -1.0f);
  const float* amas = r.reals(kAmas);
  for (int k = 0; k < 36; ++k) EXPECT_TRUE(near(amas[k], s.reals(kRainf)[k], 5e-4f)) << k;
  const float* stif = r.reals(kStif);
  // 42 values, not 36: six stand ahead of the 6x6 matrix, so element (3,3) is at 6 + 14.
  for (int k = 0; k < 42; ++k) EXPECT_TRUE(near(stif[k], s.reals(kRstif)[k], 5e-4f)) << k;
  const float* dmpl = r.reals(kDmpl);
  for (int k = 0; k < 36; ++k) EXPECT_TRUE(near(dmpl[k], s.reals(kRldamp)[k], 5e-4f)) << k;
  // Retardation: the two functions, their lengths and values (E14.5: five digits).
  const int32_t* kretf = r.ints(vork::kKretf);
  const float* retf = r.reals(kRetf);
  // Each function has its length and then its 1-based start in kretf: indices 2 and 3 for the
  // first, 6 and 7 for the second. Hence the - 1 when retf is indexed.
  EXPECT_EQ(kretf[2], 10);
  EXPECT_EQ(kretf[6], 1);
  // The held array has the first function's ten values from index 1, so the single value of the
  // second follows at 1 + 10 = 11.
  for (int k = 0; k < 10; ++k)
    EXPECT_TRUE(near(retf[kretf[3] - 1 + k], s.reals(kRretf)[1 + k], 5e-5f)) << k;
  EXPECT_TRUE(near(retf[kretf[7] - 1], s.reals(kRretf)[11], 5e-5f));
  // Wave forces: directions ascending, the heave values of each direction as held (E14.4 of the
  // amplitude, F10.2 of the phase).
  const int32_t* kb = r.ints(kIkbdy);
  const float* f1 = r.reals(kF1tr);
  const int32_t ndir = kb[kWaveForceDirs - 1], nfreq = kb[kWaveForceFreqs - 1];
  ASSERT_EQ(ndir, 3);
  // f1 starts with the nfreq frequencies, and the directions follow in radians: the file's 90
  // degrees comes back as 1.5707964.
  EXPECT_NEAR(f1[nfreq + 0], 0.0f, 1e-6f);
  EXPECT_NEAR(f1[nfreq + 1], 1.5707964f, 1e-5f);
  const int32_t held_dir[3] = {1, 0, 2};  // stored order of 0, 90, 180 degrees
  const float* wf = s.reals(kRwftrf);
  for (int q = 0; q < 3; ++q)
    for (int fr = 0; fr < 2; ++fr) {
      // The pointer is 1-based and the values are (real, imaginary) pairs, with direction running
      // fastest and then frequency. One frequency therefore spans 2 * ndir values.
      const int32_t at = kb[kWaveForcePointers + 2 - 1] - 1 + 2 * q + 2 * ndir * fr;
      // The held array starts with 2 frequencies and 3 directions, so its pairs begin at 5. For q
      // = 0 and fr = 1 the index is 5 + 2 * 1 + 6 * 1 = 13, the 0 degree pair of the second
      // frequency.
      const int32_t h = 5 + 2 * held_dir[q] + 2 * ndir * fr;
      const float amp = std::hypot(wf[h], wf[h + 1]);
      // The file holds amplitude and phase, so rounding of the phase moves both components by an
      // amount that goes with the amplitude. A tolerance relative to the component itself would be
      // too tight where that component is close to zero.
      EXPECT_NEAR(f1[at], wf[h], 2e-3f * amp) << q << fr;
      EXPECT_NEAR(f1[at + 1], wf[h + 1], 2e-3f * amp) << q << fr;
    }
  EXPECT_EQ(kb[kWaveForcePointers - 1], 0);  // surge has no block
}

// A body whose Newman drift damping came from a file, with the run's ICOF never set: the group
// is written by the method of its status word.
TEST(SystemWriter, DriftDampingByTheMethodHeld) {
  BodyFixture f;
  Session& s = f.s;
  s.kbody(kBodyType) = 1;
  f.reals(kRwdamn, {0.5f, 0.0f, 42.0f});
  // One direction and one frequency come before the values, so the 1-based pointer is 1 + 1 + 1 =
  // 3 and refers to the 42.
  s.kbody(kDriftDamping2Dirs) = 1, s.kbody(kDriftDamping2Freqs) = 1,
  s.kbody(kDriftDamping2Pointers) = 3;
  s.kstat(kDriftDampingStatus) = 2;
  // With icof at 0, the 2 expected under 'icof can only come from the status word.
  s.icof = 0;
  SystemFile file{"sys-DEMO.dat", {}};
  ASSERT_TRUE(replace_system_file(file, new_file_heading("m", "s", "Mg", 100.0f), 4));
  int32_t ibody = 1, nbody = 0, ierr = 0;
  SYSUPB(s, file, ibody, nbody, 15, kAddGroup, ierr);
  ASSERT_EQ(ierr, 0) << f.print();
  const std::string text = read_file("sys-DEMO.dat");
  EXPECT_NE(text.find("'icof\n       2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("B11 DRIFT DAMPING COEFFICIENTS"), std::string::npos) << text;
}

TEST(SystemWriter, GroupLayouts) {
  BodyFixture f;
  fill_body(f);
  SystemFile file{"sys-DEMO.dat", {}};
  ASSERT_TRUE(replace_system_file(file, new_file_heading("m", "s", "t", 150.0f), 4));
  int32_t ibody = 1, nbody = 0, ierr = 0;
  for (const int32_t g : {4, 8, 10}) SYSUPB(f.s, file, ibody, nbody, g, kAddGroup, ierr);
  ASSERT_EQ(ierr, 0);
  const std::string text = read_file("sys-DEMO.dat");
  // Not a Mg mass unit: the constants in kg.
  EXPECT_NE(text.find("\nm       s       t          9.81  1025.   1.25\n"), std::string::npos);
  EXPECT_NE(text.find("\n    150.0\n"), std::string::npos);
  // Ten values: two lines of five.
  EXPECT_NE(text.find("\n     10      3      3\n   0.10000E+04"), std::string::npos) << text;
  // Directions 90, 0, 180 listed ascending.
  EXPECT_NE(text.find("'ifodir   fodir\n"
                      "       1       0.000000E+00\n"
                      "       2       0.900000E+02\n"
                      "       3       0.180000E+03\n"),
            std::string::npos);
  // Wind directions 0 .. 2 pi in degrees.
  EXPECT_NE(text.find("\n 0.0000E+00 0.1000E-01"), std::string::npos);
  EXPECT_NE(text.find("\n 0.3600E+03"), std::string::npos);
  EXPECT_NE(text.find("HEAVE FORCE TRANSFER FUNCTION\n'idir      ifreq      ampl     phase\n"),
            std::string::npos);
  // A degree of freedom without a force block gets no table, not even a heading.
  EXPECT_EQ(text.find("SURGE FORCE TRANSFER FUNCTION"), std::string::npos);
}

// One change of a file: the file before, the change, the file after.
TEST(SystemWriter, ChangesOfAFile) {
  // The input uses four-letter keywords while the writer puts out full ones, so an expected piece
  // shows which groups were rewritten and which were copied as they stood.
  const std::string head =
      "SYST DESC VORK\nt1\nt2\nt3\nm s Mg 9.81 1.025\n150.0\n";
  const std::string body_a =
      "BODY DATA SPEC\nA\nx\nx\nx\n1\n"
      "' location\nBODY LOCA DATA\n0 0 0 0 0 0\n"
      "' damping\nLINE DAMP\nd1\nd2\n1 0 0 0 0 0\n"
      "' point\nCOUP POIN\n1 2 3\n";
  // The type here is 2. When a group is added to this body, the type line is expected to become 1,
  // in the writer's own number field.
  const std::string body_b = "BODY DATA SPEC\nB\nx\nx\nx\n2\n' mass\nBODY MASS DATA\nm\n";
  const std::string end = "' end\nEND\n";
  struct Case {
    const char* what;
    std::string before;
    // nbody is the number of bodies in the file before the change. An ibody of nbody + 1 asks for
    // a new body, as in the case with 2 and 1; group is 0 when a whole body is deleted.
    int32_t ibody, nbody, group, mode;
    std::string after_has;      // a piece of the file after
    std::string after_lacks;    // text gone
  } cases[] = {
      {"replace a group: COUP POIN after it stays", head + body_a + end, 1, 1, 6, kReplaceGroup,
       "LINEAR DAMPING\n'============================================================\n"
       "'txdmpl, 2 lines",
       "\nLINE DAMP\n"},
      {"replace keeps the point group", head + body_a + end, 1, 1, 6, kReplaceGroup,
       "' point\nCOUP POIN\n1 2 3\n' end\nEND\n", "d1\nd2\n"},
      {"delete a group with the comments before it", head + body_a + end, 1, 1, 6, kDeleteGroup,
       "0 0 0 0 0 0\n' point\nCOUP POIN\n", "' damping"},
      {"add a group at the body's end", head + body_a + body_b + end, 1, 2, 6, kAddGroup,
       "COUP POIN\n1 2 3\n'============================================================\nLINEAR "
       "DAMPING",
       ""},
      {"a new body comes first", head + body_a + end, 2, 1, 6, kAddGroup,
       "150.0\n'************************************************************\nBODY DATA "
       "SPECIFICATION",
       ""},
      {"delete the last body", head + body_a + body_b + end, 2, 2, 0, kDeleteBody,
       "COUP POIN\n1 2 3\n' end\nEND\n", "BODY MASS DATA"},
      {"the type line is rewritten", head + body_b + end, 1, 1, 6, kAddGroup,
       "\nx\n           1\n' mass\n", "\0"},
  };
  for (const Case& c : cases) {
    BodyFixture f;
    fill_body(f);
    write_file("sys-DEMO.dat", c.before);
    SystemFile file;
    ASSERT_TRUE(read_system_file("sys-DEMO.dat", file));
    int32_t ibody = c.ibody, nbody = c.nbody, ierr = 0;
    SYSUPB(f.s, file, ibody, nbody, c.group, c.mode, ierr);
    ASSERT_EQ(ierr, 0) << c.what << f.print();
    const std::string after = read_file("sys-DEMO.dat");
    EXPECT_NE(after.find(c.after_has), std::string::npos) << c.what << "\n" << after;
    // An empty after_lacks means there is nothing to look for; find would report an empty string
    // at position 0 and fail the check.
    if (!c.after_lacks.empty()) {
      EXPECT_EQ(after.find(c.after_lacks), std::string::npos) << c.what << "\n" << after;
    }
    // Whatever the change, the heading through the depth line must stay the same byte for byte.
    EXPECT_EQ(after.substr(0, head.size()), head) << c.what;
    // The lines in memory must match the disk, because a following change starts from them without
    // reading the file again.
    EXPECT_EQ(file.lines, lines_of(after)) << c.what;
  }
}

TEST(SystemWriter, FindsGroupsOfABody) {
  BodyFixture f;
  SystemFile file{"x", lines_of("SYST DESC VORK\na\nb\nc\nm s Mg\n1\nBODY DATA SPEC\nA\nx\nx\nx\n1\n"
                                "HYDR STIF DATA\n' c\nd one\nd two\nBODY DATA SPEC\nB\nEND\n")};
  int32_t found = 0, ierr = 0;
  std::string d1, d2;
  // Group 5 is the stiffness group. The comment line between its keyword and its text must be
  // skipped, so d1 is "d one" and not "' c".
  FINDFO(file, 1, 5, found, d1, d2, 4, ierr);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(d1.substr(0, 5), "d one");
  EXPECT_EQ(d2.substr(0, 5), "d two");
  // Body 2 exists but has no such group: found is 0 and this is no error. Only a body number
  // beyond the last, as in the next call, gives ierr = -1 and a message.
  FINDFO(file, 2, 5, found, d1, d2, 4, ierr);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(ierr, 0);
  FINDFO(file, 3, 5, found, d1, d2, 4, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(f.print().find("     SPECIFIED BODY NOT FOUND ON SYSTEM DESCRIPTION FILE"),
            std::string::npos);
}

TEST(SystemWriter, KeywordLines) {
  struct Case {
    const char* card;
    int32_t code;
  } cases[] = {
      {"BODY LOCATION DATA", 1}, {"BODY,LOCA,DATA", 1}, {"body location data", 0},
      {"FIRST ORDER DIFFRACTED TRANSFER FUNCTION", 24}, {"LINE DAMPING", 6},
      {"LINE STIFFNESS MATRIX", 0}, {"  LOW FREQUENCY DAMPING", 13},
  };
  // Code 0 means no match. A comma separates words as a blank does, leading blanks are skipped,
  // lower case is not recognised, and a matching first word is not enough, as LINE STIFFNESS
  // MATRIX shows.
  for (const Case& c : cases) {
    // Starting from -1 proves that EXTRDG sets the 0 itself when nothing matches.
    int32_t code = -1;
    EXTRDG(FCStr(std::string_view(c.card)), kBodyGroupKeywordTable, kBodyGroupCount, code);
    EXPECT_EQ(code, c.code) << c.card;
  }
  int32_t code = -1;
  // Codes belong to their table: 6 is END here but linear damping among the body groups.
  EXTRDG(FCStr(std::string_view(" END")), kMainGroupKeywordTable, kMainGroupCount, code);
  EXPECT_EQ(code, 6);
}

// A new file through the dialogue: its heading, then "Write all data to file" puts the body
// between the depth line and the comment line before END; no body number is asked.
TEST(SystemWriter, NewFileThroughTheDialogue) {
  BodyFixture f("\nBARGE\n2\n");
  fill_body(f);
  int32_t ierr = 0;
  WRSYST(f.s, ierr);
  ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
  const std::string out = f.terminal();
  EXPECT_NE(out.find("File heading has been written to sys.dat\n" + std::string(39, '-')),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("Specify body number"), std::string::npos);
  EXPECT_NE(out.find("New body, BARGE has been defined on sys.dat"), std::string::npos);
  EXPECT_NE(out.find("!   SYSTEM DESCRIPTION FILE IS CLOSED"), std::string::npos);
  const std::vector<std::string> l = lines_of(read_file("sys.dat"));
  const std::string stars = "'" + std::string(60, '*');
  // Stops the test before the fixed indices below could run past the end of a short file.
  ASSERT_GT(l.size(), 20u);
  EXPECT_EQ(l[1], "SYSTEM DESCRIPTION VORK");
  EXPECT_EQ(l[4], "");  // the blank description lines are empty records
  EXPECT_EQ(l[10], "    100.0");
  EXPECT_EQ(l[11], stars);
  EXPECT_EQ(l[12], "BODY DATA SPECIFICATION");
  EXPECT_EQ(l[15], "BARGE");
  // Counted from the end, since the length of the body in between depends on its groups.
  EXPECT_EQ(l[l.size() - 3], stars);
  EXPECT_EQ(l[l.size() - 2], "END");
  const std::string text = read_file("sys.dat");
  for (const char* g : {"BODY LOCATION DATA", "BODY MASS DATA", "RETARDATION FUNCTION",
                        "HYDROSTATIC STIFFNESS DATA", "LINEAR DAMPING",
                        "FIRST ORDER WAVE EXCITATION", "WIND FORCE COEFFICIENTS",
                        "SECOND ORDER WAVE DRIFT"})
    EXPECT_NE(text.find(std::string("\n") + g + "\n"), std::string::npos) << g;
}

// A write that fails (the file-size limit reached) leaves the old file as it was.
TEST(SystemWriter, FailedWriteLeavesTheOldFile) {
  BodyFixture f;
  fill_body(f);
  const std::string before = "SYST DESC VORK\na\nb\nc\nm s Mg 9.81 1.025\n150.0\nEND\n";
  write_file("sys-DEMO.dat", before);
  SystemFile file;
  ASSERT_TRUE(read_system_file("sys-DEMO.dat", file));
  struct rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit returns
  // an error that the writer can handle.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  // The old file has 49 bytes, and 200 are too few once the body heading and mass group are added.
  // Only the soft limit is lowered, so it can be raised again without privileges.
  small.rlim_cur = 200;
  setrlimit(RLIMIT_FSIZE, &small);
  int32_t ibody = 1, nbody = 0, ierr = 0;
  SYSUPB(f.s, file, ibody, nbody, 3, kAddGroup, ierr);
  // The limit applies to the whole process, so it is put back before the checks and whatever they
  // may write.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(read_file("sys-DEMO.dat"), before);
  // The lines in memory must go back as well; otherwise the next change would start from text that
  // never reached the disk.
  EXPECT_EQ(file.lines, lines_of(before));
  // No partly written .new file may be left beside the old one.
  EXPECT_FALSE(std::filesystem::exists("sys-DEMO.dat.new"));
}

}  // namespace
}  // namespace vork::pelgir
