// Main-menu item 4 of the output program, "Snap shot of bodies": SNAPSH draws the outlines of
// one body or of all bodies, optionally with the lines of positioning elements and couplings
// and a line (or, for the animation files, a grid) of wave elevation, in the static
// configuration or at chosen time steps of a stored simulation, in one of four projections. The
// result is stored as one plot in the plot file or written as the two animation files. RIDSNS
// holds the dialogue, IDCHCK finds the stored motion channels, SNSALC allocates the work arrays
// and SNSPRI fills the plot's control data and stores it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "programs/zobane/output_state.h"
#include "programs/zobane/snapshot_geometry.h"

namespace vork {

// What a snapshot needs of the plot file, the plot annotation blocks and the time-step dialogue
// of the analysis. Each call returns its status in ierr (negative: failed).
class SnapshotServices {
 public:
  virtual ~SnapshotServices() = default;
  virtual void start_plot(int32_t plot_type, int32_t lpu, int32_t& ierr) = 0;
  virtual void abort_plot(int32_t lpu) = 0;
  // String `slot` of the plot with the default alignment.
  virtual void text(int32_t slot, const std::string& text, int32_t lpu, int32_t& ierr) = 0;
  // A caption with a value written by the edit descriptor ("I7", "G11.5") and a unit text.
  virtual void value_text(int32_t slot, const std::string& caption, float value,
                          const std::string& edit, const std::string& unit, int32_t lpu,
                          int32_t& ierr) = 0;
  virtual void file_block(int32_t lpu, int32_t& ierr) = 0;
  virtual void date_block(int32_t lpu, int32_t& ierr) = 0;
  virtual void body_block(int32_t body, int32_t lpu, int32_t& ierr) = 0;
  virtual void environment_block(int32_t first_slot, int32_t lpu, int32_t& ierr) = 0;
  // The control words IPCOM(1..14) and the plot's points; stores the plot.
  virtual void store_plot(const int32_t* ipcom, const float* x, const float* y, const float* z,
                          const int32_t* counts, int32_t lpu, int32_t& ierr) = 0;
  // First step, steps spanned, increment and number of snapshots.
  virtual void time_steps(int32_t& first, int32_t& span, int32_t& inc, int32_t& ns, int32_t lpu,
                          int32_t& ierr) = 0;
};

// The services of the plot file and the analysis dialogues of this program, over the results
// that item 1 loaded into `out` (key data, run record, stored steps and time step).
SnapshotServices& plot_file_snapshot_services(OutputRun& out);

// The answers of the dialogue, kept between runs of the item as defaults.
struct SnapshotAnswers {
  int32_t output = kDynamicSnapshot;
  int32_t projection = kProjectionXYZ;
  int32_t jbdy = 0;
  int32_t nelm = 0, ncpl = 0;
  bool waves = false;
  int32_t nw = 50;
  float direction = 0.0f;  // [rad]
  float a1 = -500.0f, a2 = 500.0f;
  bool animation = false;
  int32_t np = 1;
  float b1 = -500.0f, b2 = 500.0f;
  std::vector<int32_t> column;  // 6 per body: the column of each degree of freedom, 0 none
  std::vector<int32_t> series;  // the series (array) numbers of the columns
  // Per positioning element of the model (SnapshotModel::element_index) the column of its
  // stored node 0's X, 0 for an element drawn straight (SnapshotMotions::node_column).
  std::vector<int32_t> node_column;
  std::string ident, title;
};

// What the dialogue and the driver read of the results besides the model.
struct SnapshotResults {
  bool time_domain = false;  // dynamic results are available
  bool wave_components = false;
  int32_t slots = 0;               // response slots per body (array 657 word 8)
  const int32_t* storage = nullptr;  // array 655
  const int32_t* codes = nullptr;    // array 656
};

// Finds the body's stored channel of kind iresp (29..33) whose code ends in dof (1..6): its
// series number. IERR -1 for a kind outside 29..33, -2 when the channel is not stored.
void IDCHCK(int32_t dof, int32_t iresp, int32_t body, const SnapshotResults& res,
            const SnapshotModel& model, int32_t& series, bool batch, int32_t term, int32_t lpu,
            int32_t& ierr);

// The dialogue; fills `a`. IERR -1 on a failed question or an input error in batch.
void RIDSNS(OutputRun& out, const SnapshotModel& model, const SnapshotResults& res,
            SnapshotAnswers& a, int32_t& ierr);

// The point counts of the sets of one step (curves of the selection, NELM and NCPL' twos, NW),
// repeated for every step; an element with a node column (node_column, per element as
// SnapshotAnswers has it) counts its stored nodes in place of its two.
std::vector<int32_t> snapshot_set_counts(const SnapshotModel& model, int32_t jbdy, int32_t nelm,
                                         int32_t ncpl_drawn, int32_t nw, int32_t ns,
                                         const int32_t* node_column = nullptr);

// The series of the dynamic lines' stored node positions (response kind 20, codes of
// frame/dynamic_line_channels.h) entered in each element of the model they belong to: its
// nodes' X, Y and Z from node 0 on, as far as all three are stored in order.
void find_stored_line_nodes(const SnapshotResults& res, SnapshotModel& model);

// Control words of the plot and the stored plot.
void SNSPRI(SnapshotServices& svc, int32_t plot_type, const std::vector<int32_t>& counts,
            int32_t ns, const SnapshotPoints& pts, int32_t lpu, int32_t& ierr);

// The work arrays of a snapshot (AnalysisWorkArray's numbering; the wave elevation's from 910 on
// are ElevationWorkArray); R reals, I integers.
enum SnapshotWorkArray : int32_t {
  kSnapshotColumnArray = 900,    // I  6 per body: the (body, degree of freedom) column table
  kSnapshotSeriesArray = 901,    // I  6 per body: the series numbers
  kSnapshotBlockArray = 902,     // R  the file's steps per block (1 for a static configuration)
  kSnapshotMotionArray = 903,    // R  (NS + 1) x channels: the motion values (1 when static)
  kSnapshotPositionArray = 904,  // R  6 per body: body positions [L, rad]
  kSnapshotRotationArray = 905,  // R  9 per body: rotation matrices
  kSnapshotXArray = 906,         // R  906, 907, 908: X, Y and Z of all points [L]; Z only for
                                 //    the X-Y-Z projection
  kSnapshotSetCountArray = 909,  // I  the point counts of all sets
};

// Allocates the SnapshotWorkArray arrays from kSnapshotBlockArray on (slots of out.ipdms).
void SNSALC(OutputRun& out, int32_t steps_per_block, int32_t motion_values, int32_t nbody,
            int32_t points, bool three_d, int32_t sets, int32_t lpu, int32_t& ierr);

// The snapshot model of the loaded results: the geometry arrays 18, 19 and 23, the bodies'
// static positions (array 22), types and identifiers, and the couplings of types 1 and 2.
void snapshot_model_from_results(const OutputRun& out, SnapshotModel& model);

// The menu item on the results loaded by item 1, with the plot file's services.
void SNAPSH(OutputRun& out, int32_t& ierr);
// The same with given services and model (the tests give their own).
void SNAPSH(OutputRun& out, const SnapshotModel& model, const SnapshotResults& res,
            SnapshotServices& svc, int32_t& ierr);

}  // namespace vork
