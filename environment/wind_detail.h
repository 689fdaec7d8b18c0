// Steps shared by the wind initialisers: messages, unit checks, the profile at the grid levels,
// array groups, the mean field, and the guard that empties the module after a failure.
#pragma once

#include <cstdint>
#include <string_view>

#include "environment/wind.h"
#include "platform/fio/format.h"
#include "platform/fio/text.h"
#include "core/geometry.h"

namespace vork::wind {

constexpr int32_t kTerminal = 6;

// One message line (a blank, then the text) on the print unit when it is positive.
void say(const WindField& f, std::string_view text);
void say(const WindField& f, const fio::Rec& r);
// The same on the terminal, for the refusals made before the print unit is set.
void say_terminal(std::string_view text);
// text, the name in its full field, tail.
void say_named(const WindField& f, std::string_view text, FCStr name, std::string_view tail);

// "ERROR in INIT_WIND: value for LPU not set!" on the terminal when the print unit is not set.
bool lpu_missing(const WindField& f, int32_t& ierr);
// LFU1 at least 1, not LPU and not 6; echoes it when valid.
bool lfu1_valid(const WindField& f, int32_t& ierr);
// LFU2 and LFU3 positive, not 6, LPU, LFU1 or each other; echoes them when valid.
bool lfu23_valid(const WindField& f, int32_t& ierr);
// The warning of a second initialisation; true when the WF arrays are allocated.
bool already_allocated(const WindField& f);

// Grid counts at least 1, spacing positive where there are two points or more, a time step
// that is not 0 with two planes or more, and arrays that fit the address space of the run.
bool grid_valid(const WindField& f, int32_t& ierr);
// The mean wind speed of a box is positive (time is length divided by it).
bool mean_speed_valid(const WindField& f, float umean, int32_t& ierr);
// A profile has at least one level.
bool profile_valid(const WindField& f, int32_t nzprof, int32_t& ierr);

// Factors of the profile (nprof levels of five reals, the height first) at height z: the
// nearest level (the lower on ties) brackets z with its neighbour and the columns cols[0..n-1]
// (0-based positions within a level) are interpolated linearly; the end levels hold outside.
void profile_factors(const float* profile, int32_t nprof, float z, const int32_t* cols,
                     int32_t ncols, float* out);

// Allocates the three WF arrays of `planes` planes (message on failure); true on success.
bool allocate_planes(WindField& f, int32_t planes, int32_t& ierr);
// The speeds of planes first..first+count-1 (1-based) from the components.
void plane_speeds(WindField& f, int32_t first, int32_t count);
// Allocates the mean arrays and fills them as the mean over the `planes` planes held.
bool make_averages(WindField& f, int32_t planes, int32_t& ierr);
// Frees every array of the module.
void free_arrays(WindField& f);

// Opens `name` on `unit` read-only: sequential formatted (words = 0) or direct with records of
// `words` 4-byte words. Returns the open routine's status.
int32_t open_read_only(FCStr name, int32_t unit, int32_t words, int32_t lpu);

// An initialisation in progress. Unless it is committed, leaving the scope frees every array,
// closes the files it opened and puts back the model code it found: a failed initialisation
// leaves the module empty. It also points the card reader back at the input unit it was
// switched from, on every return. Constructing it clears the time state of the last field.
class InitAttempt {
 public:
  explicit InitAttempt(WindField& f);
  ~InitAttempt();
  InitAttempt(const InitAttempt&) = delete;
  InitAttempt& operator=(const InitAttempt&) = delete;
  void opened(int32_t unit);
  // Switches the card reader's input to `unit`, keeping the unit it read.
  void read_from(int32_t unit);
  // Points the card reader back at its earlier input (also done on leaving the scope).
  void restore_reader();
  void commit() { committed_ = true; }

 private:
  WindField& f_;
  int32_t model_;
  int32_t units_[4] = {0, 0, 0, 0};
  int32_t nunits_ = 0;
  int32_t saved_input_ = -1;
  bool committed_ = false;
};

// Steps of the turbulence box after its parameters are stored: the shear and record arrays,
// the profile at the grid levels, the WF arrays, the three files and the first NBUF records.
// `after_profile` runs between the profile and the WF arrays (the combined initialiser releases
// its profile work arrays there).
bool build_box(WindField& f, InitAttempt& attempt, FCStr fileu, FCStr filev, FCStr filew,
               const float* profile, int32_t nzprof, void (*after_profile)(const WindField&),
               int32_t& ierr);
// Steps of the steady column after its grid is stored: the WF arrays filled from the mean
// components and the profile (five reals a level: height, unused, factors on u, v, w).
bool fill_column(WindField& f, const float* umvel, const float* profile, int32_t nzprof,
                 int32_t& ierr);
// Reads the wind input file already open on LFU1 (the reader switched to it) from its first
// card through the WF arrays, and closes it. `routine` names the initialiser in the error
// block of a read failure.
bool read_wind_history(WindField& f, InitAttempt& attempt, std::string_view routine, int32_t& ierr);
// The buffer of a box as the window of NBUF planes centred on time plane kk, reading only the
// planes the old window lacks; ITCUR becomes NBUF / 2. False after a read failure.
bool reload_window(WindField& f, int32_t kk);
// The error block of a read failure: " *** Error *** " and " Error return from WINDMOD: name".
void error_block(const WindField& f, std::string_view routine);

}  // namespace vork::wind
