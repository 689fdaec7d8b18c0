// Loading user force libraries: the operating-system layer (shared objects through dlopen, dlsym
// and dlclose), the slot operations of the user-library table and the five call-throughs through
// which the force routines reach the user routines.
//
// A library name is the file name from the system description. A name ending in ".dll" is
// opened as the ".so" of the same name; a name without a slash is tried as "./name" first and
// then through the loader's search path. The same file opened twice yields one module (the
// loader counts references), so two slots of one library and routine compare equal.
//
// Every user routine takes the address of each of its arguments and returns nothing; results
// come back through the argument areas and the last argument is IERR.
#pragma once

#include <cstdint>

namespace vork {

// A loaded library and its resolved entry routine (heap-allocated, owned by the handle).
struct d_module_record {
  void* reserved = nullptr;  // never set
  void* module = nullptr;    // the loader's module handle
  void* routine = nullptr;   // the resolved entry routine, null when not resolved
};
using DModuleHandle = d_module_record*;

// Status of the opening and of the call-throughs.
enum DModuleStatus : int32_t {
  kModuleOk = 0,
  kModuleNoLibrary = -1,   // library not loaded (or no handle)
  kModuleNoRoutine = -2,   // routine not exported
};

int32_t d_module_supported();
// Loads the library; on success a new record holding the module, else the handle is null.
void d_module_load(DModuleHandle& handle, const char* library);
// -1 when the handle is null; else resolves the routine into the record: 0 found, -2 not.
int32_t d_module_find_routine(DModuleHandle handle, const char* routine);
// d_module_load, then status -1 (not loaded) or the result of d_module_find_routine.
void d_module_open(DModuleHandle& handle, const char* library, const char* routine,
                   int32_t& status);
// 0 for a null handle; else unloads the module, frees the record, nulls the handle and returns
// the unloader's result.
int32_t d_module_free(DModuleHandle& handle);
// 1 when both records hold the same module and routine. A missing handle ("NULL 1") or record
// ("NULL 2") gives 0 and that line on standard output.
void d_module_equals(int32_t& result, const DModuleHandle* h1, const DModuleHandle* h2);

// OPEN_USER_ROUTINE: the library name (120 characters) and routine name (60 characters), left
// aligned and cut after their last non-blank, opened with d_module_open.
void OPEN_USER_ROUTINE(DModuleHandle& handle, int32_t& status, const char* library,
                       const char* routine);
// CLOSE_USER_LIBRARY: d_module_free; status always 0.
void CLOSE_USER_LIBRARY(DModuleHandle& handle, int32_t& status);
// SAME_USER_ROUTINE: true when d_module_equals gives 1.
bool SAME_USER_ROUTINE(DModuleHandle h1, DModuleHandle h2);

// ---- The call-throughs --------------------------------------------------------------------

// Calls the routine held in the handle's record with the arguments in order: status -1 with a
// null handle, -2 with no routine (nothing called), 0 after the routine returned.
template <class... A>
inline void d_module_call(DModuleHandle handle, int32_t& status, A*... args) {
  if (!handle) {
    status = kModuleNoLibrary;
    return;
  }
  if (!handle->routine) {
    status = kModuleNoRoutine;
    return;
  }
  reinterpret_cast<void (*)(A*...)>(handle->routine)(args...);
  status = kModuleOk;
}

// The arguments the five routines share, in their order from position 1: the data base (integer,
// single and double work arrays and the table of array positions), the information block (14
// words) and the step block (6 words).
struct UserDataBase {
  int32_t* iw = nullptr;
  float* rw = nullptr;
  double* dw = nullptr;
  int32_t* ipdms = nullptr;
};

// The module's copies of the body data: states (12 doubles per body), rotation matrices (9 per
// body, by columns) and the six-value body array (6 per body).
struct UserBodyArrays {
  double* state = nullptr;
  double* rot = nullptr;
  double* v6 = nullptr;
};

// dpexfo_: positions 13-18 after the shared twelve, then IERR.
inline void CALL_USER_DPEXFO(DModuleHandle handle, int32_t& status, const UserDataBase& db,
                             int32_t* info, float* step, int32_t* count, float* entries_a,
                             float* entries_b, const UserBodyArrays& bodies, float* position,
                             float* dp_record, float* dp_record_4, float* work, float* reference,
                             float* demand, int32_t* ierr) {
  d_module_call(handle, status, db.iw, db.rw, db.dw, db.ipdms, info, step, count, entries_a,
                entries_b, bodies.state, bodies.rot, bodies.v6, position, dp_record, dp_record_4,
                work, reference, demand, ierr);
}
// dpref_: positions 13-16 after the shared twelve, then IERR.
inline void CALL_USER_DPREF(DModuleHandle handle, int32_t& status, const UserDataBase& db,
                            int32_t* info, float* step, int32_t* count, float* entries_a,
                            float* entries_b, const UserBodyArrays& bodies, float* position,
                            float* values_4_5, float* values_1_3, float* reference, int32_t* ierr) {
  d_module_call(handle, status, db.iw, db.rw, db.dw, db.ipdms, info, step, count, entries_a,
                entries_b, bodies.state, bodies.rot, bodies.v6, position, values_4_5, values_1_3,
                reference, ierr);
}
// hcomp_: positions 13-18 after the shared twelve, then IERR.
inline void CALL_USER_HCOMP(DModuleHandle handle, int32_t& status, const UserDataBase& db,
                            int32_t* info, float* step, int32_t* count, float* entries_a,
                            float* entries_b, const UserBodyArrays& bodies, int32_t* word13,
                            int32_t* state, void* arg15, void* arg16, float* heave, float* length,
                            int32_t* ierr) {
  d_module_call(handle, status, db.iw, db.rw, db.dw, db.ipdms, info, step, count, entries_a,
                entries_b, bodies.state, bodies.rot, bodies.v6, word13, state, arg15, arg16,
                heave, length, ierr);
}
// gfexfo_: 25 arguments; `names` are n names of 120 characters whose length is not passed.
struct GfexfoArgs {
  int32_t* count = nullptr;
  float* entries_a = nullptr;
  float* entries_b = nullptr;
  int32_t* user_words = nullptr;   // the record from its 11th word
  float* result_record = nullptr;  // attack point (3) and the last result (6)
  void* work_entry = nullptr;
  int32_t* j = nullptr;
  int32_t* kind = nullptr;
  int32_t* axes = nullptr;
  int32_t* word7 = nullptr;
  int32_t* word8 = nullptr;
  int32_t* word9 = nullptr;
  int32_t* nids = nullptr;
  char* names = nullptr;
  double* state = nullptr;
  double* rot = nullptr;
  double* velocity = nullptr;
  float* result = nullptr;         // force and moment (6)
};
inline void CALL_USER_GFEXFO(DModuleHandle handle, int32_t& status, const UserDataBase& db,
                             int32_t* info, float* step, const GfexfoArgs& a, int32_t* ierr) {
  d_module_call(handle, status, db.iw, db.rw, db.dw, db.ipdms, info, step, a.count, a.entries_a,
                a.entries_b, a.user_words, a.result_record, a.work_entry, a.j, a.kind, a.axes,
                a.word7, a.word8, a.word9, a.nids, a.names, a.state, a.rot, a.velocity, a.result,
                ierr);
}
// cpexfo_: 30 arguments; positions 7-29 in `rest`, in order.
inline void CALL_USER_CPEXFO(DModuleHandle handle, int32_t& status, const UserDataBase& db,
                             int32_t* info, float* step, void* const* r, int32_t* ierr) {
  d_module_call(handle, status, db.iw, db.rw, db.dw, db.ipdms, info, step, r[0], r[1], r[2],
                r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], r[11], r[12], r[13], r[14],
                r[15], r[16], r[17], r[18], r[19], r[20], r[21], r[22], ierr);
}

}  // namespace vork
