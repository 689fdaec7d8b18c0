// The snapshot's services over the plot file and the annotation blocks of the analysis. This
// build has neither the plot bookkeeping of a stored plot nor the annotation blocks and the
// time-step dialogue: each service says which capability is missing and fails, so that a
// snapshot never reports a plot it did not store.
#include <string>

#include "platform/fio/put.h"
#include "programs/zobane/snapshot.h"

namespace vork {

namespace {

class PlotFileServices : public SnapshotServices {
 public:
  void start_plot(int32_t, int32_t lpu, int32_t& ierr) override {
    missing(lpu, "Starting a plot in the plot file", ierr);
  }
  void abort_plot(int32_t) override {}
  void text(int32_t, const std::string&, int32_t lpu, int32_t& ierr) override {
    missing(lpu, "Plot texts", ierr);
  }
  void value_text(int32_t, const std::string&, float, const std::string&, const std::string&,
                  int32_t lpu, int32_t& ierr) override {
    missing(lpu, "Plot texts", ierr);
  }
  void file_block(int32_t lpu, int32_t& ierr) override { missing(lpu, "The plot's file block", ierr); }
  void date_block(int32_t lpu, int32_t& ierr) override { missing(lpu, "The plot's date block", ierr); }
  void body_block(int32_t, int32_t lpu, int32_t& ierr) override {
    missing(lpu, "The plot's body block", ierr);
  }
  void environment_block(int32_t, int32_t lpu, int32_t& ierr) override {
    missing(lpu, "The plot's environment block", ierr);
  }
  void store_plot(const int32_t*, const float*, const float*, const float*, const int32_t*,
                  int32_t lpu, int32_t& ierr) override {
    missing(lpu, "Storing a plot in the plot file", ierr);
  }
  void time_steps(int32_t&, int32_t&, int32_t&, int32_t&, int32_t lpu, int32_t& ierr) override {
    missing(lpu, "The time-step dialogue of the analysis", ierr);
  }

 private:
  static void missing(int32_t lpu, const std::string& what, int32_t& ierr) {
    fio::put(lpu, " *** ERROR *** " + what + " is not available in this build");
    ierr = -1;
  }
};

}  // namespace

SnapshotServices& plot_file_snapshot_services() {
  static PlotFileServices services;
  return services;
}

}  // namespace vork
