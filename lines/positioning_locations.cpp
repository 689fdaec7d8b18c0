/*
 * Prints a titled table on the given unit for each body that has positioning elements, skipping
 * bodies with none, and fills one row per element by following the start indices in the body's key
 * record to the element's integer and real records.
 */
#include "lines/positioning_locations.h"

#include "frame/system_records.h"
#include "lines/element_adjustment.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

void PRINT_POSITIONING_LOCATIONS(int32_t nbdy, int32_t nikbdy, const int32_t* ikbdy,
                                 int32_t int_list, int32_t real_offset, const int32_t* kelm,
                                 const float* relm, int32_t unit, int32_t& /*ierr*/) {
  for (int32_t ib = 1; ib <= nbdy; ++ib) {
    const BodyKeyRecord<const int32_t> body(ikbdy, nikbdy, ib);
    const int32_t nelem = body[kPositioningElements];
    if (nelem < 1) continue;
    fio::blank(unit, 2);
    fio::Rec r;
    r.A(" Positioning element locations of body no.").I(ib, 3);
    fio::put(unit, r);
    fio::put(unit, " " + std::string(45, '-'));
    fio::blank(unit);
    // The fairlead in body axes and the far end in global axes, under their record names.
    fio::put(unit, "  No. Type       XLOC       YLOC       ZLOC       XGLB       YGLB       ZGLB");
    for (int32_t k = 1; k <= nelem; ++k) {
      // Stored starts count from 1: a start of 41 means kelm + 40. The record words used below
      // also count from 1, hence the further - 1 when krec and rrec are indexed.
      const int32_t* krec = kelm + (body.word(int_list + k - 1) - 1);
      const float* rrec = relm + (body.word(int_list + real_offset + k - 1) - 1);
      r.clear().I(k, 5).I(krec[kElementType - 1], 5);
      for (int32_t w = kElementXloc; w < kElementXloc + 6; ++w) r.X(1).F(rrec[w - 1], 10, 2);
      fio::put(unit, r);
    }
  }
}

}  // namespace vork
