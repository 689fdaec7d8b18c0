// Message catalogues of the store, the assembly, the node renumbering and the sparse solver:
// each message is a row of text and fields, and one formatter prints every row.
//
// A row's text holds its lines separated by '\n'; an empty line is an empty record. Inside a
// line, "{k:w}" stands for value k (from 1) right-aligned in w columns (the I edit descriptor)
// and "{A}" for the name the caller passes. A line that begins with kColumnOne starts in
// column 1; every other line is indented by the catalogue's indent.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace vork::qob {

constexpr char kColumnOne = '\t';

struct MessageRow {
  int32_t code;
  std::string_view text;
};

// The text of `code` in a catalogue; empty when the catalogue has no row for it.
std::string_view message_text(std::span<const MessageRow> rows, int32_t code);

// Writes the lines of `text` on unit lpu (nothing for lpu <= 0).
void put_message_lines(int32_t lpu, std::string_view text, int indent,
                       std::initializer_list<int64_t> values, std::string_view name = {});

}  // namespace vork::qob
