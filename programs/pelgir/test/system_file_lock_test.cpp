// Two runs of the input program on one system description file, as users start them side by
// side in one folder: the TERPAX import of the barge and its WAMIT import. The group update
// takes one writer at a time; the file a race leaves is the file of the two runs one after the
// other, in one order or the other, and a run that cannot get the file in time refuses and
// leaves it as it was. A new file on a file system without the no-replace rename takes its name
// through a hard link.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <utility>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "frame/test/run_program.h"
#include "platform/testing/testing.h"

namespace vork::pelgir {
namespace {

namespace fs = std::filesystem;
using vork::testing::read_file;

const fs::path kExample = fs::path(VORK_SOURCE_ROOT) / "examples" / "moored-barge";
const char* const kImports[2] = {"pelgir.answers", "pelgir-wamit.answers"};

// The folder of both imports: the barge's system description file and both imports' inputs.
void lay_out(const fs::path& dir) {
  for (const char* f : {"sys-DEMO.dat", "terpax_to_vork.dat", "barge.out", "barge.9", "barge.12d"})
    fs::copy_file(kExample / f, dir / f);
  fs::copy_file(kExample / "pelgir.VORK_DEF.DAT", dir / "VORK_DEF.DAT");
}

// The system description file after the two imports one after the other, in `first`'s order.
std::string one_after_the_other(int first) {
  vork::testing::TempDir dir;
  lay_out(dir.path());
  for (int k : {first, 1 - first}) {
    const auto r = vork::testing::run_program(VORK_PELGIR, {}, read_file(kExample / kImports[k]));
    EXPECT_EQ(r.status, 0) << kImports[k] << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
  }
  return read_file(dir / "sys-DEMO.dat");
}

// Another run's update, played by the test: the lock of the file held while it lives (not by
// the programs the test starts).
struct HeldFile {
  explicit HeldFile(const fs::path& f) : fd(::open(f.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX), 0);
  }
  ~HeldFile() { release(); }
  void release() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int fd;
};

// The answers of an import split where its update holds the file: up to the question of the
// body to update, which the run asks with the file locked and read, and the rest.
std::pair<std::string, std::string> split_at_the_update(const std::string& answers) {
  const std::string write = "\n7\n1\n\n";
  const std::size_t at = answers.find(write);
  EXPECT_NE(at, std::string::npos);
  return {answers.substr(0, at + write.size()), answers.substr(at + write.size())};
}

// Two imports on one file, the second started while the first holds the file in its update
// (the first run kept at its question of the body to update): the second waits, and the first
// finishes. The TERPAX import read the body data from the file before it; when the WAMIT
// import updated the file meanwhile, the TERPAX import refuses (status 1, the print file and the
// terminal say why), and the file is the WAMIT import's alone: the TERPAX run's stale read does
// not put the WAMIT groups back. The other way round the file is the two runs one after the
// other.
TEST(SystemFileLock, RacingImportsLeaveTheFileOfOneRunAfterTheOther) {
  const std::string terpax_first = one_after_the_other(0);
  std::string wamit_alone;
  {
    vork::testing::TempDir dir;
    lay_out(dir.path());
    const auto r = vork::testing::run_program(VORK_PELGIR, {}, read_file(kExample / kImports[1]));
    ASSERT_EQ(r.status, 0) << r.output;
    wamit_alone = read_file(dir / "sys-DEMO.dat");
  }
  for (const int first : {0, 1}) {
    SCOPED_TRACE(kImports[first]);
    vork::testing::TempDir dir;
    lay_out(dir.path());
    const auto [to_update, rest] = split_at_the_update(read_file(kExample / kImports[first]));
    vork::testing::RunningProgram holder(VORK_PELGIR, {});
    holder.answer(to_update);
    ASSERT_TRUE(holder.wait_for("Specify body number to be updated", 60)) << holder.output();
    vork::testing::RunningProgram second(VORK_PELGIR, {});
    second.answer(read_file(kExample / kImports[1 - first]));
    second.close_input();
    ASSERT_TRUE(second.wait_for("Another run updates sys-DEMO.dat", 60)) << second.output();
    holder.answer(rest);
    holder.close_input();
    EXPECT_EQ(holder.finish(120), 0) << holder.output();
    const int status = second.finish(120);
    const std::string left = read_file(dir / "sys-DEMO.dat");
    if (first == 0) {
      EXPECT_EQ(status, 0) << second.output();
      EXPECT_TRUE(left == terpax_first) << left.size() << " bytes against " << terpax_first.size();
    } else {
      EXPECT_EQ(status, 1) << second.output();
      const std::string why =
          "*** THE SYSTEM DESCRIPTION FILE sys-DEMO.dat IS NOT UPDATED: ANOTHER RUN CHANGED IT "
          "SINCE THE BODY DATA WERE READ FROM IT";
      EXPECT_NE(second.output().find(why), std::string::npos) << second.output();
      EXPECT_TRUE(left == wamit_alone) << left.size() << " bytes against " << wamit_alone.size();
    }
    EXPECT_FALSE(fs::exists(dir / "sys-DEMO.dat.new"));
  }
}

// A stop inside the update, between its group choices (the location, geometry and mass groups
// answered, the run at the retardation group's): SIGTERM and SIGKILL leave the file as it was,
// byte for byte, none of the groups answered in it. Stops at moments spread over the whole run
// leave either the file as it was or the whole import, never a part of it.
TEST(SystemFileLock, AStopBetweenGroupUpdatesLeavesTheFileAsItWas) {
  const std::string answers = read_file(kExample / kImports[0]);
  std::string whole;
  {
    vork::testing::TempDir dir;
    lay_out(dir.path());
    ASSERT_EQ(vork::testing::run_program(VORK_PELGIR, {}, answers).status, 0);
    whole = read_file(dir / "sys-DEMO.dat");
  }
  const auto [to_update, rest] = split_at_the_update(answers);
  // The body, its listing and deletion questions, each group specified, then three groups.
  const std::string groups = "1\nn\nn\n1\n2\n2\n1\n";
  ASSERT_EQ(rest.rfind(groups, 0), 0u) << rest.substr(0, 40);
  for (const int sig : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(sig);
    vork::testing::TempDir dir;
    lay_out(dir.path());
    const std::string before = read_file(dir / "sys-DEMO.dat");
    ASSERT_NE(before, whole);
    vork::testing::RunningProgram p(VORK_PELGIR, {});
    p.answer(to_update + groups);
    ASSERT_TRUE(p.wait_for("I->  Body mass data", 60)) << p.output();
    ASSERT_TRUE(p.wait_for("I->  Retardation function", 60)) << p.output();
    p.signal(sig);
    const int status = p.finish(60);
    if (sig == SIGTERM) {
      EXPECT_EQ(status, 2) << p.output();
    }
    EXPECT_TRUE(read_file(dir / "sys-DEMO.dat") == before);
    EXPECT_FALSE(fs::exists(dir / "sys-DEMO.dat.new"));
  }
  vork::testing::TempDir dir;
  lay_out(dir.path());
  const std::string before = read_file(dir / "sys-DEMO.dat");
  int old_files = 0, whole_files = 0;
  for (int ms = 0; ms <= 120; ms += 4) {
    SCOPED_TRACE(ms);
    fs::copy_file(kExample / "sys-DEMO.dat", dir / "sys-DEMO.dat",
                  fs::copy_options::overwrite_existing);
    fs::remove(dir / "sys-DEMO.dat.new");
    vork::testing::RunningProgram p(VORK_PELGIR, {});
    p.answer(answers);
    p.close_input();
    ::usleep(static_cast<useconds_t>(ms) * 1000);
    p.signal(SIGTERM);
    p.finish(60);
    const std::string left = read_file(dir / "sys-DEMO.dat");
    EXPECT_TRUE(left == before || left == whole) << "a file of " << left.size() << " bytes";
    old_files += left == before;
    whole_files += left == whole;
  }
  RecordProperty("stops_leaving_the_old_file", old_files);
  RecordProperty("stops_leaving_the_whole_import", whole_files);
}

// A file held beyond the wait: the run refuses with the file and the reason, its status says
// so, and the file is the one it found, byte for byte.
TEST(SystemFileLock, AFileHeldBeyondTheWaitIsLeftAsItWas) {
  vork::testing::TempDir dir;
  lay_out(dir.path());
  const std::string before = read_file(dir / "sys-DEMO.dat");
  HeldFile held(dir / "sys-DEMO.dat");
  const auto r = vork::testing::run_program(VORK_PELGIR, {}, read_file(kExample / kImports[0]));
  EXPECT_EQ(r.status, 1) << r.output;
  const std::string why =
      "*** THE SYSTEM DESCRIPTION FILE sys-DEMO.dat IS NOT UPDATED: ANOTHER RUN UPDATES IT AND "
      "DID NOT FINISH WITHIN 10 S";
  EXPECT_NE(r.output.find(why), std::string::npos) << r.output;
  bool printed = false;
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().extension() == ".lis") printed |= read_file(e.path()).find(why) != std::string::npos;
  EXPECT_TRUE(printed) << "the print file does not say why";
  EXPECT_TRUE(read_file(dir / "sys-DEMO.dat") == before);
  EXPECT_FALSE(fs::exists(dir / "sys-DEMO.dat.new"));
}

// The barge imported from its TERPAX file into a new system description file: the body named,
// the import, its mass data and initial position left out, the retardation functions and
// motion transfer functions computed, and "Write all data to file" on the new file.
const char kNewFileAnswers[] =
    "\n\n1\nBARGE 1\n"
    "2\n2\n\n\n\n\n\n\nn\n0 0 -1\nn\n0\n"
    "4\n1\n\nn\n3\n0\n"
    "7\n1\n\nBARGE\n2\n0\n"
    "0\ny\n99\n";

std::string import_into_new_file(const fs::path& dir, const std::map<std::string, std::string>& env,
                                 std::string& print) {
  for (const char* f : {"terpax_to_vork.dat", "barge.out", "barge.9", "barge.12d"})
    fs::copy_file(kExample / f, dir / f);
  fs::copy_file(kExample / "pelgir.VORK_DEF.DAT", dir / "VORK_DEF.DAT");
  const auto r = vork::testing::run_program(VORK_PELGIR, {}, kNewFileAnswers, env);
  EXPECT_EQ(r.status, 0) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
  print = read_file(dir / "pri-DEMO.lis");
  return read_file(dir / "sys-DEMO.dat");
}

// A new file on a file system without the no-replace rename (a stand-in of the C library
// preloaded into the program) takes its name through a hard link; when its temporary name
// cannot be removed after that, the print file says so, naming it, and the file stays written:
// the file is the one an ordinary file system gets (the import is one rewrite), and the name
// left is a second name of it, not another file (the next update drops it first).
TEST(SystemFileLock, ANewFileWhoseTemporaryNameStaysIsWrittenWhole) {
  std::string print;
  vork::testing::TempDir plain_dir;
  const std::string plain = import_into_new_file(plain_dir.path(), {}, print);
  ASSERT_NE(plain.find("\nBODY DATA SPECIFICATION\n"), std::string::npos) << plain;
  EXPECT_EQ(print.find("*** WARNING ***"), std::string::npos) << print;

  vork::testing::TempDir dir;
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string written = import_into_new_file(
      dir.path(),
      {{"LD_PRELOAD", VORK_LINK_FALLBACK_SHIM},
       {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"}},
      print);
  EXPECT_NE(print.find("\n     *** WARNING *** THE TEMPORARY FILE sys-DEMO.dat.new CANNOT BE REMOVED: "
                       "Input/output error\n"
                       "     *** THE SYSTEM DESCRIPTION FILE sys-DEMO.dat IS WRITTEN; sys-DEMO.dat.new "
                       "IS A SECOND NAME OF IT\n"),
            std::string::npos)
      << print;
  EXPECT_EQ(print.find("HAS FAILED"), std::string::npos) << print;
  EXPECT_TRUE(written == plain) << written.size() << " and " << plain.size() << " characters";
  EXPECT_TRUE(fs::equivalent(dir / "sys-DEMO.dat.new", dir / "sys-DEMO.dat"));
}

}  // namespace
}  // namespace vork::pelgir
