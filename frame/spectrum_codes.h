// The spectrum type codes of a sea (IWASP), one row each: the echo text, the parameters in card
// order with their card names, descriptions, generic units, editor prompts and presets, the shape
// of the spectrum routines that the code stands for with its parameter block, and the frequency
// window of the cosine-series components. The system description reader, its echo, pelgir's
// environment editor, the spectrum routines (WAMSPC) and the time-domain wave components all read
// this table; a code that is not in it is refused wherever it arrives.
//
// Header only, in frame/ because the reader (sysfil/), pelgir and environment/ all read it. Adding a code is one row here, with its block function when its parameters need a
// conversion, and tests.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/geometry.h"

namespace vork {

// Shape codes of SISPEC.
enum SpectrumShape : int32_t {
  kShapeNone = 0,
  kShapePmIssc = 1,          // (Hs, mean period T1)
  kShapePmOneParameter = 2,  // (Hs)
  kShapeJonswap = 3,         // (wp, alpha, beta, gamma, sigma_a, sigma_b)
  kShapeBoundedPeak = 4,     // (a, b, c, Hs, X, lower offset, upper offset)
  kShapeNumeric = 5,         // NTAB ascending frequencies, then NTAB values
  kShapeOchiHubble = 6,      // (Hs)
  kShapeFetchLimited = 7,    // (fetch [m], wind speed [m/s])
  kShapeGeneral = 8,         // (Hs [m], period [s])
  kShapeTwoPeak = 9,         // (Hs, Tp)
};

// Spectrum type codes of a sea (IWASP).
enum WaveSpectrumCode : int32_t {
  kSpectrumPmOneParameter = 11,  // "PM - ONE PAR."      (Hs)
  kSpectrumPmMeanPeriod = 12,    // "PM - HS , TAV"      (Hs, mean period)
  kSpectrumPmZeroCrossing = 13,  // "PM - HS , TZ"       (Hs, zero-crossing period)
  kSpectrumJonswap6 = 21,        // "JONSWAP - 6 PAR."   (wp, alpha, beta, gamma, sa, sb)
  kSpectrumJonswap2 = 22,        // "JONSWAP - 2 PAR."   (Hs, Tp)
  kSpectrumJonswap3 = 23,        // "JONSWAP - 3 PAR."   (Hs, Tp, gamma)
  kSpectrumDoublePeak = 24,      // "DBL PEAK - 2 PAR."  (Hs, Tp)
  kSpectrumNumeric = 100,        // "NUMERIC" table
};


// Wind types of a wind condition (IWITYP): the spectra 1 to 6, and the wind fields 10 to 12.
// The reader, its echo, pelgir's wind editor and listing and ruvota's state-space wind model
// read these names.
enum WindType : int32_t {
  kDavenport = 1,
  kHarris = 2,
  kWills = 3,
  kSletringen = 4,
  kNpd = 5,
  kApi = 6,
  kUniformField = 10,  // stationary uniform wind with a shear profile
  kHistoryField = 11,  // fluctuating uniform wind from a wind input file
  kBoxField = 12,      // fluctuating wind field from three direct-access files
};
// The echo text of wind spectrum type 1 to 6 (entry 0 unused).
inline constexpr std::string_view kWindSpectrumText[kApi + 1] = {
    "", "DAVENPORT", "HARRIS", "WILLS", "SLETRINGEN", "NPD", "API"};
constexpr bool wind_spectrum_type(int32_t t) { return t >= kDavenport && t <= kApi; }

// One parameter of a spectrum as the system description gives it.
struct SpectrumParameterSpec {
  std::string_view name;         // card name
  std::string_view description;  // echo text
  std::string_view unit;         // generic unit label of the echo, "" when dimensionless
  std::string_view prompt;       // pelgir's question
  float preset;                  // the reader's value before the card is read
};

namespace spectrum_codes {

inline constexpr SpectrumParameterSpec kSiwahe{"SIWAHE", "SIGNIFICANT WAVE HEIGHT", "(L)",
                                               "Significant wave height", 0.0f};
inline constexpr SpectrumParameterSpec kAvwape{"AVWAPE", "AVERAGE WAVE PERIOD", "(T)",
                                               "Average wave period", 0.0f};
inline constexpr SpectrumParameterSpec kScwape{"SCWAPE", "ZERO CROSSING WAVE PERIOD", "(T)",
                                               "Zero crossing wave period", 0.0f};
inline constexpr SpectrumParameterSpec kTpeak{"TPEAK", "PEAK PERIOD", "(T)", "Peak period", 0.0f};
inline constexpr SpectrumParameterSpec kGamma{"GAMMA", "PEAKEDNESS PARAMETER", "",
                                              "Gamma, peakedness parameter", 3.3f};
inline constexpr SpectrumParameterSpec kOmega{"OMEGA", "PEAK FREQUENCY", "(RAD/T)",
                                              "Peak frequency", 0.0f};
inline constexpr SpectrumParameterSpec kAlpha{"ALPHA", "SPECTRUM PARAMETER", "",
                                              "Alpha, spectrum parameter", 0.0f};
inline constexpr SpectrumParameterSpec kBeta{"BETA", "FORM PARAMETER", "", "Beta, form parameter",
                                             1.25f};
inline constexpr SpectrumParameterSpec kSiga{"SIGA", "SPECTRUM PARAMETER", "",
                                             "Sigma a, specrum parameter", 0.07f};
inline constexpr SpectrumParameterSpec kSigb{"SIGB", "SPECTRUM PARAMETER", "",
                                             "Sigma b, specrum parameter", 0.09f};

// JONSWAP peak enhancement from Hs and Tp.
inline float jonswap_gamma(float hs, float tp) {
  const float r = std::sqrt(hs);
  if (tp >= 5.0f * r) return 1.0f;
  if (tp <= 3.6f * r) return 5.0f;
  const float tp4 = tp * tp * tp * tp;
  return std::exp(3.484f * (1.0f - 0.1975f * (0.036f - 0.0056f * tp / r) * tp4 / (hs * hs)));
}

// (wp, alpha, beta, gamma, sigma_a, sigma_b) of a JONSWAP spectrum of Hs, Tp and gamma.
inline void jonswap_parameters(float hs, float tp, float gamma, float* par) {
  const float tp4 = tp * tp * tp * tp;
  par[0] = kTwoPi / tp;
  par[1] = 5.061f * hs * hs / tp4 * (1.0f - 0.287f * std::log(gamma));
  par[2] = 1.25f;
  par[3] = gamma;
  par[4] = 0.07f;
  par[5] = 0.09f;
}

// Parameter blocks of the shapes from the parameters of a code.
inline void block_hs(const float* p, float* par) { par[0] = p[0]; }
inline void block_hs_period(const float* p, float* par) {
  par[0] = p[0];
  par[1] = p[1];
}
inline void block_hs_zero_crossing(const float* p, float* par) {
  par[0] = p[0];
  par[1] = 1.0864f * p[1];  // the mean period of a zero-crossing period
}
inline void block_jonswap6(const float* p, float* par) {
  for (int i = 0; i < 6; ++i) par[i] = p[i];
}
inline void block_jonswap2(const float* p, float* par) {
  jonswap_parameters(p[0], p[1], jonswap_gamma(p[0], p[1]), par);
}
inline void block_jonswap3(const float* p, float* par) { jonswap_parameters(p[0], p[1], p[2], par); }

// Peak frequencies [rad/T] of the cosine-series window from the parameters of a code.
inline float peak_of_hs(const float* p) { return kTwoPi / (3.86f * std::sqrt(p[0])); }
inline float peak_of_period(const float* p) { return kTwoPi / p[1]; }
inline float peak_of_zero_crossing(const float* p) { return kTwoPi / (1.0864f * p[1]); }
inline float peak_given(const float* p) { return p[0]; }

}  // namespace spectrum_codes

// One spectrum type code.
struct WaveSpectrumKind {
  int32_t code;
  std::string_view text;  // echo text of the code
  std::string_view menu;  // pelgir's description, "" when the editor does not offer the code
  std::string_view card;  // pelgir's comment card above the parameters
  std::string_view listing;  // pelgir's environment listing (4 characters), "": the number
  int32_t count;          // parameters on the card
  std::array<const SpectrumParameterSpec*, 6> parameters;
  SpectrumShape shape;                      // the spectrum routines' shape
  void (*block)(const float* p, float* par);  // the shape's parameter block; nullptr: none
  float (*peak)(const float* p);  // cosine-series window: peak frequency [rad/T]; nullptr: none
  float lower, upper;             // the window's bounds as multiples of the peak frequency
};

inline constexpr WaveSpectrumKind kWaveSpectra[] = {
    {kSpectrumPmOneParameter, "PM - ONE PAR.", "PM spectrum, 1 parameter", "'  SIWAHE", "PM-1", 1,
     {&spectrum_codes::kSiwahe}, kShapePmOneParameter, spectrum_codes::block_hs,
     spectrum_codes::peak_of_hs, 0.4f, 4.0f},
    {kSpectrumPmMeanPeriod, "PM - HS , TAV", "PM spectrum, Hs, T1", "'  SIWAHE   AVWAPE", "PM-2", 2,
     {&spectrum_codes::kSiwahe, &spectrum_codes::kAvwape}, kShapePmIssc,
     spectrum_codes::block_hs_period, spectrum_codes::peak_of_period, 0.4f, 4.0f},
    {kSpectrumPmZeroCrossing, "PM - HS , TZ", "PM spectrum, Hs, Tz", "'  SIWAHE   SCWAPE", "PM-3", 2,
     {&spectrum_codes::kSiwahe, &spectrum_codes::kScwape}, kShapePmIssc,
     spectrum_codes::block_hs_zero_crossing, spectrum_codes::peak_of_zero_crossing, 0.4f, 4.0f},
    {kSpectrumJonswap6, "JONSWAP - 6 PAR.", "JONSWAP, 6 parameters",
     "'  OMEGA  ALPHA  BETA  GAMMA SIGA SIGB", "J-6 ", 6,
     {&spectrum_codes::kOmega, &spectrum_codes::kAlpha, &spectrum_codes::kBeta,
      &spectrum_codes::kGamma, &spectrum_codes::kSiga, &spectrum_codes::kSigb},
     kShapeJonswap, spectrum_codes::block_jonswap6, spectrum_codes::peak_given, 0.5f, 4.5f},
    {kSpectrumJonswap2, "JONSWAP - 2 PAR.", "JONSWAP, Hs, Tp", "'  SIWAHE   TPEAK", "J-2 ", 2,
     {&spectrum_codes::kSiwahe, &spectrum_codes::kTpeak}, kShapeJonswap,
     spectrum_codes::block_jonswap2, spectrum_codes::peak_of_period, 0.5f, 4.5f},
    {kSpectrumJonswap3, "JONSWAP - 3 PAR.", "JONSWAP, Hs, Tp, Gamma", "'  SIWAHE   TPEAK  GAMMA", "J-3 ", 3,
     {&spectrum_codes::kSiwahe, &spectrum_codes::kTpeak, &spectrum_codes::kGamma}, kShapeJonswap,
     spectrum_codes::block_jonswap3, spectrum_codes::peak_of_period, 0.5f, 4.5f},
    {kSpectrumDoublePeak, "DBL PEAK - 2 PAR.", "Double peak, Hs, Tp", "'  SIWAHE   TPEAK", "", 2,
     {&spectrum_codes::kSiwahe, &spectrum_codes::kTpeak}, kShapeTwoPeak,
     spectrum_codes::block_hs_period, spectrum_codes::peak_of_period, 0.5f, 4.5f},
    // A table over frequencies and directions (wind sea only): no parameters, no shape block.
    {kSpectrumNumeric, "NUMERIC", "", "", "NUM ", 0, {}, kShapeNumeric, nullptr, nullptr, 0.0f, 0.0f},
};

// The code's row, or nullptr for a code that is not in the table.
constexpr const WaveSpectrumKind* wave_spectrum(int32_t code) {
  for (const WaveSpectrumKind& k : kWaveSpectra)
    if (k.code == code) return &k;
  return nullptr;
}

// Whether the code is a spectrum given by parameters (a row with a shape block).
constexpr bool parametric_spectrum(int32_t code) {
  const WaveSpectrumKind* k = wave_spectrum(code);
  return k != nullptr && k->block != nullptr;
}

}  // namespace vork
