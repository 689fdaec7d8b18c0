// The batch command reader on command files: what each command stores, the checks and their
// statuses and messages, and the order of the calls (the first opens, a failure ends a file).
#include "programs/keplan/batch_commands_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dynamics/batch_commands.h"
#include "core/install.h"
#include "frame/namespaces.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

// A command file in a fresh run with the namespaces of a small system: bodies BARGE and
// BARGE123, coupling HAWSER, irregular waves SEA and BOTH, regular waves SWELL and BOTH, current
// TIDAL, wind GALE.
class BatchReader : public ::testing::Test {
 protected:
  void SetUp() override {
    int32_t ierr = 0, i = 0;
    NS_INIT(29, ierr);
    for (const int32_t ns : {1, 10, 11, 12, 13, 14}) NS_CREATE(ns, 4, 2, 0, ierr);
    const auto add = [&](int32_t ns, std::string_view id) { NS_ADD_ID(id, i, ns, ierr); };
    add(1, "BARGE");
    add(1, "BARGE123");
    add(10, "HAWSER");
    add(11, "SEA");
    add(11, "BOTH");
    add(12, "SWELL");
    add(12, "BOTH");
    add(13, "TIDAL");
    add(14, "GALE");
    ASSERT_EQ(ierr, 0);
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(lpu_, "print.lis", spec), 0);
  }

  // Reads the first command of a file holding `lines` (a system read or not).
  int32_t first_command(const std::string& lines, bool system_read = true) {
    testing::write_file(dir_ / "cmd.txt", lines);
    batch_command_block() = BatchCommandBlock{};
    batch_command_block().system_read = system_read;
    count_ = 0;
    ok_ = true;
    return next();
  }
  int32_t next() {
    int32_t unit = 0, ierr = 0;
    READSTATICPAR("cmd.txt", count_, ok_, unit, lpu_, ierr);
    return ierr;
  }
  std::string print() {
    fio::flush(lpu_);
    return testing::read_file(dir_ / "print.lis");
  }
  const BatchCommandBlock& block() const { return batch_command_block(); }

  testing::ScopedRuntime r_;
  testing::TempDir dir_;
  const int32_t lpu_ = GET_INSTALL_PARAM(kPrintUnitParam);
  int32_t count_ = 0;
  bool ok_ = true;
};

TEST_F(BatchReader, CommandsStoreTheirArguments) {
  ASSERT_EQ(first_command("  CALC_EQ 120 0.05 0.2 0.5 2000 0 # six values and a comment\n"), 0);
  EXPECT_EQ(block().command, kBatchCalcEq);
  EXPECT_EQ(block().natural_period, 120.0f);
  EXPECT_EQ(block().position_tolerance, 0.05f);
  EXPECT_EQ(block().direction_tolerance, 0.2f);
  EXPECT_EQ(block().time_increment, 0.5f);
  EXPECT_EQ(block().max_steps, 2000);
  EXPECT_EQ(block().critical_damping, 0);

  ASSERT_EQ(first_command("CALC_EIG BARGE 1 1 1 0 0 1 2.0 2.5 0.5 3 4 5\n"), 0);
  EXPECT_EQ(block().command, kBatchCalcEig);
  EXPECT_EQ(block().body, 1);
  EXPECT_EQ(std::vector<int32_t>(block().mode_flags, block().mode_flags + 6),
            (std::vector<int32_t>{1, 1, 1, 0, 0, 1}));
  EXPECT_EQ(std::vector<float>(block().excursions, block().excursions + 6),
            (std::vector<float>{2.0f, 2.5f, 0.5f, 3.0f, 4.0f, 5.0f}));

  ASSERT_EQ(first_command("MOD_INI_POS BARGE 3 -1.5\n"), 0);
  EXPECT_EQ(block().command, kBatchModIniPos);
  EXPECT_EQ(block().modify_option, kModifyInitialPosition);
  EXPECT_EQ(block().dof, 3);
  EXPECT_EQ(block().position_value, -1.5f);

  ASSERT_EQ(first_command("MODIFY_DOF BARGE123 6 1\n"), 0);
  EXPECT_EQ(block().modify_option, kModifyEliminatedDof);
  EXPECT_EQ(block().body, 2);
  EXPECT_TRUE(block().eliminate);

  ASSERT_EQ(first_command("MOD_ACT_DP BARGE 1\n"), 0);
  EXPECT_EQ(block().modify_option, kModifyActiveDp);
  EXPECT_TRUE(block().dp_active);

  ASSERT_EQ(first_command("MODIFY_CPL HAWSER 250.0\n"), 0);
  EXPECT_EQ(block().modify_option, kModifyCoupling);
  EXPECT_EQ(block().coupling, 1);
  EXPECT_EQ(block().coupling_value, 250.0f);

  ASSERT_EQ(first_command("WRITE_VIS\n"), 0);
  EXPECT_EQ(block().command, kBatchWriteVis);
}

// The wave identifier is an irregular wave first, then a regular one; NONE excludes a kind.
TEST_F(BatchReader, EnvironmentSelections) {
  struct Case {
    const char* line;
    int32_t irregular, regular, wind, current;
  } cases[] = {
      {"MODIFY_ENV SEA GALE TIDAL", 1, 0, 1, 1},
      {"MODIFY_ENV SWELL NONE TIDAL", 0, 1, 0, 1},
      {"MODIFY_ENV BOTH GALE NONE", 2, 0, 1, 0},
      {"MODIFY_ENV NONE NONE NONE", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    batch_command_block().wind = 9;  // cleared by the command
    ASSERT_EQ(first_command(std::string(c.line) + "\n"), 0) << c.line;
    EXPECT_EQ(block().modify_option, kModifyEnvironment);
    EXPECT_EQ(block().irregular_wave, c.irregular) << c.line;
    EXPECT_EQ(block().regular_wave, c.regular) << c.line;
    EXPECT_EQ(block().wind, c.wind) << c.line;
    EXPECT_EQ(block().current, c.current) << c.line;
  }
}

TEST_F(BatchReader, OptionalArguments) {
  ASSERT_EQ(first_command("PRINT_RES\n"), 0);
  EXPECT_EQ(block().print_option, 0);
  ASSERT_EQ(first_command("PRINT_RES 1\n"), 0);
  EXPECT_EQ(block().print_option, 1);
  ASSERT_EQ(first_command("WRITE_INI\n"), 0);
  EXPECT_EQ(std::string(block().ini_id, 8), "        ");
  ASSERT_EQ(first_command("WRITE_INI STORM100YEARS\n"), 0);
  EXPECT_EQ(std::string(block().ini_id, 8), "STORM100");
}

// Every refusal with its status; the messages of the three that write one.
TEST_F(BatchReader, RefusedCommands) {
  struct Case {
    const char* line;
    bool system_read;
    int32_t status;
    const char* message;  // on the print file ("" none besides the trace)
  } cases[] = {
      {"CALC_EQ 100 0.1 0.1 1 1000", true, kBatchCommandRefused, ""},
      {"CALC_EQ 100 0.1 0.1 1 0 1", true, kBatchCommandRefused, ""},
      {"CALC_EQ 100 0.1 0.1 1 1000 2", true, kBatchCommandRefused, ""},
      {"CALC_EQ 100 0.1 0.1 1 10.5 1", true, kBatchUnreadable,
       "\n\n     Unexpected ERROR reading file cmd.txt\n"},
      {"CALC_EQ abc 0.1 0.1 1 1000 1", true, kBatchUnreadable,
       "\n\n     Unexpected ERROR reading file cmd.txt\n"},
      // 17 characters: refused, not read as the first 16 ("1.00000000000E+0").
      {"CALC_EQ 1.00000000000E+05 0.1 0.1 1 1000 1", true, kBatchUnreadable,
       "\n\n     Unexpected ERROR reading file cmd.txt\n"},
      {"CALC_EQ 100 0.1 0.1 1 1000 1", false, kBatchCommandRefused, ""},
      {"PRINT_RES 2", true, kBatchCommandRefused, ""},
      {"MOD_INI_POS BARGE 7 1.0", true, kBatchCommandRefused, ""},
      {"MOD_INI_POS BARGE 0 1.0", true, kBatchCommandRefused, ""},
      {"MODIFY_DOF BARGE 1 2", true, kBatchCommandRefused, ""},
      {"MODIFY_ENV WAVES NONE NONE", true, kBatchUnknownId,
       "\n\n     Reference to unspecified id:WAVES    detected\n"},
      {"CALC_EIG SHIP 1 1 1 1 1 1 1 1 1 1 1 1", true, kBatchUnknownId,
       "\n\n     Reference to unspecified id:SHIP     detected\n"},
      {"read_sys", true, kBatchCommandRefused, ""},
      {"MODIFY_SYS", true, kBatchCommandRefused, ""},
  };
  for (const Case& c : cases) {
    const std::size_t before = print().size();
    EXPECT_EQ(first_command(std::string(c.line) + "\n", c.system_read), c.status) << c.line;
    const std::string written = print().substr(before);
    EXPECT_EQ(written.find(c.message), 0u) << c.line << "\n" << written;
    EXPECT_NE(written.find(" *** ERROR RETURN FROM ROUTINE - READSTATICPAR"), std::string::npos)
        << c.line;
  }
  // A number of 16 characters is read whole.
  ASSERT_EQ(first_command("CALC_EQ 1.0000000000E+05 0.1 0.1 1 1000 1\n"), 0);
  EXPECT_EQ(block().natural_period, 1.0e5f);
}

// The first call opens the file and reads; comment lines are counted and passed; a failed
// command makes the next call end the run (STA_EXIT), which closes the file.
TEST_F(BatchReader, CallSequenceOnAFile) {
  ASSERT_EQ(first_command("# the demo\n\nREAD_SYS ! first\n'\nCALC_EQ 100 .1 .1 1 10 1\n"
                          "WRITE_INI\n",
                          false),
            0);
  EXPECT_EQ(block().command, kBatchReadSys);
  EXPECT_EQ(count_, 3);
  batch_command_block().system_read = true;
  ASSERT_EQ(next(), 0);
  EXPECT_EQ(block().command, kBatchCalcEq);
  EXPECT_EQ(count_, 5);
  ok_ = false;
  ASSERT_EQ(next(), 0);
  EXPECT_EQ(block().command, kBatchStaExit);
  EXPECT_FALSE(fio::is_connected(GET_INSTALL_PARAM(kStaticBatchParam)));
  // Nothing goes to standard output with a named file.
  EXPECT_EQ(r_->captured(), "");
}

TEST_F(BatchReader, EndOfFileAndMissingFile) {
  EXPECT_EQ(first_command("# only comments\n   \n! and blanks\n"), kBatchCommandRefused);
  EXPECT_NE(print().find(" *** ERROR ***, Unexpected end of file"), std::string::npos);
  close_batch_command_file();
  int32_t unit = 0, ierr = 0, count = 0;
  bool ok = true;
  READSTATICPAR("nofile.cmd", count, ok, unit, lpu_, ierr);
  EXPECT_EQ(ierr, kBatchOpenFailed);
  EXPECT_NE(print().find("\n\n     Error OPENing file nofile.cmd\n"), std::string::npos);
}

}  // namespace
}  // namespace vork
