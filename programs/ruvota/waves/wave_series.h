// Wave elevation and particle-kinematics series by inverse FFT of the sea's components: bin m of a
// column holds the complex coefficient of frequency (m - 1) dw, X standing for Re(X exp(+i w t)),
// and the transform (sign +1, half spectrum in, real series out) turns each column into NT values
// one time step apart.
#pragma once

#include <cstdint>

namespace vork {

// The FFT-grid components of both seas (of the sea component set).
struct FftSeaComponents {
  int32_t ifo1 = 0, ifo2 = 0;
  int32_t nwasp1 = 0, nwasp2 = 0;
  int32_t ndir1 = 0, ndir2 = 0;
  const float* dirs1 = nullptr;  // wind-sea directions (radians)
  const float* dirs2 = nullptr;
  const float* amp1 = nullptr;   // complex A1(NDIR1, NWASP1)
  const float* amp2 = nullptr;
  const float* freq760 = nullptr;  // 1 dw, 2 lowest wind-sea, 4 lowest swell frequency
};

// Requested channels of WAVEVA and their complex output columns of NF rows each.
struct WaveChannelRequest {
  int32_t nchel = 0, nchva = 0;
  const int32_t* elevation_codes = nullptr;  // 0 summed, n the direction n alone
  const int32_t* motion_codes = nullptr;     // 10 n + c, c 1..6 (u, v, w, ax, ay, az)
  float* elevation_out = nullptr;
  float* motion_out = nullptr;
};

// Elevation and particle motion at (x, y, z) for the wind sea and the swell together.
void WAVEVA(int32_t nt, float g, float depth, float xpos, float ypos, float zpos, int32_t nf,
            const FftSeaComponents& sea, const WaveChannelRequest& req, int32_t lpu,
            int32_t& ierr);

// Thirteen deep-water kinematic series of a long-crested sea at the free surface: out(c, j) for
// c = 1..LD (row fastest), from nw complex amplitudes in bins ifo + 1 .. ifo + nw.
void WAVKIN(int32_t ld, int32_t nw, int32_t nt, int32_t ifo, float dw, float g, const float* amp,
            float* out, float* fill, float* transform, int32_t lpu, int32_t& ierr);

}  // namespace vork
