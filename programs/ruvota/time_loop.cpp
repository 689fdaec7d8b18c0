#include "programs/ruvota/time_loop.h"

#include <algorithm>
#include <string>

#include "dynamics/mass_model.h"
#include "forces/thrust_allocation.h"
#include "core/install.h"
#include "core/trace.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/signals.h"
#include "programs/ruvota/federate/run_federates.h"
#include "programs/ruvota/federate/time_domain_federate.h"
#include "programs/ruvota/integrators.h"
#include "programs/ruvota/per_step_preparation.h"
#include "programs/ruvota/pregenerated_data_file.h"
#include "programs/ruvota/run_preparation.h"
#include "programs/ruvota/waves/simulation_initialisation.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork {

namespace {

// The interactive progress steps below 1000.
constexpr int32_t kProgressSteps[] = {1, 2, 4, 8, 16, 32, 64, 125, 250, 500};

// The arrays the end of the run adds to the pregenerated data file, each list with its
// checkpoint; the arrays the run created get the file first.
struct SavedList {
  int32_t a[5];
  int32_t label;
};
constexpr SavedList kSavedLists[] = {
    {{kKeyArray, kFileNameArray, 0, 0, 0}, 300},
    {{kFirstSimulationArray, -kSimRealArray, 661, -664, 0}, 305},
    {{666, -670, 0, 0, 0}, 306},
    {{kHeadingWindowCountArray, kHeadingWindowListArray, 0, 0, 0}, 307},
    {{kWindStateMatrixArray, kWindStateVectorArray, 0, 0, 0}, 308},
};
constexpr int32_t kRunCreated[] = {661, 662, 663, 664, 666, 667, 668, 669, 670};

// A batch status line goes out at once: the process that watches the run reads it while the
// run goes on, and a run killed after its files took a step must have said so.
void write_status(int32_t term, int32_t m, int32_t ntsim) {
  fio::Rec r;
  r.A("@STATUS \"Time domain simulation\"").I(m, 10).X(1).I(ntsim, 10);
  fio::put(term, r);
  fio::flush(term);
}

// The run's arrays into the pregenerated data file with ISTOP at `stored_istop`, the last step
// whose results the time series file holds, and the control matrix saved after them: the end
// records that make the pair readable up to that step. Written at every block end, the time
// series file's block flushed first, so that no moment of the run (a SIGKILL included) leaves
// a pregenerated data file that names steps the time series file does not hold. The arrays the
// run created get their place on the file at the first call (`placed`); later calls rewrite
// every array in place. ISTOP in the work space is left as it was. False on failure (traced).
bool write_end_records(int32_t* iw, const int32_t* ipdms, int32_t stored_istop, bool& placed,
                       int32_t lpu, int32_t& ierr) {
  const int32_t unit = GET_INSTALL_PARAM(kPregeneratedParam);
  if (fio::flush(GET_INSTALL_PARAM(kTimeSeriesFileParam)) != fio::kOk) {
    ierr = -1;
    traced_error_exit(true, "TIMINT", 210, lpu, ierr);
    return false;
  }
  if (!placed) {
    for (int32_t n : kRunCreated) {
      if (ipdms[n - 1] <= 0) continue;
      DMS_ASSIGN_FILE(iw, unit, n, 0, 0, 0, 0, 300, ierr);
      if (traced_error_exit(ierr != 0, "TIMINT", 300, lpu, ierr)) return false;
    }
    placed = true;
  }
  int32_t* istop = iw + (ipdms[kCalcIntArray - 1] - 1) + (kIstop - 1);
  const int32_t run_istop = *istop;
  *istop = stored_istop;
  for (const SavedList& l : kSavedLists) {
    DMS_WRITE_ARRAYS(iw, l.a[0], l.a[1], l.a[2], l.a[3], l.a[4], l.label, ierr);
    if (ierr != 0) break;
  }
  *istop = run_istop;
  if (traced_error_exit(ierr != 0, "TIMINT", 305, lpu, ierr)) return false;
  int32_t record = GET_INSTALL_PARAM(kHeaderRecordParam);
  DMS_SAVE_MCM(iw, unit, record, 310, ierr);
  if (traced_error_exit(ierr != 0, "TIMINT", 310, lpu, ierr)) return false;
  if (fio::flush(unit) != fio::kOk) {
    ierr = -1;
    traced_error_exit(true, "TIMINT", 310, lpu, ierr);
    return false;
  }
  return true;
}

// The pregenerated data file closed after the run's last end records. False on failure (traced).
bool close_pregenerated_file(int32_t lpu, int32_t& ierr) {
  if (fio::close(GET_INSTALL_PARAM(kPregeneratedParam)) == fio::kOk) return true;
  ierr = -1;
  traced_error_exit(true, "TIMINT", 310, lpu, ierr);
  return false;
}

}  // namespace

BlockRange block_range(int32_t istart, int32_t istop, int32_t g) {
  return {(istart + g - 1) / g, (istop + g - 1) / g};
}
int32_t first_step_of_block(int32_t istart, int32_t g, int32_t l) {
  return std::max(istart - (l - 1) * g, 1);
}
int32_t last_step_of_block(int32_t istop, int32_t g, int32_t l) {
  return std::min(g, istop - (l - 1) * g);
}

bool progress_line_due(int32_t m) {
  if (m >= 1000 && m % 1000 == 0) return true;
  return std::find(std::begin(kProgressSteps), std::end(kProgressSteps), m) !=
         std::end(kProgressSteps);
}

void TIMINT(int32_t* iw, int32_t* ipdms, int32_t* tsf_key, int32_t ibatch, int32_t term_out,
            int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const WorkspaceArrays a{iw, ipdms};
  const KeyData<const int32_t> key(a.ints(kKeyArray));
  const int32_t* calc = a.ints(kCalcIntArray);
  const CalcIntParams<const int32_t> c(calc);
  const float* real = a.reals(kSimRealArray);
  const int32_t istart = c[kIstart], istop = c[kIstop], g = c.block_steps();
  const int32_t ntsim = istop - istart + 1;
  const int32_t nstore = c.stored_channels(), nresp = c[kNresp], nb = key[kNbdy];
  const double dt = real[kDt - 1];
  fio::blank(lpu, 2);
  const std::string rule(28, '=');
  for (const char* line : {"", "", "== TIME DOMAIN SIMULATION ==", "", ""})
    fio::put(lpu, *line ? std::string(line) : rule);
  if (key[kHlaFlag] == 1) {
    SETUP_HLA_FEDERATE(iw, ipdms, 1, lpu, ierr);
    if (traced_error_exit(ierr < 0, "TIMINT", 500, lpu, ierr)) return;
  }
  if (c[kWriteVisualisation] == 1) {
    VISUALIZATION_FEDERATE(iw, ipdms, lpu, ierr);
    if (traced_error_exit(ierr < 0, "TIMINT", 600, lpu, ierr)) return;
  }
  const BlockRange range = block_range(istart, istop, g);
  reset_allocation_shortfall();
  fio::blank(term_out, 2);
  const int32_t* kinds = a.ints(kChannelKindArray);
  const int32_t* stored = a.ints(kStoredChannelArray);
  int32_t* mfp = a.ints(kTsfPointerArray);
  float* buffer = a.reals(kBlockBufferArray);
  const TestPrintTable tp;
  int32_t m = 0, reported = 0;
  int32_t done = 0;           // the run's steps whose results are in the buffer or on the file
  bool manager_stop = false;  // the federation's simulation manager asked the run to stop
  bool end_records_placed = false;  // the run's own arrays have their place on the file
  for (int32_t l = range.first_block; l <= range.last_block; ++l) {
    // A stop signal waits for the block's end, so that the block's columns, KEY and MFP go out
    // together, and after an early end also the run's arrays with the last step computed.
    process::StopDeferral block_deferral;
    TSFBUF(g, l, kinds, stored, tsf_key, mfp, nstore, buffer, nb, nresp, lpu, ierr);
    if (traced_error_exit(ierr < 0, "TIMINT", 100, lpu, ierr)) return;
    int32_t failed_step = 0, step_status = 0;
    int32_t failed_label = 0;  // a failure around the step (the DP link, a federate)
    const int32_t k1 = first_step_of_block(istart, g, l), k2 = last_step_of_block(istop, g, l);
    int32_t k_done = k1 - 1;  // the last step of the block whose results are in the buffer
    const auto around_step_failed = [&](int32_t label) {
      if (ierr >= 0) return false;
      failed_label = label;
      return true;
    };
    for (int32_t k = k1; k <= k2; ++k) {
      ++m;
      if (m > 1) {
        VORK_HLA_UPDATES(m, dt, iw, ipdms, k, 1, lpu, ierr);
        if (around_step_failed(150)) break;
      }
      const double t = (m - 1) * dt;
      VORK_PRE_STEP(m, c[kNextra], k, g, dt, t, m == 1, iw, ipdms, lpu, ierr);
      if (around_step_failed(150)) break;
      STEP(iw, ipdms, k, m, calc, real, nb, a.ints(kMotmod), tp, lpu, step_status);
      if (step_status < 0) {
        failed_step = k;
        break;
      }
      k_done = k;
      ++done;
      if (ibatch == 0) {
        if (progress_line_due(m)) {
          fio::Rec r;
          r.A(" Step no. ").I(m, 8).A(" of ").I(ntsim, 8).A(" is completed");
          fio::put(term_out, r);
        }
      } else if (m == 1) {
        write_status(term_out, m, ntsim);
      } else if (100 * int64_t{m} / ntsim > reported) {
        reported = static_cast<int32_t>(100 * int64_t{m} / ntsim);
        write_status(term_out, m, ntsim);
      }
      VORK_HLA_UPDATES(m, dt, iw, ipdms, k, 2, lpu, ierr);
      if (around_step_failed(170)) break;
      if (key[kHlaFlag] == 1) {
        manager_stop = hla_stop_requested(lpu, ierr);
        if (around_step_failed(180)) break;
        if (manager_stop) {
          fio::blank(lpu);
          fio::Rec r;
          r.A("     STOP REQUESTED BY THE SIMULATION MANAGER AFTER STEP").I(m, 8);
          fio::put(lpu, r);
          break;
        }
      }
      fio::long_loop_step();
      if (process::pending_stop_signal() != 0) break;
    }
    const bool failed = failed_step > 0 || failed_label > 0;
    // The steps of the block the run did not compute hold no values of the block before.
    clear_result_steps(g, 1, k1 - 1, kinds, stored, nstore, buffer, nb, nresp);
    clear_result_steps(g, k_done + 1, g, kinds, stored, nstore, buffer, nb, nresp);
    BUFTSF(g, l, kinds, stored, tsf_key, mfp, nstore, buffer, nb, nresp, lpu, ierr);
    if (traced_error_exit(ierr < 0, "TIMINT", 200, lpu, ierr)) return;
    if (done > 0) {
      // The block and the end records that describe it on the disk; only then does the pair of
      // the initialisation take its names, so that before it a stop, a failure or a kill leaves
      // the earlier pair under the names as it was.
      ierr = 0;
      if (!write_end_records(iw, ipdms, istart - 1 + done, end_records_placed, lpu, ierr)) {
        if (initialisation_files_pending()) abandon_initialisation_files();
        return;
      }
      if (initialisation_files_pending()) {
        commit_initialisation_files(lpu, ierr);
        if (traced_error_exit(ierr != 0, "TIMINT", 210, lpu, ierr)) {
          abandon_initialisation_files();
          return;
        }
      }
    }
    // A stop signal that came while the block was written ends the run here, with the files
    // saying what they hold.
    const bool leaving = failed || manager_stop || process::pending_stop_signal() != 0;
    if (failed_step > 0) {
      const auto report = [&](int32_t unit) {
        fio::blank(unit);
        fio::Rec r;
        r.A(" *** ERROR DETECTED AT STEP").I(failed_step, 7).A(" OF SEQUENCE ").I(l, 3);
        fio::put(unit, r);
      };
      report(lpu);
      if (ibatch == 0) report(term_out);
      TRACE_ERROR_RETURN("TIMINT", 160, lpu, step_status);
    } else if (failed_label > 0) {
      traced_error_exit(true, "TIMINT", failed_label, lpu, ierr);
    } else if (ibatch == 0) {
      fio::blank(term_out);
      fio::Rec r;
      r.A("Time series file block no. ").I(l, 3).A(" is completed");
      fio::put(term_out, r);
      fio::blank(term_out);
    }
    if (!leaving && l < range.last_block) {
      // The safe point of a waiting stop signal: the block is on the file, and the end records
      // say so.
      block_deferral.release();
      continue;
    }
    // Whether the thrusters gave the DP systems' demand over the run.
    report_allocation_shortfall(lpu);
    if (initialisation_files_pending()) {
      // Not one step stored: the pair is given up.
      abandon_initialisation_files();
      fio::blank(lpu);
      fio::put(lpu, "     THE RUN ENDED BEFORE ITS FIRST STEP: NO RESULT FILE IS WRITTEN");
      ierr = -1;
      TRACE_ERROR_RETURN("TIMINT", 220, lpu, ierr);
      return;
    }
    if (done < ntsim) {
      // The files hold the run up to its last step computed: ISTOP says so and NTSIM keeps
      // the steps the run was asked for, so that a reader can tell that the run ended early.
      a.ints(kCalcIntArray)[kIstop - 1] = istart - 1 + done;
      fio::blank(lpu);
      fio::Rec r;
      r.A("     THE RUN ENDED EARLY: RESULTS ARE STORED UP TO STEP").I(done, 8).A(" OF").I(ntsim, 8);
      fio::put(lpu, r);
    }
    ierr = 0;
    if (!close_pregenerated_file(lpu, ierr)) return;
    if (failed) {
      ierr = -1;
      TRACE_ERROR_RETURN("TIMINT", 400, lpu, ierr);
      return;
    }
    // The safe point of a waiting stop signal: the files say what they hold.
    block_deferral.release();
    return;
  }
  // No block to run: the end records of a run of no step.
  bool placed = false;
  if (write_end_records(iw, ipdms, istop, placed, lpu, ierr)) close_pregenerated_file(lpu, ierr);
}

void ADM_TIMINT(int32_t* iwa, int32_t nwork, int32_t* ipdms, int32_t& ifile, int32_t& iresu,
                int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& warning, int32_t& ierr) {
  warning = 0;
  int32_t tsf_key[kTsfKeyLength] = {};
  const auto failed = [&](int32_t label) {
    if (ierr == 0) return false;
    ierr = -1;
    TRACE_ERROR_RETURN("ADM_TIMINT", label, lpu, ierr);
    return true;
  };
  REA_INIPRE(iwa, nwork, ipdms, tsf_key, lpu, ierr);
  if (failed(100)) return;
  INTPRP(iwa, ipdms, tsf_key, ifile, iresu, ibatch, 0, warning, term_out, lpu, ierr);
  if (failed(200)) return;
  const WorkspaceArrays a{iwa, ipdms};
  int32_t* sim = a.ints(kSimIntArray);
  if (ifile >= 5) {
    fio::blank(lpu);
    fio::put(lpu, "     Added mass at inf. freq. will be transformed from");
    fio::put(lpu, "     BODY RELATED to BODY FIXED system at each time step.");
    sim[kAddedMassTransform - 1] = 1;
  } else {
    sim[kAddedMassTransform - 1] = 0;
  }
  TIMINT(iwa, ipdms, tsf_key, ibatch, term_out, lpu, ierr);
  failed(300);
}

}  // namespace vork
