// Entry functions of the fuzz targets, shared with the test that replays their corpora. Each
// runs one input in a fresh runtime and returns 0; a fault shows as a crash or a sanitizer
// report, a broken invariant as an abort.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vork::fuzz {

// The bytes as a card file, read through the card reader with every decoding entry.
int card_reader(const uint8_t* data, std::size_t size);
// The bytes as an initial condition file: the control matrix loaded, the file read by the
// initial-condition reader, the store printed, shrunk and written to a second file.
int load_mcm(const uint8_t* data, std::size_t size);
// The bytes as a time series file: KEY, the name index and MFP read by GETKAR into tables of a
// fixed capacity, every array MFP lists read by GETRAR into a buffer of a fixed capacity, and
// each block of a small stored-channel table read by TSFBUF.
int time_series_file(const uint8_t* data, std::size_t size);
// The bytes as little-endian words of a saved namespace array.
int ns_load(const uint8_t* data, std::size_t size);
// The bytes as a plot file of the graphics kit: read, written out again and read back the same,
// drawn by every renderer, and appended to as a later run does.
int plot_file(const uint8_t* data, std::size_t size);

// The bytes after a control byte as a current input file (or a series file that a generated
// current input file names) read by the current module, evaluated and printed when read, and as
// an ASCII time-series file read in the way the control byte selects. Defined where the
// environment target is linked (VORK_FUZZ_ENVIRONMENT).
int environment(const uint8_t* data, std::size_t size);

// The bytes after a control byte as a system description file, read by the system description
// reader into a work space of the size the control byte selects, at its print level. Defined
// where the sysfil target is linked (VORK_FUZZ_SYSFIL).
int sysfil(const uint8_t* data, std::size_t size);

}  // namespace vork::fuzz
