// The diffracted-wave export of a body: the body exports its diffracted wave field on a
// rectangular patch of wave points, as the master that defines the patch (workers, points in x
// and y, spacing [L], yaw [rad]) or as one of its workers (number and points), or both.
// Records: DiffExportIntWord (array 155) and DiffExportRealWord (array 156), one per body.
// The data have a fixed size, so the first scan counts nothing; it reads the cards through and
// applies the rules of the group's order, as the second does.
#include <cmath>
#include <string>

#include "dialogue/card_reader.h"
#include "core/geometry.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "platform/fio/fio.h"
#include "sysfil/group_readers.h"
#include "sysfil/reader_support.h"
#include "sysfil/special_body_readers.h"
#include "sysfil/sub_group_tables.h"

namespace vork {

namespace {

using namespace sysfil;

constexpr int32_t kNameColumns = 120;
constexpr int32_t kMaxWorkerNumber = 11;

enum ExportSubGroup : int32_t { kMaster = 1, kWorker };

void indented(int32_t lpu, std::string_view t) {
  fio::write_record(lpu, "     " + std::string(t));
}

void sub_group_box(int32_t lpu, std::string_view title) {
  WRITE_BLANK_LINES(1, lpu);
  const std::string rule(37, '=');
  indented(lpu, rule);
  indented(lpu, title);
  indented(lpu, rule);
  WRITE_BLANK_LINES(2, lpu);
}

// A failing item keeps the error mark on for the items echoed after it.
struct ItemEcho {
  bool echo;
  int32_t lpu;
  int32_t& status;
  bool marked = false;
  void check(bool bad, std::string_view text, std::string_view name, int32_t value) {
    if (bad) --status;
    marked = marked || bad;
    if (echo || bad) ECHO_INT_PARAM(text, name, value, marked ? 1 : 0, "", lpu);
  }
  void check(bool bad, std::string_view text, std::string_view name, float value,
             std::string_view unit) {
    if (bad) --status;
    marked = marked || bad;
    if (echo || bad) ECHO_REAL_PARAM(text, name, value, marked ? 1 : 0, unit, lpu);
  }
};

}  // namespace

// "DIFF WAVE MAST": the patch's workers and points, its spacing and its yaw.
void REDWM(int32_t pass, int32_t* ints, float* reals, int32_t print_level, int32_t lpu,
           int32_t& status) {
  const bool echo = pass == 2 && print_level >= 2;
  if (echo) sub_group_box(lpu, "== DIFFRACTED WAVE MASTER          ==");
  int32_t n[3] = {};
  float r[5] = {};
  FREAD_NEXT_CARD();
  FREAD_INT3(n[0], n[1], n[2]);
  if (FREAD_STATUS() != 0) {
    --status;
    return;
  }
  FREAD_NEXT_CARD();
  FREAD_REAL5(r[0], r[1], r[2], r[3], r[4]);
  if (FREAD_STATUS() != 0) {
    --status;
    return;
  }
  if (pass == 1) return;
  ItemEcho e{echo, lpu, status};
  e.check(n[0] < 1, "NO. OF WORKERS WAVE ELEVATION PATH", "NWRK", n[0]);
  e.check(n[1] < 1, "NUMBER OF POINTS IN X-DIRECTION", "NPX", n[1]);
  e.check(n[2] < 1, "NUMBER OF POINTS IN Y-DIRECTION", "NPY", n[2]);
  e.check(!(r[0] > 0.0f), "LENGTH BTW. WAVE POINTS: X-DIR", "DWDX", r[0], "(L)");
  e.check(!(r[1] > 0.0f), "LENGTH BTW WAVE POINTS: Y-DIR", "DWDY", r[1], "(L)");
  e.check(!(std::abs(r[4]) <= 360.0f), "YAW ANGLE OF WAVE PATCH", "DWPSI", r[4], "(DEG)");
  const DiffExportRecord<int32_t> rec(ints, 1);
  rec[kDwMaster] = 1;
  rec[kDwWorkers] = n[0];
  rec[kDwPointsX] = n[1];
  rec[kDwPointsY] = n[2];
  for (int k = 0; k < 4; ++k) reals[kDwSpacingX - 1 + k] = r[k];
  reals[kDwYaw - 1] = r[4] * kRadiansPerDegree;
}

// "DIFF WAVE WORK": the worker's number and its points.
void REDWW(int32_t pass, int32_t* ints, int32_t print_level, int32_t lpu, int32_t& status) {
  const bool echo = pass == 2 && print_level >= 2;
  if (echo) sub_group_box(lpu, "== DIFFRACTED WAVE WORKER          ==");
  int32_t idww = 0, points = 0;
  FREAD_NEXT_CARD();
  FREAD_INT2(idww, points);
  if (FREAD_STATUS() != 0) {
    --status;
    return;
  }
  if (pass == 1) return;
  ItemEcho e{echo, lpu, status};
  e.check(idww < 1 || idww > kMaxWorkerNumber, "WORKER NUMBER", "IDWW", idww);
  e.check(points < 1, "NUMBER OF POINTS FOR WORKER", "NDWWP", points);
  const DiffExportRecord<int32_t> rec(ints, 1);
  rec[kDwWorker] = 1;
  rec[kDwWorkerNumber] = idww;
  rec[kDwWorkerPoints] = points;
}

void REDWE(int32_t* ints, float* reals, int32_t* name_words, int32_t pass, int32_t print_level,
           int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr) {
  const bool echo = pass == 2 && print_level >= 2;
  bool master = false, worker = false;
  auto refuse = [&](std::string_view text) {
    --ierr;
    TRACE_ERROR_RETURN("REDWE", 1000, lpu, ierr);
    fio::write_record(lpu, "");
    fio::write_record(lpu, "");
    fio::write_record(lpu, " *** ERROR *** " + std::string(text));
  };
  if (echo) {
    WRITE_BLANK_LINES(1, lpu);
    write_banner(lpu, 0, "== DIFFRACTED WAVE EXPORT ==", 1);
    WRITE_BLANK_LINES(2, lpu);
  }
  char name[kNameColumns];
  int32_t s = 0;
  READTX(FStr(name, kNameColumns), kNameColumns, lpu, s);
  if (s == -999) {
    ierr = -999;
    TRACE_ERROR_RETURN("REDWE", 1000, lpu, ierr);
    return;
  }
  if (s == -1) {
    --ierr;
  } else {
    PACK_TEXT_WORDS(FCStr(name, kNameColumns), name_words, kNameColumns);
    if (echo) {
      indented(lpu, "DIFFRACTED WAVE PATCH NAME:");
      WRITE_TEXT_LINE(FCStr(name, kNameColumns), lpu);
    }
  }
  FREAD_NEXT_CARD();
  for (;;) {
    char ident[12];
    int32_t code = 0;
    const SubGroupLookup found = next_sub_group(kExportSubGroupTable, ident, code, pass,
                                                print_level, ibatch, term_out, lpu, ierr);
    if (found == SubGroupLookup::kEndOfFile) {
      ierr = -999;
      TRACE_ERROR_RETURN("REDWE", 90, lpu, ierr);
      return;
    }
    if (found == SubGroupLookup::kNotInTable) {
      if (!master && !worker) refuse("Mandatory options for DIFFRACTED WAVE EXPORT missing");
      return;
    }
    int32_t status = 0;
    if (code == kMaster) {
      if (master) return refuse("Attempt to read DIFFRACTED WAVE MASTER twice");
      master = true;
      REDWM(pass, ints, reals, print_level, lpu, status);
    } else {
      if (worker) return refuse("Attempt to read DIFFRACTED WAVE WORKER twice");
      worker = true;
      REDWW(pass, ints, print_level, lpu, status);
    }
    if (status < 0) --ierr;
    FREAD_NEXT_CARD();
  }
}

}  // namespace vork
