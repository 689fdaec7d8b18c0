// A weightless raft on a linear spring matrix for the tests of keplan's eigen analysis: with
// no weight and no other force, the secant stiffness is the matrix as given. Mass 800 t, the
// inertias 9.0E4 t m2; added mass 100, 200, 300 t and 1.0E4, 500, 600 t m2 (infinite
// frequency), so that sway has 1000 t, roll 1.0E5 t m2 and yaw 9.06E4 t m2.
#pragma once

#include <sstream>
#include <string>

#include "frame/test/example_runs.h"

namespace vork::testing {

inline constexpr double kRaftSwayMass = 1000.0, kRaftRollInertia = 1.0e5,
                        kRaftYawInertia = 9.06e4;

// The system file of the raft RAFT on the matrix `k` [kN/m, kN, kN m per m or rad], rows the
// forces.
inline std::string raft_on_springs(const double (&k)[6][6]) {
  std::ostringstream matrix;
  for (const auto& row : k) {
    for (double v : row) matrix << v << " ";
    matrix << "\n";
  }
  return "SYST DESC VORK\nA raft on springs\nwithout weight\nfor the eigen analysis\n"
         "m s Mg 9.81 1.025\n150.0\n"
         "BODY DATA SPEC\nRAFT\nThe raft\nsecond line\nthird line\n1\n"
         "BODY LOCA DATA\n0.0 0.0 0.0 0.0 0.0 0.0\n"
         "BODY MASS DATA\nA point mass\nat the origin\n0.0 0.0 0.0\n"
         "MASS COEF\n800.0 9.0E4 0.0 9.0E4 0.0 0.0 9.0E4\n"
         "ADDE MASS INFI\n"
         "100.0 0 0 0 0 0\n0 200.0 0 0 0 0\n0 0 300.0 0 0 0\n0 0 0 1.0E4 0 0\n"
         "0 0 0 0 500.0 0\n0 0 0 0 0 600.0\n"
         "HYDR STIF DATA\nSprings\nthe matrix as given\n1\n"
         "STIF REFE\n0.0 0.0 0.0 0.0 0.0 0.0\nLINE STIF MATR\n" +
         matrix.str() + "END\n";
}

// keplan in batch on `system` in the present folder: the equilibrium, then the eigen analysis
// of the command `calc_eig` ("CALC_EIG RAFT ..."); its status and its print file.
struct RaftEigenRun {
  ProgramResult result;
  std::string print;
};
inline RaftEigenRun run_raft_eigen(const std::string& system, const std::string& calc_eig,
                                   const std::string& keplan) {
  RaftEigenRun r;
  r.result = StaticBatch{.system = system,
                         .commands = "READ_SYS\nCALC_EQ 100.0 0.01 0.01 1.0 1000 1\n" + calc_eig +
                                     "\nSTA_EXIT\n",
                         .sysid = "TEST",
                         .command_file = "eigen.cmd"}
                 .run(keplan);
  r.print = read_file("prs-TEST.lis");
  return r;
}

}  // namespace vork::testing
