// libFuzzer target: see vork::fuzz::plot_file in fuzz_entries.h.
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return vork::fuzz::plot_file(data, size);
}
