// WRGANT: the motion transfer functions of the body held in memory as the RAO file that the
// sister program reads as the motions of a support vessel. The vessel part comes from the
// transfer-function writer in its third mode; the file is written whole from its start.
#include <string>

#include "dialogue/tirs.h"
#include "core/geometry.h"
#include "core/install.h"
#include "core/trace.h"
#include "frame/file_admin.h"
#include "frame/module_codes.h"
#include "frame/print_file.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/pelgir/group_writers.h"
#include "programs/pelgir/rao_file.h"

namespace vork::pelgir {

namespace {

constexpr float kDeepWaterDepth = 1000.0f;  // [L] scaling depth without a water depth

bool fail(const Session& s, int32_t label, int32_t& ierr) {
  ierr = -1;
  TRACE_ERROR_RETURN("WRGANT", label, s.lpu(), ierr);
  return false;
}

}  // namespace

void WRGANT(Session& s, int32_t& ierr) {
  const TestPrintScope trace("WRGANT", s.level("WRGANT"), s.lpu());
  ierr = 0;
  const int32_t lpu = s.lpu();
  const float grav = s.rconst()[kGrav - 1] > 0.0f ? s.rconst()[kGrav - 1] : kStandardGravity;
  const float depth0 = s.rconst()[kDepth - 1] > 0.0f ? s.rconst()[kDepth - 1] : kDeepWaterDepth;
  // Without motion transfer functions there is nothing to write: said before a file is opened,
  // so that an existing file of that name stays as it was.
  if (s.kstat(kMotionStatus) <= 0 || !s.exists(kRmotrf)) {
    const std::string line = "No RAOs of motions on selected body " + s.chbdy.cs().str();
    fio::put(s.term(), line);
    fio::put(lpu, line);
    return;
  }
  fio::put(s.term(), "Motions transfer function written to GANTOR RAO file");
  fio::put(s.term(), "Give name to GANTOR RAO file");
  FText<40> name{"gantor.rao"};
  FILADM(kPelgir, kFileOpen, kOfferDefaultName, kAsciiFile, s.run->sysid.cs(), s.run->iniid.cs(),
         name.s(), s.ifile(), s.iresu(), s.run->ibatch, s.term(), lpu, ierr);
  const int32_t unit = GET_INSTALL_PARAM(kInputFileParam);
  if (ierr < 0 || !fio::is_connected(unit)) return (void)fail(s, 100, ierr);
  // The file is written from its start: opened anew, whatever it held.
  fio::close(unit);
  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  if (fio::open(unit, std::string(name.trimmed()), spec) != fio::kOk) return (void)fail(s, 110, ierr);

  const FCStr descriptions[1] = {"Water depth used for scale RAO IDOF=4,5,6"};
  const float ranges[2] = {0.1f, 1.0e9f};
  float depth[1] = {depth0};
  int32_t ivals[1] = {0};
  char unused[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  const FStr tvals[1] = {FStr(unused, 8)};
  ierr = 0;
  ASK_PARAMETERS(s.ifile(), s.iresu(), s.pair, "", 1, "R", descriptions, ranges, depth, ivals,
                 tvals, ierr);
  if (ierr < 0) {
    fio::close(unit);
    return (void)fail(s, 200, ierr);
  }
  ierr = 0;
  fio::put(lpu, "Body " + s.chbdy.cs().str() + " will be written to GANTOR RAO file");
  fio::put(lpu, std::string(47, '-'));
  const float* rmotrf = s.reals(kRmotrf);
  const int32_t nfreq = s.kbody(kMotionFreqs);
  int32_t unscaled = 0;
  for (int32_t f = 0; f < nfreq; ++f) unscaled += rmotrf[f] <= 0.0f ? 1 : 0;
  if (unscaled > 0) {
    fio::Rec w;
    w.A(" *** WARNING ***").I(unscaled, 4)
        .A(" frequencies of wave number 0: their rotations are written as stored");
    fio::put(lpu, w);
    fio::put(s.term(), w);
  }
  const std::string rule = "'" + std::string(79, '=');
  fio::put(unit, rule);
  fio::put(unit, "SUPPORT VESSEL IDENTIFICATION");
  fio::put(unit, rule);
  fio::put(unit, "' Reference data used scaling RAO in roll, pitch and yaw:");
  fio::Rec ref;
  ref.A("' DEPTH= ").E(depth[0], 10, 4).A(" GRAV = ").E(grav, 10, 4);
  fio::put(unit, ref);
  WRITE_TRANSFER_FUNCTION_GROUP(3, s.ktext() + s.ikey()[vork::kNtxsys - 1] + kMotionText / 4, rmotrf,
                                s.kbody(kMotionDirs), nfreq, &s.kbody(kMotionPointers),
                                s.kbody(kMotionSymmetry), grav, depth[0], unit, lpu);
  fio::put(unit, "END");
  fio::close(unit);
}

}  // namespace vork::pelgir
