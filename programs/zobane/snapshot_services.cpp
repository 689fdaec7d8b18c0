// The snapshot's services over the plot file and the annotation blocks and time-step dialogue of
// the analysis: the plot is started, annotated and stored in the plot file with the library's
// own routines, the blocks read the key data and the run record of the loaded results, and the
// time steps are asked over the stored result range of the simulation.
#include <cmath>
#include <string>
#include <string_view>

#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/zobane/analysis.h"
#include "programs/zobane/series/plot_file.h"
#include "programs/zobane/snapshot.h"

namespace vork {

namespace {

// The module code of the run stamps: 3 adds the stamp of the time-domain run.
constexpr int32_t kStaticModule = 2, kTimeDomainModule = 3;
// The time steps of a snapshot are chosen over the stored result steps.
constexpr int32_t kStoredResultSteps = 2;
// Text strings take the default alignment of their string.
constexpr std::string_view kDefaultPosition = "D";
constexpr const char* kNoKeyData = "The key data of the results is not loaded";
constexpr const char* kNoRunRecord = "The run record of the results is not loaded";
constexpr const char* kNoStoredSteps = "The stored steps of the simulation are not loaded";
constexpr const char* kNoSimulation = "The simulation parameters are not loaded";
constexpr const char* kNoTimeStep = "The time step of the simulation is not loaded";

class PlotFileServices : public SnapshotServices {
 public:
  void bind(OutputRun& out) { out_ = &out; }

  void start_plot(int32_t plot_type, int32_t lpu, int32_t& ierr) override {
    PIINPL(plot_type, lpu, ierr);
  }
  void abort_plot(int32_t lpu) override { PIABRT(lpu); }
  void text(int32_t slot, const std::string& text, int32_t lpu, int32_t& ierr) override {
    PITX01(slot, FCStr(text), FCStr(kDefaultPosition), lpu, ierr);
  }
  // An integer edit descriptor writes the value as an integer, any other as a real.
  void value_text(int32_t slot, const std::string& caption, float value, const std::string& edit,
                  const std::string& unit, int32_t lpu, int32_t& ierr) override {
    if (!edit.empty() && (edit[0] == 'I' || edit[0] == 'i')) {
      PITX02(slot, FCStr(caption), static_cast<int32_t>(std::lround(value)), FCStr(unit),
             FCStr(edit), FCStr(kDefaultPosition), lpu, ierr);
    } else {
      PITX03(slot, FCStr(caption), value, FCStr(unit), FCStr(edit), FCStr(kDefaultPosition), lpu,
             ierr);
    }
  }
  void file_block(int32_t lpu, int32_t& ierr) override {
    if (const int32_t* names = loaded(kFileNameArray, kNoRunRecord, lpu, ierr))
      TXFILE(1, names, lpu, ierr);
  }
  void date_block(int32_t lpu, int32_t& ierr) override {
    if (const int32_t* ikey = loaded(kKeyArray, kNoKeyData, lpu, ierr))
      TXDATE(1, out_->time_domain ? kTimeDomainModule : kStaticModule, ikey, out_->run->sysid.cs(),
             out_->run->iniid.cs(), lpu, ierr);
  }
  void body_block(int32_t body, int32_t lpu, int32_t& ierr) override {
    if (const int32_t* ikey = loaded(kKeyArray, kNoKeyData, lpu, ierr))
      TXBODY(1, body, ikey[kNbdy - 1], 9, lpu, ierr);
  }
  void environment_block(int32_t first_slot, int32_t lpu, int32_t& ierr) override {
    if (const int32_t* ikey = loaded(kKeyArray, kNoKeyData, lpu, ierr))
      TXENV(1, ikey, first_slot, lpu, ierr);
  }
  // Words 2 to 14 of the control data (word 1, the plot type, was set when the plot was started),
  // then the plot with its point counts per set.
  void store_plot(const int32_t* ipcom, const float* x, const float* y, const float* z,
                  const int32_t* counts, int32_t lpu, int32_t& ierr) override {
    ierr = 0;
    for (int32_t word = kMultiSetType; word <= kSnapshotSets && ierr == 0; ++word)
      PLSIPC(word, ipcom[word - 1], lpu, ierr);
    if (ierr != 0) return;
    PISTPL(x, y, z, counts, nullptr, nullptr, nullptr, lpu, ierr);
  }
  void time_steps(int32_t& first, int32_t& span, int32_t& inc, int32_t& ns, int32_t lpu,
                  int32_t& ierr) override {
    const int32_t* calc = loaded(kCalcIntArray, kNoStoredSteps, lpu, ierr);
    const int32_t* sim = calc ? loaded(kSimIntArray, kNoSimulation, lpu, ierr) : nullptr;
    const int32_t* rsim = sim ? loaded(kSimRealArray, kNoTimeStep, lpu, ierr) : nullptr;
    if (!rsim) return;
    const float dt = reinterpret_cast<const float*>(rsim)[kDt - 1];
    ProgramRun& r = *out_->run;
    AnalysisIo io{r.ifile, r.iresu, out_->pair, r.term_out,
                  TestPrintSelection{r.nrpri, r.name_views(), r.levels}, r.lpu};
    int32_t its1 = 0, ntsfil = 0, itjump = 0, nval = 0;
    RTSTEP(calc[kIstart - 1], calc[kIstop - 1], sim[kNfft - 1], kStoredResultSteps, its1, ntsfil,
           itjump, nval, dt, io, ierr);
    if (ierr < 0) return;
    first = its1;
    span = ntsfil;
    inc = itjump;
    ns = nval;
  }

 private:
  // Array n of the loaded results; when it is not loaded, the message and IERR -1.
  const int32_t* loaded(int32_t n, const char* missing, int32_t lpu, int32_t& ierr) {
    ierr = 0;
    if (out_ && out_->arrays().present(n)) return out_->arrays().ints(n);
    fio::put(lpu, std::string(" *** ERROR *** ") + missing);
    ierr = -1;
    return nullptr;
  }

  OutputRun* out_ = nullptr;
};

}  // namespace

SnapshotServices& plot_file_snapshot_services(OutputRun& out) {
  PlotFileServices& services = rt().state<PlotFileServices>();
  services.bind(out);
  return services;
}

}  // namespace vork
