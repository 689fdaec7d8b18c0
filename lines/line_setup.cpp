// The set-up of the positioning elements and of the general-line model once a system has been
// read. The positioning elements are initialised by element_initialisation.h.
#include <algorithm>
#include <string>
#include <vector>

#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "lines/element_initialisation.h"
#include "lines/line_characteristics.h"
#include "platform/fio/fio.h"
#include "sysfil/positioning_system.h"
#include "sysfil/upward_calls.h"

namespace vork {

namespace {

constexpr int32_t kElementMethodWord = 6;  // IMETH, the initialisation method

// Whether initialising the element reads its body's position: every element placed from its
// pretension or distance, and every line whose characteristics are computed.
bool needs_body_position(const int32_t* ke) {
  const int32_t method = ke[kElementMethodWord - 1];
  switch (ke[0]) {
    case kForceElongation:
      return method == kTensionLocalDirection || method == kTensionGlobalDirection;
    case kSpecifiedCharacteristics:
      return method == kTensionLocalDirection || method == kDistanceLocalDirection;
    case kCatenaryLine:
    case kCatenaryLineDynamics:
    case kFiniteElementLine:
      return true;
    default:
      return false;
  }
}

void missing(const char* what, int32_t lpu, int32_t& status) {
  fio::write_record(lpu, "");
  fio::write_record(lpu, std::string(" *** ERROR, NOT YET AVAILABLE : ") + what);
  status = -1;
}

}  // namespace

// The positioning elements of the system (element_initialisation.h), as the reader calls it once
// a system is read. The work of the catenary lines is sized here, once per system, from the
// lines themselves. Elements placed from their body's position need the positions: a call
// without them refuses such a system with one line.
void INIELM(int32_t nbdy, int32_t nikbdy, int32_t /*posi_work_size*/, float* posi_work,
            int32_t* ikbdy, const float* posini, int32_t* kelm, float* relm, int32_t* ikey,
            const float* constants, const GeneralLineSubArrays& /*gl*/, int32_t iterm,
            int32_t ibatch, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const KeyData<const int32_t> key(ikey);
  const int32_t ipos = key.section_a_start(), ioff = key[kMaxelm];
  CatenaryWork work;
  for (int32_t ib = 1; ib <= nbdy; ++ib) {
    const BodyKeyRecord<const int32_t> rec(ikbdy, nikbdy, ib);
    for (int32_t k = 1; k <= rec[kPositioningElements]; ++k) {
      const int32_t* ke = kelm + (rec.word(ipos + k - 1) - 1);
      if (posini == nullptr && needs_body_position(ke))
        return missing("INITIALIZATION OF POSITIONING ELEMENTS", lpu, ierr);
      if (ke[0] == kCatenaryLine || ke[0] == kCatenaryLineDynamics) {
        const CatenaryWork w = catenary_work_sizes(ke, key[kMaxBuoyPoints]);
        work.ints = std::max(work.ints, w.ints);
        work.reals = std::max(work.reals, w.reals);
      }
    }
  }
  std::vector<int32_t> iwork(static_cast<size_t>(work.ints) + 1);
  std::vector<float> rwork(static_cast<size_t>(work.reals) + 1);
  INIELM(nbdy, nikbdy, ipos, ioff, posi_work, ikbdy, posini, kelm, relm, ikey, constants,
         iwork.data(), rwork.data(), iterm, ibatch, lpu, ierr);
}

namespace {

// The body that general-line end `ref` (an entry of the reference namespace 8) is attached to:
// its index in the body namespace, 0 for an end on a free or fixed node or a name that resolves
// to nothing.
int32_t attached_body(int32_t ref, const GeneralLineSubArrays& gl) {
  constexpr int32_t kBodyNames = 1, kNodeNames = 4, kReferences = 8, kBodyNode = 1;
  char name[8];
  int32_t status = 0;
  NS_GET_ID(ref, FStr(name, 8), kReferences, status);
  const int32_t node = status == 0 ? NS_FIND_ID(FCStr(name, 8), kNodeNames) : 0;
  if (node <= 0 || gl.integers[kKglnod - 1][2 * node - 2] != kBodyNode) return 0;
  NS_GET_ID(gl.integers[kKglnbd - 1][node - 1], FStr(name, 8), kReferences, status);
  return status == 0 ? std::max(NS_FIND_ID(FCStr(name, 8), kBodyNames), 0) : 0;
}

// Every reference of the general-line data (namespace 8) must name a line type, line node,
// cross section, nodal component or body that is defined; each one that does not is reported.
// False when one was reported.
bool references_resolve(const GeneralLineSubArrays& gl, int32_t lines, int32_t nodes,
                        int32_t parts, int32_t lpu) {
  constexpr int32_t kBodyNames = 1, kNodeNames = 4, kTypeNames = 5, kSectionNames = 6,
                    kComponentNames = 7, kReferences = 8, kSegmentPart = 1;
  bool ok = true;
  auto check = [&](int32_t ref, int32_t ns, const char* what) {
    char name[8];
    int32_t status = 0;
    NS_GET_ID(ref, FStr(name, 8), kReferences, status);
    if (status == 0 && ns == kBodyNames && FCStr(name, 8).trimmed() == "DUMMY") return;
    if (status == 0 && NS_FIND_ID(FCStr(name, 8), ns) > 0) return;
    fio::write_record(lpu, std::string(" Reference to unspecified ") + what + " id: " +
                               std::string(name, 8) + " detected");
    ok = false;
  };
  const int32_t* types = gl.integers[kKgltyp - 1];
  const int32_t* ends = gl.integers[kKglend - 1];
  for (int32_t l = 1; l <= lines; ++l) {
    check(types[l - 1], kTypeNames, "line type");
    check(ends[2 * l - 2], kNodeNames, "line node");
    check(ends[2 * l - 1], kNodeNames, "line node");
  }
  for (int32_t n = 1; n <= nodes; ++n) check(gl.integers[kKglnbd - 1][n - 1], kBodyNames, "body");
  for (int32_t p = 1; p <= parts; ++p) {
    const bool segment = gl.integers[kKglprt - 1][2 * p - 2] == kSegmentPart;
    check(gl.integers[kKglpid - 1][p - 1], segment ? kSectionNames : kComponentNames,
          segment ? "cross sect" : "nodal comp");
  }
  return ok;
}

}  // namespace

void ESGLIN(int32_t* /*ikey*/, int32_t* ikbdy, int32_t* /*irbdy*/, const GeneralLineSubArrays& gl,
            int32_t* /*glint*/, int32_t nbdy, int32_t nikbdy, int32_t /*nirbdy*/, int32_t n195,
            int32_t n196, int32_t n198, int32_t n194, int32_t /*n197*/,
            int32_t /*n201*/, int32_t /*nglint*/, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  // The general-line ends on each body (word 144) and the running start of each body's block
  // of them (word 145), as the element force index reads them.
  for (int32_t ib = 1; ib <= nbdy; ++ib) BodyKeyRecord<int32_t>(ikbdy, nikbdy, ib)[kGeneralLineEnds] = 0;
  if (n194 > 0) {
    const int32_t* ends = gl.integers[kKglend - 1];
    for (int32_t e = 1; e <= 2 * n195; ++e) {
      const int32_t ib = attached_body(ends[e - 1], gl);
      if (ib >= 1 && ib <= nbdy) ++BodyKeyRecord<int32_t>(ikbdy, nikbdy, ib)[kGeneralLineEnds];
    }
  }
  int32_t start = 1;
  for (int32_t ib = 1; ib <= nbdy; ++ib) {
    const BodyKeyRecord<int32_t> body(ikbdy, nikbdy, ib);
    body[kGeneralLineBlock] = start;
    start += body[kGeneralLineEnds];
  }
  if (n194 > 0 && !references_resolve(gl, n195, n196, n198, lpu)) {
    ierr = -1;
    return;
  }
  if (n194 > 0) missing("SET-UP OF THE GENERAL LINE MODEL", lpu, ierr);
}

void GLSINI(int32_t* ikey, int32_t* /*ikbdy*/, float* /*posini*/, int32_t* /*a77*/,
            float* /*a78*/, float* /*a76*/, const GeneralLineSubArrays& /*gl*/,
            int32_t* /*glint*/, int32_t* /*a96*/, float* /*a97*/, double* /*a98*/,
            int32_t* /*efidx*/, float* /*efrec*/, int32_t /*nbdy*/, int32_t /*nikbdy*/,
            int32_t /*nglint*/, int32_t /*n209*/, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (KeyData<const int32_t>(ikey)[kGeneralLineCount] > 0)
    missing("INITIALIZATION OF THE GENERAL LINE SOLVER", lpu, ierr);
}

}  // namespace vork
