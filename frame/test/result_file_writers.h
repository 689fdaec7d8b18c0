// Test support for the readers of a run's files: arrays that a test defined in the work space
// written out through the numbered-array data base as the static and the time-domain programs
// write their initial condition and pregenerated data files, and the namespace of one body.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "qob/database.h"

namespace vork::testing {

// A new direct-access file of 512-byte records, as the writers below expect it open.
inline fio::OpenSpec new_direct_file() {
  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  spec.access = fio::Access::Direct;
  spec.form = fio::Form::Unformatted;
  spec.record_bytes = 512;
  return spec;
}

// The arrays of `lists` (each five array numbers as DMS_ASSIGN_FILE takes them) of the work space
// `ws` into the direct-access file open on `unit`: the control matrix, the arrays, then the
// control matrix again with their records. The status.
inline int32_t write_array_file(int32_t* ws, int32_t unit,
                                std::initializer_list<std::array<int32_t, 5>> lists) {
  int32_t ierr = 0, record = 1;
  DMS_SAVE_MCM(ws, unit, record, 1, ierr);
  DMS_DEFINE_FILE(ws, unit, record, 1, ierr);
  for (const auto& l : lists) DMS_ASSIGN_FILE(ws, unit, l[0], l[1], l[2], l[3], l[4], 1, ierr);
  for (const auto& l : lists) DMS_WRITE_ARRAYS(ws, l[0], l[1], l[2], l[3], l[4], 1, ierr);
  record = 1;
  DMS_SAVE_MCM(ws, unit, record, 1, ierr);
  return ierr;
}

// The system's arrays 11 to 99 as an initial condition file on `unit`. The status.
inline int32_t write_initial_condition_file(int32_t* ws, int32_t unit) {
  return write_array_file(ws, unit, {{11, -99, 0, 0, 0}});
}

// The key data, the file names, the constants and the simulation arrays 650 to 899 as a
// pregenerated data file on `unit`. The status.
inline int32_t write_pregenerated_data_file(int32_t* ws, int32_t unit) {
  return write_array_file(ws, unit,
                          {{kKeyArray, kFileNameArray, kConstantArray, 0, 0}, {650, -899, 0, 0, 0}});
}

// The words of a fresh namespace store whose body list holds the one body `name`, as NS_SAVE
// writes them into the namespace array; `ierr` the status.
inline std::vector<int32_t> one_body_namespace(FCStr name, int32_t& ierr) {
  int32_t index = 0, words = 0;
  NS_FREE_ALL();
  NS_INIT(29, ierr);
  NS_CREATE(1, 2, 2, 0, ierr);
  NS_ADD_ID(name, index, 1, ierr);
  NS_STORAGE_SIZE(words, ierr);
  std::vector<int32_t> saved(static_cast<std::size_t>(std::max(words, 0)), 0);
  NS_SAVE(saved.data(), ierr);
  return saved;
}

}  // namespace vork::testing
