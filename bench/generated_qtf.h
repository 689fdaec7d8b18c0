// The generated "QUAD TRAN FUNC" group of the reading benchmarks: five tables (surge to pitch)
// of `dirs` directions 30 deg apart by the frequency pairs m <= n of `freqs` frequencies, one
// card a value pair.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>

namespace vork::bench {

// Writes the group to `f`; returns the number of table cards written.
inline int64_t write_generated_qtf_group(std::ostream& f, int dirs, int freqs) {
  char b[96];
  int64_t cards = 0;
  f << "QUAD TRAN FUNC\nQuadratic transfer functions\ngenerated\n"
    << dirs << " 1 " << freqs << " " << freqs << " 1 0 1\n";
  f << "WAVE DIRE QTF\n";
  for (int d = 1; d <= dirs; ++d) f << d << " " << 30 * (d - 1) << "\n";
  f << "WAVE FREQ QTF\n";
  for (int w = 1; w <= freqs; ++w) f << w << " " << 0.02 + 0.01 * w << "\n";
  const char* dofs[5] = {"SURG", "SWAY", "HEAV", "ROLL", "PITC"};
  for (const char* dof : dofs) {
    f << dof << " QUAD TRAN\n";
    for (int d = 1; d <= dirs; ++d)
      for (int m = 1; m <= freqs; ++m)
        for (int n = m; n <= freqs; ++n) {
          std::snprintf(b, sizeof b, "%d 1 %d %d %.4E %.4E\n", d, m, n, 10.0 * m + n, 0.1 * d);
          f << b;
          ++cards;
        }
  }
  return cards;
}

}  // namespace vork::bench
