// The main analysis parameters of "Set simulation parameters": wave and wind methods, seeds,
// wave-component counts, visualisation patches, the length of the series, the time step and the
// hydrodynamic-system filter. In batch every question takes its default, which a given key of
// the run-parameter file replaces after a check against the question's limits.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "forces/module/force_module.h"

namespace vork {

// The options of the wave-method menu in the order of the key `wave_method` (1 to 5); the
// visualisation method is offered only where the co-simulation bridge is part of the program.
inline constexpr const char* kWaveMethodOptions[] = {
    "No waves to be calculated", "FFT only", "FFT and Cosine series combined",
    "Cosine series only", "Visualization (cosine series)"};

// What DEFANA needs of the system: the selected conditions and the spectrum codes.
struct AnalysisSystem {
  bool regular_wave = false;    // a regular wave condition is selected (key-data word 90)
  bool irregular_wave = false;  // an irregular wave condition is selected (word 91)
  bool wind = false;            // a wind condition is selected (word 93)
  int32_t iwasp1 = 0;           // wind-sea spectrum code, 100 numeric
  int32_t iwadr1 = 0;           // wind-sea spreading code
  int32_t iwasp2 = 0;           // swell spectrum code, 0 no swell
  int32_t iwadr2 = 0;           // swell spreading code
  int32_t wind_spectrum = 0;    // wind spectrum type: 1 Davenport, 2 Harris, 5 NPD
  bool time_delay_defined = false;  // key-data word 84 = 1
  float timdel = 0;             // retardation-function time delay (T)
  float t8 = 0;                 // real key-data word 8
};

// The dialogue words and units of one dialogue.
struct DialogueContext {
  int32_t* ifile;
  int32_t* iresu;
  int32_t* pair;
  int32_t level = 3;   // above 3 a few more explanatory lines are shown
  int32_t ibatch = 0;  // batch indicator: no terminal headings; given keys replace defaults
  int32_t term = 6;
  int32_t lpu = 6;
};

// The visualisation wave method is offered (the visualisation federate is part of the suite).
inline bool HLA_VISUALIZATION_AVAILABLE() { return true; }

// The default of a question: in batch the value of `key` when the run-parameter file gave it,
// else `builtin`. A given value outside [lower, upper] is refused: a message naming the key and
// the limits, and false.
bool keyed_default(const DialogueContext& d, RunParKey key, int32_t builtin, int32_t& value);
bool keyed_default(const DialogueContext& d, RunParKey key, float builtin, float& value);
// The same with the limits the question forms itself (a patch length, the filter period).
bool keyed_default(const DialogueContext& d, RunParKey key, float builtin, double lower,
                   double upper, float& value);

// ---- Steps shared by the dialogues of "Set simulation parameters" ----------------------------

// True in batch when the run-parameter file gave `key`.
bool given(const DialogueContext& d, RunParKey key);
// One prompt of one typed parameter ("I" or "R"): description, limits and the value shown as
// default. A positive status is reset to 0; false on failure (IERR negative).
bool ask_int(const DialogueContext& d, const char* title, const char* description, double lower,
             double upper, int32_t& value, int32_t& ierr);
bool ask_real(const DialogueContext& d, const char* title, const char* description, double lower,
              double upper, float& value, int32_t& ierr);
// "*** ERROR, Wrong input ***" on the print file.
void wrong_input(const DialogueContext& d);
// Texts of the dialogue (terminal, or a macro file being recorded).
void texts(int32_t before, int32_t after, std::initializer_list<const char*> lines);
// Lines on the print file and, unless in batch, on the terminal, after blank lines.
void heading(const DialogueContext& d, int32_t blank_lines, std::initializer_list<const char*> lines);
// Lines on the print file after blank lines.
void print_lines(const DialogueContext& d, int32_t blank_lines, std::initializer_list<const char*> lines);
std::string dashes(int n);
// A menu whose options are texts; `choice` in the default, out the chosen option (from 1).
bool menu(const DialogueContext& d, const char* title, const std::vector<std::string>& options,
          int32_t& choice, int32_t& ierr);

// The main analysis dialogue; fills SimIntParams (650), SimRealParams (658) and CalcIntParams
// (657), each from word 1. IERR -1 on a failed question or a refused key.
void DEFANA(int32_t* sim_int, float* sim_real, int32_t* calc_int, const AnalysisSystem& sys,
            const DialogueContext& d, int32_t& ierr);

}  // namespace vork
