// The text buffer of the link to the external DP controller: it composes an outgoing message
// of comma-separated records, each ended by carriage return and line feed, and takes a reply
// apart into fields read back one by one. It knows nothing of the sentence layouts.
//
// Integers go out with I8 and reals with F20.5, each without its leading blanks; texts are cut
// to 24 characters. Every field, also the last of a record, is followed by a comma, which ending
// the record turns into the carriage return. The send buffer survives between messages and
// grows by half its size (plus one) at a time, so a run reallocates only while messages grow.
#pragma once

#include <cstdint>
#include <string_view>

namespace vork {

// Statuses of the reply operations.
enum ZedpBufferStatus : int32_t {
  kZedpFieldOk = 0,
  kZedpPastLastField = -1,  // read past the last field: nothing changes
  kZedpBadField = -2,       // a field that is no number, or an empty field in a reply
};

// Raises n to 10 when smaller; (re)allocates n characters when the buffer is missing or smaller
// (earlier content dropped); the write position goes back to 1.
void ZEDP_MSGBUF_RESET(int32_t& n);
void ZEDP_MSGBUF_ADD_INT(int32_t i);
void ZEDP_MSGBUF_ADD_REAL(float x);
void ZEDP_MSGBUF_ADD_TEXT(std::string_view t);
// Ends the record: the comma after its last field becomes CR, then LF. The record must hold a
// field; an empty record is left unended.
void ZEDP_MSGBUF_END_RECORD();
// The text up to and including the last carriage return (write position - 2).
void ZEDP_MSGBUF_LENGTH(int32_t& n);
// The first min(length, n) characters of the message into text(1..n), blank-filled.
void ZEDP_MSGBUF_GET_TEXT(char* text, int32_t n);
// The reply text(1..n): its usable part ends before the last "*" at a position of 2 or more.
// An empty field: status -2, the fields before it stay readable. Status is written only then.
void ZEDP_MSGBUF_LOAD_REPLY(const char* text, int32_t n, int32_t& status);
void ZEDP_MSGBUF_READ_TEXT(char* text, int32_t length, int32_t& status);
void ZEDP_MSGBUF_READ_INT(int32_t& i, int32_t& status);
void ZEDP_MSGBUF_READ_REAL(float& x, int32_t& status);
void ZEDP_MSGBUF_SKIP_FIELD(int32_t& status);
void ZEDP_MSGBUF_REWIND();
void ZEDP_MSGBUF_FIELD_COUNT(int32_t& n);

// The send buffer's capacity in characters (0 before the first reset).
int32_t zedp_send_capacity();

}  // namespace vork
