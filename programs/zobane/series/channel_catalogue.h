// The channel catalogue: the response text, the 60-character explanation and the 12-character
// unit (in the run's units) of every stored channel, given by its response kind IRESP (1 to 33)
// and channel code ICODE. The one definition of these texts for the output and export programs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/simulation_records.h"
#include "platform/fio/text.h"

namespace vork {

inline constexpr int32_t kResponseKinds = response_kinds::kTotalPositionKind;  // 33

// The 32-character name of response kind 1..33 as the listing shows it ("" outside).
std::string_view response_kind_name(int32_t iresp);

// The five-character motion mode of a stored channel in the listings: "HF   " for kind 31; for
// the other motion kinds (29 on) "Total", "LF   " or "HF   " by the tens digit of the channel's
// first code, blanks for any other digit or kind.
std::string motion_mode_text(int32_t iresp, int32_t first_code);

// What the catalogue reads of the results besides the kind and code.
struct ChannelContext {
  const int32_t* ikey = nullptr;        // key data (array 11)
  int32_t body_record_words = 0;        // IKEY(27)
  const int32_t* bodies = nullptr;      // body records (array 20)
  int32_t coupling_record_words = 0;    // IKEY(59)
  const int32_t* couplings = nullptr;   // coupling records (array 53)
  int32_t directions = 0;               // ND, IKEY(97)
  const float* direction_table = nullptr;  // array 686, radians
  const int32_t* dp = nullptr;          // DP data (array 43)
  bool xy_motion = false;
};

// Fills the three texts (blanked first) for body ibdy. IERR 0; -1 for a kind outside 1..33 and
// for kind 22; -3 for a code the kind rejects (also a coupling or wave-direction entry that the
// body does not have), each traced as "CHANID" (label 10, or 100 x IRESP for kinds 22, 23 and
// 25 to 33); the texts keep what was placed before the rejection.
void CHANID(int32_t iresp, int32_t icode, FStr response, FStr explanation, FStr unit,
            const ChannelContext& ctx, int32_t ibdy, int32_t lpu, int32_t& ierr);

}  // namespace vork
