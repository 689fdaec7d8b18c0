// The analysis of one time series (item 3 of the output program): the selection that its menu
// changes item by item, the dialogues that set it, the annotation texts of its plot and the
// three outputs (the series itself, its statistics, its spectrum).
#pragma once

#include <cstdint>
#include <string>

#include "platform/fio/text.h"
#include "programs/zobane/series/channel_catalogue.h"
#include "programs/zobane/series/series_fetch.h"
#include "programs/zobane/series/spectra.h"
#include "programs/zobane/series/statistics.h"

namespace vork {

// What every dialogue and printing routine of the analysis ends with: the print amounts of the
// print file and the screen, the dialogue's switch pair, the terminal, the test print and the
// print unit.
struct AnalysisIo {
  int32_t& ifile;
  int32_t& iresu;
  int32_t* pair;
  int32_t term;
  TestPrintSelection tp;
  int32_t lpu;
};

// Set when an export file of the run could not be written whole: the run ends with an error.
struct ExportFailure {
  bool failed = false;
};

// The plot settings of the program frame handed to the curve-plot front end.
struct PlotSettings {
  int32_t screen = 72, plotter = 90;
  FCStr plot_file;
  int32_t plot_unit = 0;
  FCStr ident[4];
  int32_t* screen_state = nullptr;
  int32_t* plot_state = nullptr;
};

// The stored run as the channel identification reads it.
struct StoredRun {
  int32_t bodies = 0;                 // IKEY(26); row bodies + 1 is the global origin "ORIGO"
  int32_t slots = 0;                  // response kinds per body row (word 8 of array 657)
  const int32_t* storage = nullptr;   // array 655: (count, first channel) per body and kind
  const int32_t* codes = nullptr;     // array 656: the channel codes
  const int32_t* kinds = nullptr;     // array 653: ChannelKind per body and kind
  int32_t count(int32_t b, int32_t k) const { return stored().count(k, b); }
  int32_t first(int32_t b, int32_t k) const { return stored().first(k, b); }
  int32_t kind(int32_t b, int32_t k) const {
    return ChannelKindTable<const int32_t>(kinds, slots).kind(k, b);
  }
  StoredChannelTable<const int32_t> stored() const {
    return StoredChannelTable<const int32_t>(storage, slots);
  }
};

// The analysis selection: set at every entry to the analysis, changed by its menu.
struct AnalysisSelection {
  int32_t iresp = 33;
  int32_t ibdy = 1;
  int32_t channel = 0;       // position in the channel-code list (its array number in block 1)
  int32_t idof = 1, imotyp = 0;
  int32_t nchan = 1;         // channels fetched together: 1, or 6 with the transformation
  bool transform = false;    // the six body motions become the motion of a point
  bool xy_motion = false;    // ... and its horizontal offset from a reference position
  bool interval_echoed = false;
  int32_t ichan = 0;         // channel number within the kind, base of the next default
  bool filter = false;
  int32_t ideriv = 0;
  bool plot = true;
  int32_t iop = 1;           // 1 time series, 2 statistics, 3 spectrum
  int32_t ncl = 0;
  int32_t itjump = 1, ntsfil = 0, its1 = 0, nval = 0;
  int32_t kind_level = 0;    // derivation level of the response kind (2 acceleration, 1 velocity)
  int32_t deriv_level = 0;   // kind_level + ideriv
  float point[3] = {0, 0, 0};  // XCOORD, YCOORD, ZCOORD in body axes [L]
  float ref[2] = {0, 0};       // GLOBX, GLOBY [L]
  FText<80> response;
  FText<60> title;
};

// Channel identification ("Channel selection"). Returns with sel.ibdy = 0 when no body has a
// stored response or the user answered 0.
void RIDCHA(const ChannelContext& ctx, const StoredRun& stored, AnalysisSelection& sel,
            AnalysisIo& io, int32_t& ierr);

// The parameter dialogues.
void ROUTPA(int32_t& iop, bool& plot, AnalysisIo& io, int32_t& ierr);
void RSTAST(int32_t& ncl, float& xcmin, float& xcmax, AnalysisIo& io, int32_t& ierr);
// durations[0] (the analysed duration) is read, durations[1] receives TIMDUR.
void RSPEC(int32_t& msm, float* durations, AnalysisIo& io, int32_t& ierr);
void RTSTEP(int32_t first_stored, int32_t last_stored, int32_t exponent, int32_t ical,
            int32_t& its1, int32_t& ntsfil, int32_t& itjump, int32_t& nval, float dt,
            AnalysisIo& io, int32_t& ierr);
void RDERIV(int32_t& ideriv, int32_t& level, bool plot, AnalysisIo& io, int32_t& ierr);
// The filter dialogue; ipass 0 low pass, 1 high pass.
void SPFILT(bool& filter, int32_t& ipass, float& cutper, float& cutran, int32_t context,
            AnalysisIo& io, int32_t& ierr);

// The interval line ( 5X A23 F8.1 " (s) - " F8.1 " (s)" ) and the filter line with the type
// text ("Low pass " or "High pass").
std::string interval_line(float t1, float t2);
// The analysed interval of steps its1 .. its1 + ntsfil - 1 with time step dt [T]: from
// (its1 - 1) dt; with a jump it ends after the nval analysed values (itjump dt apart).
void analysed_interval(int32_t its1, int32_t ntsfil, int32_t itjump, int32_t nval, float dt,
                       float& t1, float& t2);
std::string filter_line(const std::string& type, float cutper, float cutran);

// Plot annotation blocks (plot switch bit 0: a plot is being stored).
void TXDATE(int32_t plot, int32_t module, const int32_t* ikey, FCStr sysid, FCStr iniid,
            int32_t lpu, int32_t& ierr);
void TXFILE(int32_t plot, const int32_t* run_record, int32_t lpu, int32_t& ierr);
void TXBODY(int32_t plot, int32_t ibdy, int32_t bodies, int32_t first, int32_t lpu, int32_t& ierr);
void TXENV(int32_t plot, const int32_t* ikey, int32_t first, int32_t lpu, int32_t& ierr);
void TXSTST(int32_t plot, float mean, float stdev, float largest, float smallest, FCStr title,
            FCStr unit, int32_t first, AnalysisIo& io, int32_t& ierr);
void TXTS40(int32_t plot, int32_t msm, int32_t first, int32_t lpu, int32_t& ierr);
// The run stamp of one run: the module name (or its first three letters and the version), the
// date as YYMMDD and the time as HHMM.
std::string run_stamp(const char* module, const int32_t* date, const int32_t* version);

// The three outputs of one analysed channel.
// series: n values (with the XY-motion switch three columns of n); t0dt: start time and step.
void TSPRI1(int32_t* mcm, int32_t plot, int32_t n, const float* t0dt, const float* series,
            FCStr unit, FCStr description, const PlotSettings& ps, bool xy_motion,
            AnalysisIo& io, int32_t& ierr);
void TSPRI2(int32_t plot, const SeriesDistribution& dist, float* const records[3], int32_t ncl,
            FCStr unit, AnalysisIo& io, int32_t& ierr);
void TSPRI3(int32_t* mcm, int32_t plot, const SeriesSpectrum& spectrum, int32_t first_string,
            const float* durations, FCStr unit, FCStr spectral_unit, FCStr description,
            const PlotSettings& ps, AnalysisIo& io, int32_t& ierr);

// The "VORK EXPORT FILE" of n values on `unit` under `name` (a new file): IERR -1 when it cannot
// be opened (nothing written, an existing file untouched) and -2 when a write fails (the half
// file is removed; the system's reason into `reason` when given).
void write_export_file(int32_t unit, FCStr name, FCStr text, FCStr description, int32_t n,
                       float t0, float dt, const float* values, int32_t& ierr,
                       std::string* reason = nullptr);

}  // namespace vork
