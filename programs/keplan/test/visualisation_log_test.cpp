// The visualisation log of the static program (menu item 9, batch command WRITE_VIS) on the
// bundled barge: what stops it before the bridge starts, in the print file and the exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

// The barge's system description with its mass unit replaced.
void write_barge(const TempDir& dir, const std::string& mass_unit) {
  std::string sys = read_file(example_file("sys-DEMO.dat"));
  const std::string units = "\nm s Mg ";
  const std::size_t at = sys.find(units);
  ASSERT_NE(at, std::string::npos);
  sys.replace(at, units.size(), "\nm s " + mass_unit + " ");
  write_file(dir / "sys-TEST.dat", sys);
}

// Refusals: no class path of the bridge (FEDWRAP_PATH unset and the program, copied away from
// the build, without the bridge library beside it), and a mass unit the federation has no factor
// for. The batch run ends with an error status; the message stands in the print file (for the
// missing bridge library on the terminal too) and no log exists.
TEST(VisualisationLog, RefusedBeforeTheBridgeStarts) {
  struct Case {
    const char* what;
    const char* mass_unit;
    bool class_path;
    const char* message;
  };
  for (const Case c :
       {Case{"class path unset", "Mg", false,
             "FEDWRAP_PATH ENVIRONMENT VARIABLE NOT SET AND NO Fedwrap.jar BESIDE THE PROGRAM"},
        Case{"mass unit mG", "mG", true, "UNIT OF MASS NOT VALID FOR HLA SIMULATION"},
        Case{"mass unit MT", "MT", true, "UNIT OF MASS NOT VALID FOR HLA SIMULATION"}}) {
    TempDir dir;
    write_barge(dir, c.mass_unit);
    write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\nstatic.cmd\n");
    write_file(dir / "static.cmd", "READ_SYS\nWRITE_VIS\nSTA_EXIT\n");
    ::unsetenv("FEDWRAP_PATH");
    std::map<std::string, std::string> env;
    std::string program = VORK_PROGRAM;
    if (c.class_path) {
      env["FEDWRAP_PATH"] = (dir / "Fedwrap.jar").string();
    } else {
      std::filesystem::create_directory(dir / "bin");
      std::filesystem::copy_file(program, dir / "bin" / "keplan");
      program = (dir / "bin" / "keplan").string();
    }
    const auto r = testing::run_program(program, {}, "", env);
    EXPECT_NE(r.status, 0) << c.what;
    if (!c.class_path) {
      EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    const std::string print = read_file(dir / "prs-TEST.lis");
    EXPECT_NE(print.find("\n" + std::string(c.message) + "\n"), std::string::npos)
        << c.what << print;
    EXPECT_NE(print.find("ERROR RETURN FROM ROUTINE - KEPLAN"), std::string::npos) << c.what;
    EXPECT_EQ(print.find("Visualization data is successfully written"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "vis-TEST-A1.ldat")) << c.what;
  }
}

#if defined(VORK_FEDWRAP_JAR) && defined(VORK_USERLIB)
// The logged objects of one run, read back from the log's lines.
struct LoggedRun {
  std::vector<std::string> lines;
  std::map<std::string, std::string> handle_of;    // object name -> handle
  std::map<std::string, std::string> name_of;      // handle -> object name
  std::vector<std::string> registered;             // names in order
  // "object/attribute" -> the values of its first update, as logged.
  std::map<std::string, std::vector<std::string>> first;
  std::map<std::string, std::string> sizes;        // object name -> its INITIALIZE sizes
  std::vector<std::string> syncs;
  explicit LoggedRun(const std::string& log) {
    std::istringstream in(log);
    std::string line;
    std::map<std::string, std::string> attribute_names;
    while (std::getline(in, line)) {
      lines.push_back(line);
      std::istringstream w(line);
      std::string kind, a, b, c;
      w >> kind;
      if (kind == "REGISTER") {
        w >> a >> b;
        std::getline(w >> std::ws, c);
        handle_of[c] = a, name_of[a] = c;
        registered.push_back(c);
      } else if (kind == "INITIALIZE") {
        w >> a;
        std::getline(w, b);
        sizes[name_of[a]] = b;
      } else if (kind == "UPDATE") {
        w >> a >> b;
        const std::string key = name_of[a] + "/" + b;
        if (first.count(key)) continue;
        std::vector<std::string> v;
        for (std::string x; w >> x;) v.push_back(x);
        first[key] = v;
      } else if (kind == "SYNC") {
        w >> a;
        syncs.push_back(a);
      }
    }
  }
};

// Item 9 twice in one batch run on the fixture of every object kind, through the bridge's
// logging ambassador: the log (started anew by the second join) holds every object with its
// sizes and first values, the two synchronisation points in order, and the resignation at the
// end of the run; the print file has the completion box twice.
TEST(VisualisationLog, EveryObjectKindReadBackFromTheLog) {
  TempDir dir;
  std::string sys = read_file(testing::data_path("sys-VISU.dat"));
  for (const std::string name : {"libuser.so", "USERLIB"})
    sys.replace(sys.find(name), name.size(), VORK_USERLIB);
  write_file(dir / "forces.dat", "0.0 1 2 3 4 5 6\n1000.0 1 2 3 4 5 6\n");
  const auto r = StaticBatch{.system = sys,
                             .commands = "READ_SYS\nWRITE_VIS\nWRITE_VIS\nSTA_EXIT\n",
                             .sysid = "VISU",
                             .iniid = "",
                             .command_file = "static.cmd",
                             .env = bridge_environment()}
                     .run(VORK_PROGRAM);
  const std::string print = read_file(dir / "prs-VISU.lis");
  ASSERT_EQ(r.status, 0) << r.output << print;
  const std::string box =
      "\n\n     +---------------------------------------------------------------+\n"
      "     !   Visualization data is successfully written to:              !\n"
      "     !   vis-VISU.ldat                                               !\n"
      "     +---------------------------------------------------------------+\n";
  const std::size_t at = print.find(box);
  ASSERT_NE(at, std::string::npos) << print;
  EXPECT_NE(print.find(box, at + box.size()), std::string::npos);
  EXPECT_NE(print.find("     FEDWRAP_PATH = " + std::string(VORK_FEDWRAP_JAR)), std::string::npos);
  const LoggedRun log(read_file(dir / "vis-VISU.ldat"));
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.front(), "JOIN vis-vork 1.0");
  EXPECT_EQ(log.lines.back(), "RESIGN");
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "JOIN vis-vork 1.0"), 1);
  EXPECT_EQ(log.syncs, (std::vector<std::string>{"Object_Registration_Completed",
                                                  "Object_Initialization_Completed"}));
  EXPECT_EQ(log.registered.size(), 24u);
  EXPECT_EQ(log.registered.front(), "BARGE");
  EXPECT_EQ(log.registered.back(), "Coupling_9_Moment_MOMENT");
  // Sizes as initialised: a force object's fixed sizes, a slender object's from its counts.
  const std::string& force = log.handle_of.at("ExtFor_1_BARGE");
  (void)force;
  EXPECT_NE(log.sizes.at("ExtFor_1_BARGE").find(":3 "), std::string::npos);
  const std::string cone = log.sizes.at("Coupling_7_DockingCone_CONE");
  std::istringstream pairs(cone);
  std::vector<std::string> counts;
  for (std::string p; pairs >> p;) counts.push_back(p.substr(p.find(':') + 1));
  EXPECT_EQ(counts, (std::vector<std::string>{"5", "12", "2", "2", "2", "4", "4", "4"}));
  // First values: the barge at its initial position, the thrust-free thruster, the cInfo text.
  EXPECT_EQ(log.first.at("BARGE/position"),
            (std::vector<std::string>{"5.0", "6.0", "0.0", "0.0", "0.0", "1.5707963705062866"}));
  EXPECT_EQ(log.first.at("Thruster_1_BARGE/attackPoint"),
            (std::vector<std::string>{"10.0", "0.0", "-5.0"}));
  EXPECT_EQ(log.first.at("Thruster_1_TUG/cInfo"), (std::vector<std::string>{"TUG"}));
  EXPECT_EQ(log.first.at("Coupling_9_Moment_MOMENT/systemInfo"),
            (std::vector<std::string>{"2", "1", "1", "1", "1"}));
  EXPECT_EQ(log.first.at("Coupling_9_Moment_MOMENT/segmentCapacity"),
            (std::vector<std::string>{"2.0E7"}));
}

// The general-line system of sys-GLBARGE.dat (one chain of ten elements on a sea bed of
// bottom contact) is drawn with every element of the system, the count the time-domain
// federate registers too: the ten chain elements, then one bottom-contact element at each of
// the chain's eleven nodes, which carry no tension and sit on their node.
TEST(VisualisationLog, GeneralLineSystemHasEveryElementOfTheSystem) {
  TempDir dir;
  const auto r = StaticBatch{.system = read_file(example_file("sys-GLBARGE.dat")),
                             .commands = "READ_SYS\nWRITE_VIS\nSTA_EXIT\n",
                             .sysid = "TEST",
                             .command_file = "vis.cmd",
                             .env = bridge_environment()}
                     .run(VORK_PROGRAM);
  ASSERT_EQ(r.status, 0) << r.output;
  const LoggedRun log(read_file(dir / "vis-TEST-A1.ldat"));
  const std::string name = "GeneralLineSystem_1";
  constexpr int kChain = 10, kNodes = kChain + 1, kElements = kChain + kNodes;
  std::istringstream pairs(log.sizes.at(name));
  std::vector<std::string> counts;
  for (std::string p; pairs >> p;) counts.push_back(p.substr(p.find(':') + 1));
  EXPECT_EQ(counts, (std::vector<std::string>{"5", std::to_string(3 * kNodes),
                                              std::to_string(kElements), "1", "1",
                                              std::to_string(2 * kElements), "2", "2"}));
  const std::vector<std::string>& map = log.first.at(name + "/nodeElementMap");
  ASSERT_EQ(map.size(), static_cast<size_t>(2 * kElements));
  for (int e = 0; e < kElements; ++e) {
    const int first = e < kChain ? e + 1 : e - kChain + 1;
    const int second = e < kChain ? e + 2 : first;
    EXPECT_EQ(map[2 * e], std::to_string(first)) << e;
    EXPECT_EQ(map[2 * e + 1], std::to_string(second)) << e;
  }
  const std::vector<std::string>& results = log.first.at(name + "/elementResults");
  ASSERT_EQ(results.size(), static_cast<size_t>(kElements));
  for (int e = 0; e < kElements; ++e)
    EXPECT_EQ(std::stod(results[e]) > 0.0, e < kChain) << e << " " << results[e];
}
#endif

#if defined(VORK_FEDWRAP_JAR) && defined(VORK_JAVA_HOME)
// The barge's log under a file-size limit of 2 KB, which cuts it (as a full disk would): the run
// fails, and no log of it is left, neither under the log's name nor beside it; an earlier whole
// log of that name stays as it was. Without the limit the log takes its name only when whole,
// closed by the resignation.
TEST(VisualisationLog, CutLogLeavesNoFileUnderItsName) {
  TempDir dir;
  const StaticBatch barge{.commands = "READ_SYS\nWRITE_VIS\nSTA_EXIT\n",
                          .sysid = "TEST",
                          .command_file = "vis.cmd",
                          .env = bridge_environment()};
  const std::filesystem::path log = dir / "vis-TEST-A1.ldat", part = dir / "vis-TEST-A1.ldat.part";
  barge.write();
  const auto cut = [&] {
    const auto r = run_program(VORK_PROGRAM, {}, "", barge.env, "ulimit -f 2; ");
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("File too large"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(part));
  };
  cut();
  EXPECT_FALSE(std::filesystem::exists(log));

  const auto r = run_program(VORK_PROGRAM, {}, "", barge.env);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_FALSE(std::filesystem::exists(part));
  const std::string whole = read_file(log);
  ASSERT_GT(whole.size(), 2048u) << "the limit must cut the log";
  EXPECT_TRUE(whole.ends_with("\nRESIGN\n")) << whole.substr(whole.size() - 100);

  cut();
  EXPECT_EQ(read_file(log), whole);
}
#endif

}  // namespace
}  // namespace vork
