/*
 * Turns a library name and a routine name into a heap record holding a loader module and a routine
 * address, and releases it again. Opening loads first and resolves second. A failed load leaves
 * the handle null, whereas a missing routine leaves a live handle that must still be freed.
 * Handles are compared by the two pointers in their records, not by name.
 */
#include "platform/dynlib/dynlib.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace vork {

namespace {

// The names the loader tries for a library name of the system description.
void* open_library(const char* library) {
  std::string name = library;
  constexpr std::string_view kWindowsSuffix = ".dll";
  // The match is case-sensitive and needs at least one character before the suffix: "force.dll"
  // becomes "force.so", while "FORCE.DLL" and a bare ".dll" stay as they are.
  if (name.size() > kWindowsSuffix.size() &&
      name.compare(name.size() - kWindowsSuffix.size(), kWindowsSuffix.size(), kWindowsSuffix) ==
          0)
    name.replace(name.size() - kWindowsSuffix.size(), kWindowsSuffix.size(), ".so");
  // glibc's dlopen takes an empty name for the main program, so a blank name would otherwise count
  // as a loaded library.
  if (name.empty()) return nullptr;
  if (name.find('/') == std::string::npos) {
    const std::string local = "./" + name;
    if (void* m = dlopen(local.c_str(), RTLD_NOW | RTLD_LOCAL)) return m;
  }
  return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

int32_t d_module_supported() { return 1; }

void d_module_load(DModuleHandle& handle, const char* library) {
  // The old value is overwritten, not released, so a handle still in use must be freed before it
  // is passed in.
  handle = nullptr;
  void* module = library ? open_library(library) : nullptr;
  if (!module) return;
  handle = new d_module_record;
  handle->module = module;
}

int32_t d_module_find_routine(DModuleHandle handle, const char* routine) {
  if (!handle || !handle->module) return kModuleNoLibrary;
  handle->routine = routine ? dlsym(handle->module, routine) : nullptr;
  return handle->routine ? kModuleOk : kModuleNoRoutine;
}

void d_module_open(DModuleHandle& handle, const char* library, const char* routine,
                   int32_t& status) {
  d_module_load(handle, library);
  status = handle ? d_module_find_routine(handle, routine) : kModuleNoLibrary;
}

int32_t d_module_free(DModuleHandle& handle) {
  if (!handle) return 0;
  // The record is deleted and the handle nulled even when dlclose reports a failure.
  const int32_t result = handle->module ? dlclose(handle->module) : 0;
  delete handle;
  handle = nullptr;
  return result;
}

void d_module_equals(int32_t& result, const DModuleHandle* h1, const DModuleHandle* h2) {
  result = 0;
  if (!h1 || !h2) {
    std::fputs("d_module_equals - NULL 1\n", stdout);
    return;
  }
  if (!*h1 || !*h2) {
    std::fputs("d_module_equals - NULL 2\n", stdout);
    return;
  }
  // Two records of one module whose routines are both unresolved also compare equal.
  result = (*h1)->module == (*h2)->module && (*h1)->routine == (*h2)->routine ? 1 : 0;
}

namespace {

// The name left-aligned, cut after its last non-blank and at `length` characters.
std::string trimmed_name(const char* text, size_t length) {
  // The text needs no terminator if it fills `length`. For "  ab " the bounds become n = 5, first
  // = 2 and last = 4, giving "ab".
  size_t n = 0;
  while (n < length && text[n] != '\0') ++n;
  size_t first = 0;
  while (first < n && text[first] == ' ') ++first;
  size_t last = n;
  while (last > first && text[last - 1] == ' ') --last;
  return std::string(text + first, last - first);
}

}  // namespace

void OPEN_USER_ROUTINE(DModuleHandle& handle, int32_t& status, const char* library,
                       const char* routine) {
  constexpr size_t kLibraryLength = 120, kRoutineLength = 60;
  const std::string lib = trimmed_name(library, kLibraryLength);
  const std::string name = trimmed_name(routine, kRoutineLength);
  d_module_open(handle, lib.c_str(), name.c_str(), status);
}

void CLOSE_USER_LIBRARY(DModuleHandle& handle, int32_t& status) {
  d_module_free(handle);
  status = 0;
}

bool SAME_USER_ROUTINE(DModuleHandle h1, DModuleHandle h2) {
  int32_t result = 0;
  d_module_equals(result, &h1, &h2);
  return result == 1;
}

}  // namespace vork
