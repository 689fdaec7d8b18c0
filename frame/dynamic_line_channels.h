// The stored channels of a dynamic mooring line (a catenary line run with line dynamics,
// forces/dynamic_mooring.h): codes of response kind 20 (the positioning system of its body)
// beside the 10 e .. 10 e + 8 of every positioning element e. One layout for the time-domain
// program that stores them and the output and export programs that name and draw them:
//
//   10000 + 10 e + 1             the anchor tension [F]
//   10000 + 10 e + 2             the grounded length [L]
//   100000 e + 10 n + k          node n (0 the anchor .. N the fairlead), k 1, 2, 3: its global
//                                X, Y and Z [L]
//   100000 e + 50000 + 10 s + c  segment s (from 1 at the anchor), c 1: the tension at its end
//                                towards the anchor, 2: at its end towards the fairlead [F]
//
// A line stores its nodes 0 .. N in that order, X, Y and Z of each, and its segments' two ends
// in segment order, so that each run of codes is one stretch of the kind's channels.
//
// A dynamic general line (forces/dynamic_general_lines.h) stores its nodes under response kind 6
// (the general line forces of the body it ends on), beside the 1 .. 6 of the body's sum and the
// 10 e .. 10 e + 6 of its line end e (its ends in the order of the body's attachment records):
//
//   100000 e + 10 n + k          node n of the line at the body's line end e (0 the node at the
//                                body .. N the line's other end), k 1, 2, 3: its global X, Y
//                                and Z [L]
//
// the same node layout as a catenary line's, so that dynamic_line_channel reads both; a line
// between two bodies is stored by each, from its own end.
#pragma once

#include <cstdint>

namespace vork {

inline constexpr int32_t kDynamicLineCodeBase = 10000;
inline constexpr int32_t kDynamicLineAnchorTension = 1;
inline constexpr int32_t kDynamicLineGroundedLength = 2;
// The block of element e's node and segment codes: from kDynamicLineNodeBlock e on.
inline constexpr int32_t kDynamicLineNodeBlock = 100000;
// The segment-end tensions' offset inside the block; the nodes stay below it.
inline constexpr int32_t kDynamicLineSegmentOffset = 50000;
inline constexpr int32_t kDynamicLineStoredNodes = kDynamicLineSegmentOffset / 10;  // n < 5000
// Element numbers whose block fits in int32 and in the listings' seven-digit code field.
inline constexpr int32_t kDynamicLineStoredElements = 99;
inline constexpr int32_t kDynamicLineLowerEnd = 1;  // the segment's end towards the anchor
inline constexpr int32_t kDynamicLineUpperEnd = 2;  // towards the fairlead

constexpr int32_t dynamic_line_node_code(int32_t e, int32_t n, int32_t k) {
  return kDynamicLineNodeBlock * e + 10 * n + k;
}
// Node n of the dynamic general line at line end e of its body, coordinate k (kind 6).
constexpr int32_t dynamic_general_line_node_code(int32_t e, int32_t n, int32_t k) {
  return dynamic_line_node_code(e, n, k);
}
constexpr int32_t dynamic_line_segment_code(int32_t e, int32_t s, int32_t end) {
  return kDynamicLineNodeBlock * e + kDynamicLineSegmentOffset + 10 * s + end;
}

// What a code of kind 20 names among a dynamic line's channels: kind kNone for any other code
// (the element codes below 10000 and the codes no line stores).
struct DynamicLineChannel {
  enum Kind : int32_t {
    kNone,
    kAnchorTension,
    kGroundedLength,
    kNodeCoordinate,     // index: the node, component 1 to 3: X, Y, Z
    kSegmentEndTension,  // index: the segment, component: the end
  };
  Kind kind = kNone;
  int32_t element = 0, index = 0, component = 0;
};

constexpr DynamicLineChannel dynamic_line_channel(int32_t code) {
  DynamicLineChannel c;
  if (code >= kDynamicLineNodeBlock) {
    const int32_t r = code % kDynamicLineNodeBlock, k = r % 10;
    c.element = code / kDynamicLineNodeBlock;
    if (r >= kDynamicLineSegmentOffset) {
      c.index = (r - kDynamicLineSegmentOffset) / 10;
      if (c.index >= 1 && (k == kDynamicLineLowerEnd || k == kDynamicLineUpperEnd))
        c.kind = DynamicLineChannel::kSegmentEndTension;
    } else if (k >= 1 && k <= 3) {
      c.index = r / 10;
      c.kind = DynamicLineChannel::kNodeCoordinate;
    }
    c.component = k;
  } else if (code > kDynamicLineCodeBase) {
    c.element = (code - kDynamicLineCodeBase) / 10;
    c.component = code % 10;
    if (c.component == kDynamicLineAnchorTension) c.kind = DynamicLineChannel::kAnchorTension;
    if (c.component == kDynamicLineGroundedLength) c.kind = DynamicLineChannel::kGroundedLength;
  }
  if (c.kind == DynamicLineChannel::kNone) c = DynamicLineChannel{};
  return c;
}

}  // namespace vork
