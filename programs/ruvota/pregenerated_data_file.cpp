#include "programs/ruvota/pregenerated_data_file.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/install.h"
#include "core/trace.h"
#include "frame/allocation.h"
#include "frame/file_admin.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"
#include "qob/database.h"

namespace vork {

namespace {

// The four array lists of the file, in their order of assignment and writing: the key data and
// file names with the body records and the tables the output programs need, the wave and wind
// records, the constants, and the arrays of the simulation.
struct ArrayList {
  int32_t a[5];
};
constexpr ArrayList kFileArrays[4] = {
    {{kKeyArray, kFileNameArray, kIkbdy, kWadr, kWadd}},
    {{kIirwav, kIrewav, kIwinpa, kRqtf, 0}},
    {{kConstantArray, 0, 0, 0, 0}},
    {{kFirstSimulationArray, -kLastSimulationArray, 0, 0, 0}},
};

bool wripre_failed(bool failed, int32_t label, int32_t lpu, int32_t& ierr) {
  return traced_error_exit(failed, "WRIPRE", label, lpu, ierr);
}

void cannot_write(const std::string& name, int32_t lpu) {
  fio::blank(lpu);
  fio::put(lpu, " *** ERROR *** THE PREGENERATED DATA FILE CANNOT BE WRITTEN: " + name);
}

// The data base onto the open unit: the control matrix, the arrays, the control matrix again.
bool write_data_base(int32_t* iwa, int32_t unit, int32_t lpu, int32_t& ierr) {
  int32_t record = GET_INSTALL_PARAM(kHeaderRecordParam);
  DMS_SAVE_MCM(iwa, unit, record, 200, ierr);
  if (wripre_failed(ierr != 0, 200, lpu, ierr)) return false;
  // The arrays follow the records of the control matrix, which the final save rewrites.
  DMS_DEFINE_FILE(iwa, unit, record, 210, ierr);
  if (wripre_failed(ierr != 0, 210, lpu, ierr)) return false;
  for (const ArrayList& l : kFileArrays) {
    DMS_ASSIGN_FILE(iwa, unit, l.a[0], l.a[1], l.a[2], l.a[3], l.a[4], l.a[0] >= 650 ? 220 : 215,
                    ierr);
    if (wripre_failed(ierr != 0, l.a[0] >= 650 ? 220 : 215, lpu, ierr)) return false;
  }
  // The four writes lower the status on failure without resetting it: one test after them.
  for (const ArrayList& l : kFileArrays)
    DMS_WRITE_ARRAYS(iwa, l.a[0], l.a[1], l.a[2], l.a[3], l.a[4], 230, ierr);
  if (wripre_failed(ierr != 0, 230, lpu, ierr)) return false;
  record = GET_INSTALL_PARAM(kHeaderRecordParam);
  DMS_SAVE_MCM(iwa, unit, record, 240, ierr);
  if (wripre_failed(ierr != 0, 240, lpu, ierr)) return false;
  return !wripre_failed(fio::flush(unit) != fio::kOk, 240, lpu, ierr);
}

}  // namespace

void WRIPRE(int32_t* iwa, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const int32_t unit = GET_INSTALL_PARAM(kPregeneratedParam);
  const std::string name = fio::name_of(unit);
  if (!fio::is_connected(unit) || name.empty()) {
    fio::blank(lpu);
    fio::put(lpu, " *** ERROR *** THE PREGENERATED DATA FILE IS NOT OPEN");
    wripre_failed(true, 100, lpu, ierr);
    return;
  }
  // Written under the temporary name: the unit is moved there unless the initialisation
  // opened it there already.
  const std::string part = is_part_name(name) ? name : name + kPartSuffix;
  fio::OpenSpec spec = fio::spec_of(unit);
  fio::close(unit);
  spec.status = fio::Status::Replace;
  if (fio::open(unit, part, spec) != fio::kOk) {
    cannot_write(part, lpu);
    wripre_failed(true, 100, lpu, ierr);
    return;
  }
  // The file takes its name together with the time series file, after the item
  // (commit_initialisation_files); a failed write leaves no temporary.
  if (!write_data_base(iwa, unit, lpu, ierr)) {
    fio::close(unit, false);
    // The file administration opened a new name by creating it empty: no earlier run had it.
    std::error_code ec;
    if (std::filesystem::is_regular_file(name, ec) && std::filesystem::file_size(name, ec) == 0 &&
        !ec)
      std::filesystem::remove(name, ec);
  }
}

void REA_INIPRE(int32_t* iwa, int32_t nwork, int32_t* ipdms, int32_t* key, int32_t lpu,
                int32_t& ierr) {
  const auto failed = [&](bool f, int32_t label) {
    return traced_error_exit(f, "REA_INIPRE", label, lpu, ierr);
  };
  ierr = 0;
  DMS_LOAD_MCM(iwa, nwork, GET_INSTALL_PARAM(kPregeneratedParam),
               GET_INSTALL_PARAM(kHeaderRecordParam), lpu, 1000, ierr);
  if (failed(ierr != 0, 1000)) return;
  DMS_READ_ARRAYS(iwa, kKeyArray, -kLastSimulationArray, 0, 0, 0, 1010, ierr);
  if (failed(ierr != 0, 1010)) return;
  CORADA(iwa, ipdms, kLastSimulationArray, lpu, ierr);
  if (failed(ierr != 0, 1020)) return;
  const int32_t p15 = DMS_INQUIRE(iwa, kNamespaceArray, kInquirePointer);
  const int32_t n15 = std::max(DMS_INQUIRE(iwa, kNamespaceArray, kInquireElements), 0);
  const int32_t none[1] = {0};
  NS_FREE_ALL();
  NS_LOAD(p15 > 0 ? iwa + (p15 - 1) : none, p15 > 0 ? n15 : 0, ierr);
  if (failed(ierr != 0, 416)) return;
  int32_t no_table[1] = {0};
  GETKAR(GET_INSTALL_PARAM(kTimeSeriesFileParam), key, FStr(nullptr, 0), kTsfNameChars, no_table,
         0, kTsfKeyOnly, ierr);
  if (ierr > 0) ierr = 0;
  failed(ierr != 0, 1030);
}

}  // namespace vork
