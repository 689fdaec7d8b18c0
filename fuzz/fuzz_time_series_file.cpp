// libFuzzer target: see vork::fuzz::time_series_file in fuzz_entries.h.
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return vork::fuzz::time_series_file(data, size);
}
