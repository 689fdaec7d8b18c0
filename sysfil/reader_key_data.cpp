// The key data with which every reading of a system description file starts, and its
// completion from the counts of a first scan: shared by the reading driver and by the
// input-processing program's read-back of one body.
#include <algorithm>
#include <limits>

#include "core/install.h"
#include "frame/system_records.h"
#include "sysfil/body_readers.h"
#include "sysfil/system_reader.h"

namespace vork {

namespace {

constexpr int32_t kBodyStatusLength = 70;

int32_t clamp32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

void preset_reader_key_data(int32_t* ikey, const int32_t* run_date) {
  const int32_t cpw = GET_INSTALL_PARAM(kCharsPerWordParam);
  const KeyData<int32_t> k(ikey);
  std::fill_n(k.data(), kKeyWords, 0);
  k[kNtxsys] = k[kNtxbdy] = 5000 / cpw;
  k[kNfnam] = 14;
  k[kNfixbd] = kFixedBodyWords;
  k[kNirbdy] = kBodyStatusLength;
  k[kNchfil] = 120;
  k[kNikcur] = 120 / cpw + 7;
  k[kNikcpl] = 40;
  k[kNikhcp] = 88;
  k[kNikfde] = 16;
  k[kNikcpt] = 27;
  k[kNglptr] = 15;
  k[kNglint] = 19;
  k[kLiftingSurfaceWords] = 10;
  k[kLiftingSurfaceNameLength] = 32;
  std::copy_n(run_date, kRunDateWords, k.at(kKeplanDate));
}

void complete_reader_key_data(int32_t* ikey, const BodyReadCounters& body, int32_t bodies,
                              int32_t couplings, int32_t restoring_wires) {
  const KeyData<int32_t> k(ikey);
  const int64_t nb = bodies, nc = couplings;
  const int64_t spec = body.spec_forces, ext = body.ext_forces;
  k.bodies() = bodies;
  k[kNcpl] = couplings;
  k[kMaxcpl] = 2 * couplings;  // a body's coupling list holds both ends of every coupling
  k[kBranchCapacity] = couplings / 2;
  k[kNjnt] = 0;
  k[kNnspf] = body.spec_forces;
  k[kExtForceGroupCount] = body.ext_forces;
  k[kPositioningLinesC] = body.positioning_lines_c;
  k[kPositioningLinesD] = body.positioning_lines_d;
  k[kWaypointCount] = body.array161_units;
  k[kRestoringWireCount] = restoring_wires;
  k[kThrusterTypeCount] = body.array159_words;
  k[kNikspf] = clamp32((int64_t{k[kMaxcmp]} + 5) * spec);
  k[kRealWorkSize] =
      clamp32(k[kRealWorkSize] + 2 * int64_t{k[kMaxBuoyCount]} * k[kMaxBuoyPoints]);
  k[kNikbdy] = k.sectioned_record_length();
  const int64_t lines = 3 * nc + 2 * (spec + ext) + k[kPositioningLinesC] +
                        k[kPositioningLinesD] + 2 * int64_t{k[kDistGroupCount]} +
                        k[kGeneralLineCount];
  k[kNtxarr] = clamp32(120 * lines / GET_INSTALL_PARAM(kCharsPerWordParam) + int64_t{k[kNtxsys]} * (nb + 1));
}

}  // namespace vork
