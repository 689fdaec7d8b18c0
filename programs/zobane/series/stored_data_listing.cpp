/*
 * Prints a table of the stored channel groups, then answers questions about single groups until
 * the user enters body 0 or gives no answer. LISTOR sets up the test-print scope and runs one
 * temporary Listing, which holds pointers and references to the caller's tables, dialogue state
 * and status. The storage table drives everything: it gives the number of channels of a body and
 * kind and where their codes start in the code table. Helpers that can fail return false up to
 * run(), which turns this into status -1 and a trace.
 */
#include "programs/zobane/series/stored_data_listing.h"

#include <string>

#include "dialogue/tirs.h"
#include "core/trace.h"
#include "frame/namespaces.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

constexpr int32_t kBodyNamespace = 1;

class Listing {
 public:
  Listing(int32_t slots, int32_t nb, const int32_t* storage, const int32_t* codes,
          const ChannelContext& ctx, int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t term,
          int32_t lpu, int32_t& ierr)
      : slots_(slots), nb_(nb), storage_(storage), codes_(codes), ctx_(ctx), ifile_(ifile),
        iresu_(iresu), pair_(pair), term_(term), lpu_(lpu), ierr_(ierr) {}

  void run() {
    ierr_ = 0;
    if (!summary()) return fail();
    for (;;) {
      write_lines(0, 0, "Further information is obtained by specifying");
      int32_t b = 0, i = 0;
      if (!ask(b, i)) return fail();
      if (b == 0) return;
      // A body and kind without channels is no error: the summary is shown again to choose from,
      // and the question repeated.
      const int32_t n = count(b, i);
      if (n <= 0) {
        if (!summary()) return fail();
        continue;
      }
      if (!detail(b, i, n)) return fail();
    }
  }

 private:
  // Each body has 2 * slots_ words, a pair (count, first code) per kind. With 40 slots, body 2 and
  // kind 3 have their count at index 80 + 4 = 84 and their first code position at 85. The product
  // is formed in 64 bits so that a large table cannot overflow it.
  int32_t count(int32_t b, int32_t i) const { return storage_[int64_t{b - 1} * 2 * slots_ + 2 * (i - 1)]; }
  int32_t first(int32_t b, int32_t i) const {
    return storage_[int64_t{b - 1} * 2 * slots_ + 2 * (i - 1) + 1];
  }

  // Replaces whatever status the failed step left; label_ tells the trace which step that was.
  void fail() {
    ierr_ = -1;
    TRACE_ERROR_RETURN("LISTOR", label_, lpu_, ierr_);
  }

  void write_lines(int32_t before, int32_t after, const std::string& text) {
    std::string t = text;
    // Pads or cuts to the fixed 84 characters of a line.
    t.resize(84, ' ');
    const FCStr line(t);
    WRITE_TEXT_LINES(before, after, 1, &line);
  }

  bool pause(int32_t label) {
    label_ = label;
    int32_t status = 0;
    CONTINUE(ifile_, iresu_, pair_, 1, status);
    return status >= 0;
  }

  // Gives eight characters in every case, blanks when the lookup fails, so the table columns stay
  // aligned.
  std::string body_name(int32_t b) const {
    if (b == nb_ + 1) return "ORIGO   ";
    char id[8];
    int32_t status = 0;
    NS_GET_ID(b, FStr(id, 8), kBodyNamespace, status);
    return status == 0 ? std::string(id, 8) : std::string(8, ' ');
  }

  bool summary() {
    int32_t rows = 0;
    write_lines(1, 0, " Summary of responses stored on time series file:");
    write_lines(1, 0,
                " IBDY    CHBDY  IRESP      RESPONSE               "
                "     MODE   # CHANNELS  Series no.");
    write_lines(0, 0, std::string(84, '-'));
    // Series numbers run on through all rows: counts of 6 and 3 print as 1 : 6 and 7 : 9.
    int32_t last = 0, next = 1;
    for (int32_t b = 1; b <= nb_ + 1; ++b) {
      int64_t total = 0;
      for (int32_t i = 1; i <= kResponseKinds; ++i) total += count(b, i);
      if (total <= 0) continue;
      for (int32_t i = 1; i <= kResponseKinds; ++i) {
        const int32_t n = count(b, i);
        if (n <= 0) continue;
        last += n;
        // Code positions count from 1, hence the - 1; the group's first code alone decides the
        // mode shown.
        const std::string mode = motion_mode_text(i, codes_[first(b, i) - 1]);
        std::string name(response_kind_name(i));
        name.resize(32, ' ');
        fio::Rec r;
        r.X(1).I(b, 4).X(3).A(body_name(b)).I(i, 3).X(3).A(name).X(2).A(mode).I(n, 6)
            .I(next, 9).A(" : ").I(last, 5);
        write_lines(0, 0, r.str());
        next = last + 1;
        if (++rows == 15) {
          if (!pause(220)) return false;
          rows = 0;
        }
      }
    }
    write_lines(0, 0, "");
    // rows counts only what was printed since the last pause: 29 rows pause after 15 and again
    // after the other 14, while 20 rows leave 5 and go straight on.
    if (rows > 13 && !pause(110)) return false;
    return true;
  }

  // The body and kind; body 0 (or no answer) ends. A body without a storage record or a kind
  // outside 1..33 is asked again.
  bool ask(int32_t& b, int32_t& i) {
    for (;;) {
      int32_t values[2] = {0, 0}, n = 0;
      label_ = 300;
      ierr_ = 0;
      ASK_NUMBER_LIST(ifile_, iresu_, pair_, FCStr("BODY and RESPONSE no."), 2, n, 0, 33, values,
                      ierr_);
      if (ierr_ < 0) return false;
      // A positive status is dropped here; only a negative one ends the listing.
      ierr_ = 0;
      if (n == 0 || (n >= 1 && values[0] == 0)) {
        b = 0;
        return true;
      }
      // The question's limits 0 to 33 apply to both numbers, so the body's upper bound and the
      // kind's lower bound are tested here. A body given without a kind is also asked again.
      if (n != 2 || values[0] > nb_ + 1 || values[1] < 1) continue;
      b = values[0];
      i = values[1];
      return true;
    }
  }

  bool detail(int32_t b, int32_t i, int32_t n) {
    char resp[40], expl[60], unit[12];
    const int32_t* code = codes_ + (first(b, i) - 1);
    label_ = 400;
    // Resolving the first code supplies the response text for the heading, and its failure ends
    // the listing before anything is printed.
    CHANID(i, code[0], FStr(resp, 40), FStr(expl, 60), FStr(unit, 12), ctx_, b, lpu_, ierr_);
    if (ierr_ != 0) return false;
    const std::string name = b == nb_ + 1 ? "ORIGO" : std::string(FCStr(body_name(b)).trimmed());
    write_lines(1, 1, std::string(FCStr(resp, 40).trimmed()) + " time series for body " + name +
                          " contains:");
    write_lines(0, 1, "Chan. no   Id    Explanation                                 Unit");
    int32_t rows = 0;
    for (int32_t k = 1; k <= n; ++k) {
      // Later codes report into a local status, so one that fails does not stop the rows after it.
      int32_t status = 0;
      CHANID(i, code[k - 1], FStr(resp, 40), FStr(expl, 60), FStr(unit, 12), ctx_, b, lpu_,
             status);
      fio::Rec r;
      r.X(1).I(k, 5).X(1).I(code[k - 1], 7).X(4).A(std::string(expl, 40)).X(4)
          .A(std::string(unit, 12));
      fio::put(term_, r);
      if (++rows == 40) {
        if (!pause(500)) return false;
        rows = 0;
      }
    }
    return true;
  }

  int32_t slots_, nb_;
  const int32_t* storage_;
  const int32_t* codes_;
  const ChannelContext& ctx_;
  int32_t& ifile_;
  int32_t& iresu_;
  int32_t* pair_;
  int32_t term_, lpu_;
  int32_t& ierr_;
  // Step last entered, kept for the trace in fail().
  int32_t label_ = 110;
};

}  // namespace

void LISTOR(int32_t slots, int32_t nb, const int32_t* storage, const int32_t* codes,
            const ChannelContext& ctx, int32_t& ifile, int32_t& iresu, int32_t* pair,
            int32_t term, const TestPrintSelection& tp, int32_t lpu, int32_t& ierr) {
  int32_t status = 0;
  // Without print selections the level is 0 and IPRINT is not called.
  const int32_t level =
      tp.nrpri > 0 ? IPRINT(tp.nrpri, tp.names, tp.levels, FCStr("LISTOR"), lpu, status) : 0;
  TestPrintScope scope("LISTOR", level, lpu);
  Listing(slots, nb, storage, codes, ctx, ifile, iresu, pair, term, lpu, ierr).run();
}

}  // namespace vork
