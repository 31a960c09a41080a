// The .pat text format: a size, a legend of one-character colours, operations (derive from
// another pattern, mirror, flip, shift, recolour, outline) and pixel rows, applied in file order.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Sheetc.h"

namespace fs = std::filesystem;

namespace sheetc {

namespace {

// P counts for Colour alone. Transparent erases a pixel, while Keep leaves whatever the picture
// already has there.
struct Entry {
  enum Kind { Colour, Transparent, Keep } K = Colour;
  Pixel P = 0;
};

struct Line {
  int No = 0;
  std::string Text;  // comment removed, trailing blanks removed
};

// Blank lines stay in the list, so that numbers match the file and a pixel block can count its
// rows. The file is read in binary mode; the carriage return of a CRLF line end goes with the
// trailing blanks.
std::vector<Line> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(path + ": cannot be read");
  std::vector<Line> out;
  std::string s;
  int no = 0;
  while (std::getline(in, s)) {
    ++no;
    if (auto h = s.find('#'); h != std::string::npos) s.erase(h);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    out.push_back({no, s});
  }
  return out;
}

std::vector<std::string> Tokens(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> t;
  for (std::string w; in >> w;) t.push_back(w);
  return t;
}

// Reads one file in a single pass. Each operation changes the current picture c_ at once, using
// the legend as it stands at that line, so moving a line can change the result. path_ and no_ hold
// the place that error messages name.
class Parser {
 public:
  Parser(std::string path, std::string sheet, Library& lib)
      : path_(std::move(path)), sheet_(std::move(sheet)), lib_(lib) {}

  Canvas Run() {
    std::vector<Line> lines = ReadLines(path_);
    for (size_t i = 0; i < lines.size(); ++i) {
      no_ = lines[i].No;
      std::vector<std::string> t = Tokens(lines[i].Text);
      if (t.empty()) continue;
      const std::string& op = t[0];
      // A first word of one character is taken as a legend entry, so the name of an operation must
      // be longer than that.
      if (op.size() == 1) {
        LegendEntry(t);
      } else if (op == "legend") {
        // A heading for the reader; it changes nothing.
        Want(t, 1);
      } else if (op == "use") {
        Want(t, 2);
        Use(t[1]);
      } else if (op == "size") {
        Want(t, 3);
        // Starts over with a transparent canvas; an earlier picture is dropped, the legend stays.
        c_ = Canvas(Int(t[1], 1, 4096), Int(t[2], 1, 4096));
        have_ = true;
      } else if (op == "from") {
        Want(t, 2);
        From(t[1]);
      } else if (op == "mirror") {
        Want(t, 1);
        c_ = Need().Mirrored();
      } else if (op == "flip") {
        Want(t, 1);
        c_ = Need().Flipped();
      } else if (op == "shift") {
        Want(t, 3);
        c_ = Need().Shifted(Int(t[1], -4096, 4096), Int(t[2], -4096, 4096));
      } else if (op == "recolor") {
        if (t.size() < 3 || t.size() % 2 == 0) Fail("recolor takes pairs of legend characters");
        Canvas& c = Need();
        // Compare against a copy, so that pairs don't feed each other: "recolor a b b a" swaps the
        // two colours. Testing c itself would turn the new b pixels back into a.
        Canvas src = c;
        for (size_t k = 1; k + 1 < t.size(); k += 2) {
          Pixel from = Colour(t[k]), to = Colour(t[k + 1]);
          for (int y = 0; y < c.H(); ++y)
            for (int x = 0; x < c.W(); ++x)
              if (src.Get(x, y) == from) c.Set(x, y, to);
        }
      } else if (op == "outline") {
        if (t.size() != 2 && !(t.size() == 3 && t[2] == "diagonal"))
          Fail("outline takes a legend character and optionally \"diagonal\"");
        Need().Outline(Colour(t[1]), t.size() == 3);
      } else if (op == "silhouette") {
        Want(t, 2);
        Need().Silhouette(Colour(t[1]));
      } else if (op == "pixels") {
        Want(t, 1);
        Canvas& c = Need();
        for (int y = 0; y < c.H(); ++y) {
          // Advances the index of the outer loop, so rows are consumed here and never read as
          // operations. A blank line counts as a row and fails the width check.
          if (++i >= lines.size())
            Fail("the pattern has " + std::to_string(c.H()) + " rows, the file ends after " +
                 std::to_string(y));
          no_ = lines[i].No;
          // The raw text, not tokens: leading blanks count towards the width.
          const std::string& row = lines[i].Text;
          if (static_cast<int>(row.size()) != c.W())
            Fail("a pixel row is " + std::to_string(row.size()) + " characters, the pattern is " +
                 std::to_string(c.W()) + " wide");
          for (int x = 0; x < c.W(); ++x) {
            auto e = legend_.find(row[x]);
            if (e == legend_.end()) Fail(std::string("'") + row[x] + "' is not in the legend");
            // Lets a row touch up a picture from "from" without repeating the pixels that stay.
            if (e->second.K == Entry::Keep) continue;
            c.Set(x, y, e->second.K == Entry::Transparent ? Clear : e->second.P);
          }
        }
      } else {
        Fail("unknown word \"" + op + "\"");
      }
    }
    if (!have_) Fail("no size and no \"from\": the pattern is empty");
    return c_;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw Error(path_ + ":" + std::to_string(no_) + ": " + what);
  }
  // n includes the operation word itself, hence n - 1 in the message.
  void Want(const std::vector<std::string>& t, size_t n) const {
    if (t.size() != n) Fail("\"" + t[0] + "\" takes " + std::to_string(n - 1) + " value(s)");
  }
  int Int(const std::string& s, int lo, int hi) const {
    try {
      size_t used = 0;
      int v = std::stoi(s, &used);
      // stoi stops at the first character it can't use: "12x" gives 12 with used = 2, which the
      // length test refuses. Text that is no number, or too large for an int, throws and ends in
      // the same Fail.
      if (used == s.size() && v >= lo && v <= hi) return v;
    } catch (...) {
    }
    Fail("\"" + s + "\" is not a number in " + std::to_string(lo) + " … " + std::to_string(hi));
  }
  Canvas& Need() {
    if (!have_) Fail("no picture yet: give \"size\" or \"from\" first");
    return c_;
  }
  // May return Clear, so recolor can erase a colour or fill transparent pixels. Keep is refused
  // because it names no pixel value.
  Pixel Colour(const std::string& ch) const {
    if (ch.size() != 1) Fail("\"" + ch + "\" is not a legend character");
    auto e = legend_.find(ch[0]);
    if (e == legend_.end()) Fail("'" + ch + "' is not in the legend");
    if (e->second.K == Entry::Keep) Fail("'" + ch + "' means keep, not a colour");
    return e->second.K == Entry::Transparent ? Clear : e->second.P;
  }

  // "k g0 r0 b0", "k 000" (green, red, blue digits), "k clear", "k keep".
  void LegendEntry(const std::vector<std::string>& t) {
    char ch = t[0][0];
    if (t.size() < 2) Fail(std::string("'") + ch + "' needs a colour");
    Entry e;
    if (t.size() == 2 && t[1] == "clear") {
      e.K = Entry::Transparent;
    } else if (t.size() == 2 && t[1] == "keep") {
      e.K = Entry::Keep;
    } else if (t.size() == 2 && t[1].size() == 3 && std::isdigit(static_cast<unsigned char>(t[1][0])) &&
               std::isdigit(static_cast<unsigned char>(t[1][1])) &&
               std::isdigit(static_cast<unsigned char>(t[1][2]))) {
      // "k 530" is green 5, red 3, blue 0, table index 5 × 32 + 3 × 4 = 172.
      int g = t[1][0] - '0', r = t[1][1] - '0', b = t[1][2] - '0';
      if (g > 7 || r > 7 || b > 3) Fail("\"" + t[1] + "\": green and red go to 7, blue to 3");
      e.P = Col(g, r, b);
    } else {
      // Levels that are not given stay 0: "k g2 b3" is 2 × 32 + 3 = 67. The order is free, as the
      // position of the letter in "grb" selects the slot.
      int lv[3] = {0, 0, 0};
      bool seen[3] = {false, false, false};
      for (size_t k = 1; k < t.size(); ++k) {
        const std::string& w = t[k];
        const size_t level = w.size() == 2 ? std::string("grb").find(w[0]) : std::string::npos;
        if (level == std::string::npos || !std::isdigit(static_cast<unsigned char>(w[1])))
          Fail("\"" + w + "\" is not a colour level (g0 … g7, r0 … r7, b0 … b3)");
        const int which = static_cast<int>(level);
        int v = w[1] - '0';
        if (v > (which == 2 ? 3 : 7) || seen[which]) Fail("\"" + w + "\" is out of range or repeated");
        lv[which] = v;
        seen[which] = true;
      }
      e.P = Col(lv[0], lv[1], lv[2]);
    }
    if (ch == '#' ) Fail("'#' starts a comment and cannot be a pixel character");
    // A later entry for the same character replaces the earlier one for the lines that follow;
    // pixels already painted keep their colour.
    legend_[ch] = e;
  }

  void Use(const std::string& file) {
    // The palette path is relative to the folder of the file that names it.
    fs::path p = fs::path(path_).parent_path() / file;
    for (const Line& l : ReadLines(p.string())) {
      std::vector<std::string> t = Tokens(l.Text);
      if (t.empty()) continue;
      if (t[0].size() != 1)
        throw Error(p.string() + ":" + std::to_string(l.No) + ": a palette holds legend lines only");
      // Point the error position at the palette line while its entry is read, then back at the
      // "use" line.
      int saved = no_;
      no_ = l.No;
      std::string savedPath = path_;
      path_ = p.string();
      LegendEntry(t);
      path_ = savedPath;
      no_ = saved;
    }
  }

  // "NN" (this sheet) or "Sheet:NN".
  void From(const std::string& ref) {
    std::string sheet = sheet_, num = ref;
    if (auto colon = ref.find(':'); colon != std::string::npos) {
      sheet = ref.substr(0, colon);
      num = ref.substr(colon + 1);
    }
    int offset = Int(num, 0, 9999);
    try {
      // Replaces the whole current picture with a copy. Get may run another Parser for that
      // source, with a legend of its own, and it refuses cycles.
      c_ = lib_.Get(sheet, offset);
    } catch (const Error& e) {
      // Each level adds its own place, so an error deep in a chain of references lists every file
      // and line on the way.
      Fail(std::string("from ") + ref + ": " + e.what());
    }
    have_ = true;
  }

  std::string path_, sheet_;
  Library& lib_;
  int no_ = 0;
  std::map<char, Entry> legend_;
  Canvas c_;
  bool have_ = false;
};

}  // namespace

Canvas ParsePat(const std::string& path, const std::string& sheet, Library& lib) {
  return Parser(path, sheet, lib).Run();
}

}  // namespace sheetc
