/*
 * Creates, finds, grows and deletes the numbered arrays of the work space that holds the body in
 * memory, and fills that work space with its starting values. open_body_store has to run first: it
 * opens the store and defines the key array, whose sizes the text methods then use to find their
 * place. Arrays are reached by number through start indices counted from 1. A failing step is
 * traced and reported as false with a negative ierr.
 */
#include "programs/pelgir/body_data.h"

#include <algorithm>

#include "frame/allocation.h"
#include "core/geometry.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/defaults.h"
#include "platform/fio/put.h"
#include "qob/database.h"
#include "qob/database.h"
#include "qob/store_layout.h"

namespace vork::pelgir {

int32_t Session::level(FCStr name) {
  int32_t status = 0;
  return IPRINT(run->nrpri, run->name_views(), run->levels, name, run->lpu, status);
}

// Turns the array's word pointer into an element index, both counted from 1: pointer 101 with 2
// words per element gives 51. 0 means the array is not defined.
int32_t Session::start(int32_t n) const {
  const qob::ConstStore s(iwa);
  if (n < qob::kFirstUserArray || n > s.nla() || s.ptr(n) <= 0 || s.nwpe(n) <= 0) return 0;
  return (s.ptr(n) - 1) / s.nwpe(n) + 1;
}

int32_t Session::size(int32_t n) const {
  const qob::ConstStore s(iwa);
  if (n < qob::kFirstUserArray || n > s.nla()) return 0;
  return s.elements(n);
}

// An array that is already large enough keeps its contents and is not zeroed. A smaller one is
// deleted and made anew, so its values are lost and pointers to it must be fetched again.
bool Session::define(int32_t n, int32_t nel, FCStr routine, int32_t label, int32_t& ierr) {
  if (exists(n) && size(n) >= nel) return true;
  if (exists(n) && !remove(n, routine, label, ierr)) return false;
  int32_t first = 0;
  ierr = 0;
  DEFAL1(iwa, n, std::max(nel, 1), 1, first, label, ierr);
  if (ierr < 0) {
    ierr = -1;
    TRACE_ERROR_RETURN(routine, label, lpu(), ierr);
    return false;
  }
  std::fill(iwa + (first - 1), iwa + (first - 1) + std::max(nel, 1), 0);
  return true;
}

bool Session::remove(int32_t n, FCStr routine, int32_t label, int32_t& ierr) {
  ierr = 0;
  DMS_DELETE_ARRAY(iwa, n, label, ierr);
  if (ierr >= 0) return true;
  ierr = -1;
  TRACE_ERROR_RETURN(routine, label, lpu(), ierr);
  return false;
}

void Session::store_text(int32_t slot, const std::string& line1, const std::string& line2) {
  int32_t* base = ktext() + ikey()[vork::kNtxsys - 1] + slot / 4;
  FText<60> a{FCStr(line1)}, b{FCStr(line2)};
  PACK_TEXT_WORDS(a.cs(), base, 60);
  PACK_TEXT_WORDS(b.cs(), base + 15, 60);
}

std::string Session::text_line(int32_t slot, int32_t line) const {
  const int32_t* base = ktext() + ikey()[vork::kNtxsys - 1] + slot / 4 + (line - 1) * 15;
  FText<60> t;
  UNPACK_TEXT_WORDS(t.s(), base, 15);
  return t.cs().str();
}

void Session::both(const std::string& line) const {
  fio::put(lpu(), line);
  if (!BatchModeFlag()) fio::put(term(), line);
}

void Session::both_blank(int32_t n) const {
  fio::blank(lpu(), n);
  if (!BatchModeFlag()) fio::blank(term(), n);
}

// The label is set before each step, so after a false return it tells the caller which step
// failed.
bool open_body_store(Session& s, int32_t nwiwa, const int32_t* run_date, int32_t& label,
                     int32_t& ierr) {
  constexpr int32_t kArrayNumbers = 400;
  ierr = 0;
  label = 150;
  DMSOPN(s.iwa, nwiwa, kArrayNumbers, 1, s.lpu(), ierr);
  if (ierr < 0) return false;
  label = 200;
  if (!s.define(kIkey, kIkeyLength, "PELGIR", label, ierr)) return false;
  int32_t* ikey = s.ikey();
  const struct {
    int32_t word, value;
  } presets[] = {{vork::kNtxsys, 1250}, {vork::kNtxbdy, 1250}, {vork::kNtxarr, kKtextWords},
                 {vork::kNfnam, 14},    {vork::kNfixbd, vork::kFixedBodyWords},
                 {vork::kNikbdy, 320},  {vork::kNirbdy, vork::kBodyStatusWords},
                 {vork::kMaxelm, 10},   {vork::kMaxspf, 10},  {vork::kMaxxfo, 10},
                 {vork::kMaxthr, 30},   {vork::kMaxcpl, 10},  {vork::kNikcpl, 40},
                 {vork::kMaxjnt, 0},    {vork::kNikfde, 16},  {vork::kNikcpt, 17},
                 {vork::kLiftingSurfaceWords, 10}, {vork::kLiftingSurfaceNameLength, 32}};
  for (const auto& p : presets) ikey[p.word - 1] = p.value;
  // The run's date where a run that reads a system keeps its own: a body read back takes it.
  for (int32_t k = 0; k < vork::kRunDateWords; ++k) ikey[vork::kKeplanDate - 1 + k] = run_date[k];
  label = 210;
  if (!s.define(kRconst, kRconstLength, "PELGIR", label, ierr)) return false;
  // The array comes zeroed from define, so the water depth stays 0, which the writers take as
  // unknown.
  s.rconst()[kGrav - 1] = kStandardGravity;
  s.rconst()[kRhow - 1] = 1.025f;
  label = 215;
  if (!s.define(kKtext, kKtextWords, "PELGIR", label, ierr)) return false;
  // Four ASCII blanks in one word; the zeros left by define would unpack as NUL characters.
  const int32_t blanks = 0x20202020;
  for (int32_t k = 0; k < kKtextWords; ++k) s.ktext()[k] = blanks;
  label = 220;
  return s.define(kKfilnm, kKfilnmWords, "PELGIR", label, ierr);
}

}  // namespace vork::pelgir
