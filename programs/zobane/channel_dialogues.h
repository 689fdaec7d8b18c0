// The channel-selection dialogues per response kind: each shows the channels stored for one
// body and one kind, asks which of them is to be analysed, writes the identification of the
// chosen response to the print file and returns the chosen series with its texts and units.
// No menu item calls them (the analysis identifies its channel through its own dialogue); their
// texts differ from the channel catalogue where the dialogues always had their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fio/text.h"
#include "programs/zobane/series/series_fetch.h"

namespace vork {

struct ChannelDialogueArgs {
  int32_t ibdy = 1, iresp = 1;
  // For each (kind, body) the pair (count of stored channels, first series):
  // directory[2 ((ibdy - 1) first_dim + iresp - 1)] and the word after it.
  const int32_t* directory = nullptr;
  int32_t first_dim = 33;
  const int32_t* codes = nullptr;       // channel code of series s at codes[s - 1]
  std::string kind_text;                // the response kind's text
  int32_t display = 1;                  // > 0 shows the listing
  int32_t* ifile = nullptr;
  int32_t* iresu = nullptr;
  int32_t* pair = nullptr;
  TestPrintSelection tp;
  int32_t term = 6, lpu = 4;
  int32_t dp_type = 0;                  // kind 23: the body's DP controller type
  const float* headings = nullptr;      // kinds 12, 17, 18: heading of each index [rad]
  std::vector<std::string> couplings;   // kind 21: identifier of the body's coupling 1, 2, ...
};

struct ChannelChoice {
  int32_t series = 0;   // first + answer - 1
  int32_t idof = 0;     // the component
  int32_t imotyp = 0;   // the qualifier number, 0 where the kind has none
  std::string title, label, unit, spectral_unit;
};

// Status 0 after a valid answer, -1 when the question (or a listing pause) failed.
void GCH1(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr);   // wind velocity
void GCH2(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr);   // wave elevation
void GCH3(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr);   // wave particle motion
void GCH4(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr);   // at element strips
void GCH7(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr);   // body forces
void GCH20(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr);  // positioning force
void GCH21(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr);  // coupling force
void GCH23(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr);  // DP estimators, 24
void GCH25(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr);  // external force
void GCH26(const ChannelDialogueArgs& a, ChannelChoice& c, int32_t& ierr);  // thruster force

}  // namespace vork
