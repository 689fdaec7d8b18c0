// The barge of examples/moored-barge as a time-domain run of calm water: the static program
// writes its initial condition file (without wave, wind or current), the work space is read back
// from it, and the arrays that "Set simulation parameters" and "Initialize simulation" leave
// (650 to 659, the equation system, the work sizes of the key data, the time series file) are
// made here for wave method 0 and no wind. Then the run is prepared and stepped as item 4 does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/test/run_program.h"
#include "platform/testing/testing.h"
#include "qob/workspace.h"

namespace vork::barge_test {

// What the run selects and stores.
struct RunSetup {
  std::string system = "sys-DEMO.dat";  // the system file of examples/moored-barge
  float dt = 0.25f;
  int32_t nt = 400;             // steps of the series
  int32_t block_length = 150;   // steps per block
  int32_t intmet = 2;
  int32_t nextra = 1;
  bool retardation = true;      // the retardation force computed (kind 8)
  bool moorings = true;
  bool damping = true;           // the linear and quadratic damping (kinds 10, 11)
  float heave_offset = 0.0f;    // added to the start state
  float surge_offset = 0.0f;
};

struct BargeRun {
  explicit BargeRun(const RunSetup& setup);
  ~BargeRun();
  // Prepares the run (INTPRP in batch, every default) and offsets the start state; status.
  int32_t prepare();
  // The time loop; status.
  int32_t run();
  // Stored channel (kind 29, component c) over the simulated steps, read back from the file.
  std::vector<float> position(int32_t c);
  // Block b of stored channel c as the file holds it; the status of the reading.
  int32_t read_block(int32_t c, int32_t b, std::vector<float>& column);
  int32_t* ws() { return block.data(); }
  std::string print();
  // The time series file as it stands on the disk.
  std::string series_file();

  RunSetup s;
  testing::TempDir dir;
  WorkspaceBlock block;
  std::vector<int32_t> ipdms = std::vector<int32_t>(1000, 0);
  int32_t tsf_key[10] = {};
  int32_t lpu = 4;
  int32_t ierr = 0;
};

// The barge's initial condition file bytes, made once per test program and system file by the
// static program.
const std::string& barge_initial_condition(const std::string& system = "sys-DEMO.dat");
// The static program's natural period (s) of the mode dominated by the degree of freedom
// ("SURGE", "HEAVE" ...) of the barge in calm water; 0 when the list has none.
double static_natural_period(const std::string& dof);

}  // namespace vork::barge_test
