// The barge of examples/moored-barge/sys-GLBARGE.dat (a spread mooring of catenaries and one
// general line, a chain from its port side to the sea bed) for the time-domain tests of its
// general line.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "frame/test/example_runs.h"

namespace vork::glbarge_runs {

// The barge's system file with no environment (`calm`) or with its gusty wind alone: without
// the waves and the current, every force kind in the body's total is one that the run stores
// (the current's added-mass moment in yaw is part of no stored kind).
inline std::string glbarge(bool calm) {
  const std::string s = testing::read_file(testing::example_file("sys-GLBARGE.dat"));
  const std::size_t env = s.find("ENVI DATA SPEC\n"), waves = s.find("' A short-crested sea"),
                    wind = s.find("' A gusty wind"), current = s.find("' A current of two levels"),
                    end = s.rfind("END");
  EXPECT_TRUE(env < waves && waves < wind && wind < current && current < end);
  if (calm) return s.substr(0, env) + s.substr(end);
  return s.substr(0, waves) + s.substr(wind, current - wind) + s.substr(end);
}

// `system` with `from` replaced by `to` (which must stand in it).
inline std::string with(std::string system, const std::string& from, const std::string& to) {
  const std::size_t at = system.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) system.replace(at, from.size(), to);
  return system;
}

// keplan's equilibrium of `system` (identifier TEST) with its static print (PRINT_RES) and
// initial condition file in the present folder; or, without `equilibrium`, the initial
// condition of the bodies where the file puts them. The status of keplan.
inline testing::ProgramResult static_start(const std::string& system, bool equilibrium = true) {
  return testing::StaticBatch{
      .system = system,
      .commands = std::string(equilibrium ? "READ_SYS\nCALC_EQ 150.0 0.01 0.01 1.0 20000 1\n"
                                          : "READ_SYS\n") +
                  "PRINT_RES 1\nWRITE_INI\nSTA_EXIT\n",
      .sysid = "TEST",
      .command_file = "static.cmd"}
      .run(VORK_KEPLAN);
}

}  // namespace vork::glbarge_runs
