/*
 * Each echo routine builds its whole record in a local string and hands it to fio::put in one
 * piece, on the unit the caller gives. echo_head lays down the common left part, so the values
 * line up in one column whatever the description's length. The caller's error flag then decides
 * whether the error mark follows the value. Nothing is kept between calls.
 */
#include "frame/echo.h"

#include <cstring>
#include <string>

#include "dialogue/tirs.h"
#include "core/unit_labels.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

constexpr int kDescriptionWidth = 35;
constexpr std::string_view kErrorMark = " *** ERROR";

// Five blanks, the description field with its dot leader, " - ", the name field and " = ".
void echo_head(std::string& line, FCStr description, FCStr name) {
  line.assign(5, ' ');
  char field[kDescriptionWidth];
  // Dots stand at even positions and the text is laid over them, so the leader keeps its phase
  // from line to line: after a 4-character description it resumes with a dot, after a 5-character
  // one with a blank.
  for (int i = 0; i < kDescriptionWidth; ++i) field[i] = (i % 2 == 0) ? '.' : ' ';
  const int32_t last = LAST_NONBLANK(description, description.len());
  std::string_view shown;
  if (last == 0) {
    shown = "*** ERROR *** EMPTY TEXT";
  } else if (last > kDescriptionWidth) {
    shown = "*** ERROR *** TOO LONG TEXT  ";
  } else {
    shown = std::string_view(description.data(), static_cast<std::size_t>(last));
  }
  // The copy has no bound of its own: the branches above keep the text within the 35 columns, the
  // longer of the two error texts taking 29.
  for (std::size_t i = 0; i < shown.size(); ++i) field[i] = shown[i];
  line.append(field, kDescriptionWidth);
  line += " - ";
  char nm[6] = {' ', ' ', ' ', ' ', ' ', ' '};
  for (std::size_t i = 0; i < 6 && i < name.size(); ++i) nm[i] = name[i];
  line.append(nm, 6);
  line += " = ";
}

}  // namespace

void ECHO_TEXT_PARAM(FCStr description, FCStr name, FCStr value, int32_t error_flag,
                     int32_t unit) {
  std::string line;
  echo_head(line, description, name);
  line.append(value.data(), value.size());
  if (error_flag != 0) line += kErrorMark;
  fio::put(unit, line);
}

void ECHO_INT_PARAM(FCStr description, FCStr name, int32_t value, int32_t error_flag,
                    FCStr explanation, int32_t unit) {
  std::string line;
  echo_head(line, description, name);
  // Three columns hold the sign and two digits of -99; -100 needs four and so moves to the
  // 10-column field.
  fio::put_I(line, value, (value >= -99 && value <= 999) ? 3 : 10);
  if (error_flag != 0) {
    // The mark takes the place of the explanation, which is then not printed.
    line += kErrorMark;
  } else if (explanation.trimmed_len() > 0) {
    line += " - ";
    FText<22> tail(explanation);
    line.append(tail.buf, 22);
  }
  fio::put(unit, line);
}

void ECHO_REAL_PARAM(FCStr description, FCStr name, float value, int32_t error_flag,
                     FCStr unit_label, int32_t unit) {
  std::string line;
  echo_head(line, description, name);
  fio::put_G(line, value, 10, 4);
  line += "  ";
  if (error_flag != 0) {
    line += kErrorMark;
  } else {
    FText<12> label = CONVERT_UNIT_LABEL(unit_label);
    line += label.trimmed();
  }
  fio::put(unit, line);
}

void WRITE_BLANK_LINES(int32_t n, int32_t unit) {
  for (int32_t i = 0; i < n; ++i) fio::put(unit, " ");
}

void write_label_line(std::string_view heading, int32_t unit) {
  WRITE_TEXT_LINE(FCStr(convert_unit_labels_in_line(heading)), unit);
}

void WRITE_TEXT_LINE(FCStr text, int32_t unit) {
  const int32_t last = LAST_NONBLANK(text, text.len());
  // Print lines are short: built on the stack, a heading costs no allocation.
  char buf[5 + 256];
  // A text of exactly 256 characters still fits, filling all 261 bytes; from 257 on the string
  // below takes over. A blank text gives a record of five blanks.
  if (last <= 256) {
    std::memset(buf, ' ', 5);
    std::memcpy(buf + 5, text.data(), static_cast<std::size_t>(last));
    fio::put(unit, std::string_view(buf, static_cast<std::size_t>(5 + last)));
    return;
  }
  std::string line(5, ' ');
  line.append(text.data(), static_cast<std::size_t>(last));
  fio::put(unit, line);
}

}  // namespace vork
