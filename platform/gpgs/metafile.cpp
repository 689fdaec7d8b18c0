// The kit's plot file: a line-oriented text metafile that runs append to (README.md).
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fio/system_reason.h"
#include "platform/gpgs/display_list.h"

namespace vork::gpgs {

namespace {

constexpr const char* kMagic = "%GPGS-PLOT 1";
constexpr std::size_t kMaxPoints = 10'000'000;

void put(std::string& out, float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out += ' ';
  out.append(buf, r.ptr);
}
void put(std::string& out, int32_t v) {
  out += ' ';
  out += std::to_string(v);
}

// Reads the next blank-separated token of a record.
bool next_token(std::string_view line, std::size_t& pos, std::string_view& tok) {
  while (pos < line.size() && line[pos] == ' ') ++pos;
  if (pos >= line.size()) return false;
  const std::size_t start = pos;
  while (pos < line.size() && line[pos] != ' ') ++pos;
  tok = line.substr(start, pos - start);
  return true;
}
bool read_float(std::string_view line, std::size_t& pos, float& v) {
  std::string_view t;
  if (!next_token(line, pos, t)) return false;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(v);
}
bool read_int(std::string_view line, std::size_t& pos, int32_t& v) {
  std::string_view t;
  if (!next_token(line, pos, t)) return false;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return r.ec == std::errc() && r.ptr == t.data() + t.size();
}
bool at_end(std::string_view line, std::size_t pos) {
  std::string_view t;
  return !next_token(line, pos, t);
}

// Offset just after the last line end of a file of `size` bytes (0 when there is none).
std::streamoff end_of_last_line(std::ifstream& in, std::streamoff size) {
  char buf[4096];
  std::streamoff end = size;
  while (end > 0) {
    const std::streamoff start = std::max<std::streamoff>(0, end - static_cast<std::streamoff>(sizeof buf));
    in.clear();
    in.seekg(start);
    in.read(buf, static_cast<std::streamsize>(end - start));
    if (!in) return size;  // unreadable: leave the file as it is
    for (std::streamoff i = end - start; i > 0; --i)
      if (buf[i - 1] == '\n') return start + i;
    end = start;
  }
  return 0;
}

}  // namespace

bool append_picture(const std::string& path, const Picture& pic, bool new_page,
                    std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error) *error = "cannot append to " + path + ": " + why;
    return false;
  };
  std::string out;
  bool empty = true;
  {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    if (size > 0) {
      empty = false;
      // Only a plot file is appended to: any other file under that name is left as it is.
      std::string head(std::strlen(kMagic), '\0');
      in.seekg(0);
      in.read(head.data(), static_cast<std::streamsize>(head.size()));
      if (!in || head != kMagic) return fail("not a plot file");
      // A run that ended in the middle of a record left a line without its end: that cut
      // record is dropped, so that the file reads again up to it and on from the new picture.
      const std::streamoff keep = end_of_last_line(in, size);
      in.close();
      if (keep < size) {
        std::error_code ec;
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(keep), ec);
        if (ec) return fail(ec.message());
        if (keep == 0) empty = true;
      }
    }
  }
  if (empty) out += std::string(kMagic) + "\n";
  if (new_page) out += "P\n";
  out += "B";
  put(out, pic.number);
  put(out, pic.device);
  put(out, pic.landscape ? 1 : 0);
  for (float v : pic.window) put(out, v);
  for (float v : pic.area) put(out, v);
  out += '\n';
  for (const Element& e : pic.elements) {
    if (e.kind == Element::kLine) {
      const Polyline& l = e.line;
      out += "L";
      put(out, l.colour);
      put(out, l.line_type);
      put(out, l.width);
      put(out, l.filled ? 1 : 0);
      put(out, static_cast<int32_t>(l.xy.size() / 2));
      for (float v : l.xy) put(out, v);
    } else {
      const Text& t = e.text;
      out += "T";
      put(out, t.colour);
      put(out, t.x);
      put(out, t.y);
      put(out, t.width);
      put(out, t.height);
      put(out, t.angle);
      put(out, t.slant);
      put(out, t.font);
      put(out, static_cast<int32_t>(t.s.size()));
      out += ':';
      out += t.s;
    }
    out += '\n';
  }
  out += "E\n";
  // The file's length before the picture; unknown when the system cannot tell it, and then a
  // failed write is not taken back (a wrong length would cut earlier pictures).
  std::error_code ec;
  std::uintmax_t before = 0;
  bool before_known = true;
  if (std::filesystem::exists(path, ec)) before = std::filesystem::file_size(path, ec);
  if (ec) before_known = false;
  errno = 0;
  std::ofstream f(path, std::ios::binary | std::ios::app);
  if (!f) return fail(errno != 0 ? fio::system_reason(errno) : "not writable");
  errno = 0;
  f << out;
  f.flush();
  if (f) return true;
  const int why = errno;
  f.close();
  // A picture written in part (a full disk, a file-size limit) is taken back: the file holds
  // the pictures before it, whole.
  std::string reason = why != 0 ? fio::system_reason(why) : "the write failed";
  if (before_known) std::filesystem::resize_file(path, before, ec);
  if (!before_known || ec) reason += "; the part written could not be removed";
  return fail(reason);
}

bool read_metafile(const std::string& path, std::vector<Page>& pages, std::string& error) {
  pages.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the plot file " + path;
    return false;
  }
  std::string line;
  long lineno = 0;
  bool have_magic = false;
  Picture* pic = nullptr;
  auto fail = [&](const std::string& what) {
    error = "plot file " + path + ", line " + std::to_string(lineno) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineno;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.rfind("%GPGS-PLOT", 0) == 0) {
      if (line != kMagic) return fail("unsupported plot file version");
      have_magic = true;
      continue;
    }
    if (!have_magic) return fail("not a plot file of the graphics kit");
    const char kind = line[0];
    if (line.size() > 1 && line[1] != ' ' && line[1] != '\t')
      return fail("unknown record");
    std::size_t pos = 1;
    switch (kind) {
      case 'P':
        if (!at_end(line, pos)) return fail("unexpected items after P");
        pages.emplace_back();
        pic = nullptr;
        break;
      case 'B': {
        if (pages.empty()) pages.emplace_back();
        Picture p;
        int32_t land = 0;
        bool ok = read_int(line, pos, p.number) && read_int(line, pos, p.device) &&
                  read_int(line, pos, land);
        for (float& v : p.window) ok = ok && read_float(line, pos, v);
        for (float& v : p.area) ok = ok && read_float(line, pos, v);
        if (!ok || !at_end(line, pos) || (land != 0 && land != 1)) return fail("malformed picture record");
        p.landscape = land == 1;
        pages.back().pictures.push_back(std::move(p));
        pic = &pages.back().pictures.back();
        break;
      }
      case 'L': {
        if (!pic) return fail("line outside a picture");
        Element e;
        e.kind = Element::kLine;
        int32_t filled = 0, n = 0;
        bool ok = read_int(line, pos, e.line.colour) && read_int(line, pos, e.line.line_type) &&
                  read_float(line, pos, e.line.width) && read_int(line, pos, filled) &&
                  read_int(line, pos, n);
        // Every coordinate takes at least two characters of the line (a blank and a digit).
        if (!ok || n < 0 || static_cast<std::size_t>(n) > kMaxPoints ||
            static_cast<std::size_t>(n) * 4 > line.size() - pos || (filled != 0 && filled != 1))
          return fail("malformed line record");
        e.line.filled = filled == 1;
        e.line.xy.resize(static_cast<std::size_t>(n) * 2);
        for (float& v : e.line.xy)
          if (!read_float(line, pos, v)) return fail("line record with missing or bad coordinates");
        if (!at_end(line, pos)) return fail("line record with extra items");
        pic->elements.push_back(std::move(e));
        break;
      }
      case 'T': {
        if (!pic) return fail("text outside a picture");
        Element e;
        e.kind = Element::kText;
        Text& t = e.text;
        int32_t n = 0;
        bool ok = read_int(line, pos, t.colour) && read_float(line, pos, t.x) &&
                  read_float(line, pos, t.y) && read_float(line, pos, t.width) &&
                  read_float(line, pos, t.height) && read_float(line, pos, t.angle) &&
                  read_float(line, pos, t.slant) && read_int(line, pos, t.font);
        // The character count is followed by a colon and exactly that many characters.
        while (ok && pos < line.size() && line[pos] == ' ') ++pos;
        const std::size_t colon = line.find(':', pos);
        if (ok && colon != std::string::npos) {
          std::string_view cnt(line.data() + pos, colon - pos);
          auto r = std::from_chars(cnt.data(), cnt.data() + cnt.size(), n);
          ok = r.ec == std::errc() && r.ptr == cnt.data() + cnt.size() && n >= 0 &&
               colon + 1 + static_cast<std::size_t>(n) == line.size();
        } else {
          ok = false;
        }
        if (!ok) return fail("malformed text record");
        t.s = line.substr(colon + 1);
        pic->elements.push_back(std::move(e));
        break;
      }
      case 'E':
        if (!pic) return fail("end of a picture that was not begun");
        pic = nullptr;
        break;
      default:
        return fail("unknown record");
    }
  }
  if (!have_magic) {
    error = "plot file " + path + " is empty";
    return false;
  }
  return true;
}

}  // namespace vork::gpgs
