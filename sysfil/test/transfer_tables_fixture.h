// Test support for the transfer-function readers: groups written from a closed-form body
// response, and the reader called directly in both scans on the same cards.
#pragma once

#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "sysfil/hydro_readers.h"
#include "sysfil/test/reading_fixture.h"

namespace vork::testing {

// A complex response value of table k (1-based) at heading `deg` [deg] and frequency w [rad/T].
using Response = std::function<std::complex<double>(int k, double deg, double w)>;

// The response of a body symmetric about both vertical planes: under the mirror b -> -b surge,
// heave and pitch keep their sign and sway, roll and yaw change it; under b -> 180 - b surge,
// pitch and yaw change sign. Each degree of freedom is a trigonometric function of the heading
// that has these parities, times a complex function of the frequency.
inline std::complex<double> symmetric_body(int k, double deg, double w) {
  const double b = deg * 3.14159265358979 / 180.0;
  const double g[6] = {std::cos(b), std::sin(b), 1.0 + 0.5 * std::cos(2 * b),
                       0.3 * std::sin(b), 2.0 * std::cos(b), std::sin(2 * b)};
  return g[k - 1] * std::complex<double>(w, 0.5 * w * w);
}

inline std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", v);
  return b;
}

// The identifier words of the sub-groups of the kinds written here.
struct KindIds {
  std::string group, dirs, freqs;
  std::vector<std::string> tables;
};
inline const KindIds& kind_ids(int32_t kind) {
  static const KindIds ids[4] = {
      {"FIRS ORDE WAVE", "WAVE DIRE FORC", "WAVE FREQ FORC",
       {"SURG FORC TRAN", "SWAY FORC TRAN", "HEAV FORC TRAN", "ROLL FORC TRAN", "PITC FORC TRAN",
        "YAW FORC TRAN"}},
      {"FIRS ORDE MOTI", "WAVE DIRE MOTI", "WAVE FREQ MOTI",
       {"SURG MOTI TRAN", "SWAY MOTI TRAN", "HEAV MOTI TRAN", "ROLL MOTI TRAN", "PITC MOTI TRAN",
        "YAW MOTI TRAN"}},
      {"SECO ORDE WAVE", "WAVE DIRE DRIF", "WAVE FREQ DRIF",
       {"SURG WAVE DRIF", "SWAY WAVE DRIF", "HEAV WAVE DRIF", "ROLL WAVE DRIF", "PITC WAVE DRIF",
        "YAW WAVE DRIF"}},
      {"QUAD TRAN FUNC", "WAVE DIRE QTF", "WAVE FREQ QTF",
       {"SURG QUAD TRAN", "SWAY QUAD TRAN", "HEAV QUAD TRAN", "ROLL QUAD TRAN", "PITC QUAD TRAN",
        "YAW QUAD TRAN"}},
  };
  return ids[kind - 1];
}

// A group of kind 1, 2 or 3 with the given headings [deg], frequencies and tables (1-based
// degrees of freedom), the values from `response` (real and imaginary part; the real part alone
// for kind 3), ITYPIN 1.
inline std::string transfer_group(int32_t kind, const std::vector<double>& degs,
                                  const std::vector<double>& omegas, int isym,
                                  const std::vector<int>& dofs, const Response& response) {
  const KindIds& id = kind_ids(kind);
  std::string s = id.group + "\nTransfer functions\nof a test body\n" +
                  std::to_string(degs.size()) + " " + std::to_string(omegas.size()) + " " +
                  std::to_string(isym) + (kind == 3 ? "" : " 1") + "\n";
  s += id.dirs + "\n";
  for (std::size_t d = 0; d < degs.size(); ++d) s += std::to_string(d + 1) + " " + num(degs[d]) + "\n";
  s += id.freqs + "\n";
  for (std::size_t f = 0; f < omegas.size(); ++f)
    s += std::to_string(f + 1) + " " + num(omegas[f]) + "\n";
  for (int k : dofs) {
    s += id.tables[k - 1] + "\n";
    for (std::size_t f = 0; f < omegas.size(); ++f)
      for (std::size_t d = 0; d < degs.size(); ++d) {
        const std::complex<double> v = response(k, degs[d], omegas[f]);
        s += std::to_string(d + 1) + " " + std::to_string(f + 1) + " " + num(v.real());
        if (kind != 3) s += " " + num(v.imag());
        s += "\n";
      }
  }
  return s;
}

// RETRAN called on `cards` (the group identifier card first) in one scan, with places large
// enough for the tests' tables, preset so that what the reader leaves alone shows.
struct RetranRun {
  std::vector<float> block = std::vector<float>(400000, -7.0f);
  std::vector<int32_t> work = std::vector<int32_t>(200000, 0);
  std::vector<float> dir_work = std::vector<float>(2000, 0.0f);
  std::vector<float> columns = std::vector<float>(400, -7.0f);
  int32_t text[30] = {};
  int32_t ndirx = -1, ndr2x = -1, nfre = -1, nfre2 = -1, modqtf = -1, point = -1, size = -1;
  int32_t entries = -1, ndirx_copy = -1, ncol = -1, isym = -1;
  int32_t pointers[6] = {};
  int32_t flags[7] = {};
  int32_t ierr = 0;
  int32_t kind;
  std::string rest, print;

  RetranRun(const std::string& cards, int32_t kind_, int32_t pass, int32_t module = 2,
            int32_t print_level = 1, int32_t skip = 0)
      : kind(kind_) {
    CardFile f(cards);
    const bool second = pass == 2;
    RETRAN(second ? std::span<float>(block) : std::span<float>(), text, ndirx, ndr2x, nfre,
           nfre2, modqtf, pointers, point, size, flags, kind, second ? std::span<int32_t>(work)
                                                                    : std::span<int32_t>(),
           entries, second ? std::span<float>(dir_work) : std::span<float>(), ndirx_copy,
           second ? std::span<float>(columns) : std::span<float>(), ncol, pass, module, isym,
           skip, print_level, 1, 6, kPrintUnit, ierr);
    rest = CardFile::rest_of_file();
    print = f.print();
  }
  int32_t lead() const { return kind == kDiffractedWave ? 3 : 0; }
  float freq(int f) const { return block[lead() + f - 1]; }
  float dir(int d) const { return block[lead() + nfre + d - 1]; }
  double dir_deg(int d) const { return dir(d) * 180.0 / 3.14159265358979; }
  // Complex value of table k at direction d and frequency f (kinds 1, 2 and 6).
  std::complex<float> at(int k, int d, int f) const {
    const float* t = block.data() + (pointers[k - 1] - 1);
    const std::size_t p = static_cast<std::size_t>((f - 1) * ndirx + d);
    return {t[2 * p - 2], t[2 * p - 1]};
  }
  float real_at(int k, int d, int f) const {
    return block[static_cast<std::size_t>(pointers[k - 1] - 1 + (f - 1) * ndirx + d - 1)];
  }
};

// Both scans on the same cards: the second scan's results, and the first scan's, which must
// count the same block and leave the file at the same card.
struct Retran {
  RetranRun first, second;
  Retran(const std::string& cards, int32_t kind, int32_t module = 2, int32_t print_level = 1)
      : first(cards, kind, 1, module, print_level), second(cards, kind, 2, module, print_level) {}
  bool same_cards() const { return first.rest == second.rest; }
};

}  // namespace vork::testing
