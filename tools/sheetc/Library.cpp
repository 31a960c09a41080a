/*
 * Turns pattern sources into finished canvases on demand. Drawing code enters itself in a
 * process-wide table during static initialisation; a sheet's folder is scanned on first use, and
 * its sources are checked against the inventory and that table. Get answers from a cache or has
 * Build run the drawing or the .pat parser, either of which may call Get again for other patterns.
 * A set of the patterns in progress stops cycles in that recursion, and a stack of their sheets
 * resolves references that name no sheet.
 */
#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>

#include "Sheetc.h"

namespace fs = std::filesystem;

namespace sheetc {

namespace {

struct Drawing {
  int W = 0, H = 0;
  DrawFn Fn = nullptr;
  std::string File;
};

// Drawing code by (sheet, offset), filled by the static registrations of the art files.
std::map<std::pair<std::string, int>, Drawing>& Drawings() {
  // A function-local static is constructed on the first call. Registrations run from the static
  // initialisers of other translation units, whose order is not fixed, so a map at namespace scope
  // might not exist yet.
  static std::map<std::pair<std::string, int>, Drawing> all;
  return all;
}

// "NN-name.pat" / "NN-name.cpp": the offset, or −1 when the name does not follow the rule.
int OffsetOfName(const std::string& name, std::string* ext) {
  static const std::regex rule(R"(^([0-9]{2})-[A-Za-z0-9_+-]+\.(pat|cpp)$)");
  std::smatch m;
  if (!std::regex_match(name, m, rule)) return -1;
  if (ext) *ext = m[2];
  return std::stoi(m[1]);
}

// The numbering must follow the Font sheet's order: 'a' is 0, 'z' 25, '0' 26 and '9' 35. Capitals
// and spaces have no glyph and give −1.
int GlyphOf(char ch) {
  if (ch >= 'a' && ch <= 'z') return ch - 'a';
  if (ch >= '0' && ch <= '9') return 26 + (ch - '0');
  if (ch == '-') return 36;
  if (ch == '.') return 37;
  return -1;
}

// 3 × 5 digits for the placeholders, one row of three bits per line.
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

}  // namespace

// Path parts become the key: "assets/sheets/Rilo-E/03-penguin-step.cpp" registers as {"Rilo-E",
// 3}. A bad name gives false instead of an exception, which would end the program during static
// initialisation.
bool RegisterDrawing(const char* file, int w, int h, DrawFn fn) {
  fs::path p(file);
  std::string sheet = p.parent_path().filename().string();
  int offset = OffsetOfName(p.filename().string(), nullptr);
  if (offset < 0) return false;  // reported when the folder is scanned
  Drawings()[{sheet, offset}] = {w, h, fn, p.string()};
  return true;
}

Library::Library(std::string assetsDir) : dir_(std::move(assetsDir)) {}

// The result is kept, even an empty one for a missing folder, so files added later go unseen by
// this Library. The reference stays valid while other sheets are scanned, because std::map does
// not move its elements; Build relies on this when a drawing fetches from another sheet.
const std::map<int, Library::Source>& Library::Sources(const std::string& sheet) {
  auto it = sources_.find(sheet);
  if (it != sources_.end()) return it->second;
  std::map<int, Source> found;
  fs::path folder = fs::path(dir_) / sheet;
  std::error_code ec;
  if (fs::is_directory(folder, ec)) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    // Directory order is unspecified; sorting makes a clash of two sources report the same file
    // each time.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      std::string name = f.filename().string(), ext;
      std::string e = f.extension().string();
      if (e != ".pat" && e != ".cpp") continue;
      int offset = OffsetOfName(name, &ext);
      if (offset < 0)
        throw Error(f.string() + ": a pattern source is named NN-name.pat or NN-name.cpp");
      const SheetSpec* spec = FindSheet(sheet);
      if (spec && offset >= static_cast<int>(spec->Patterns.size()))
        throw Error(f.string() + ": " + sheet + " has no pattern " + std::to_string(offset) +
                    " (the inventory has " + std::to_string(spec->Patterns.size()) + ")");
      if (found.count(offset))
        throw Error(f.string() + ": pattern " + std::to_string(offset) + " also has the source " +
                    found[offset].Path);
      if (ext == "cpp" && !Drawings().count({sheet, offset}))
        throw Error(f.string() +
                    ": this drawing code is not compiled into the tool (re-run the build so "
                    "CMake picks it up, and check it uses SHEETC_PATTERN)");
      found[offset] = {f.string(), ext == "cpp"};
    }
  }
  return sources_[sheet] = std::move(found);
}

std::string Library::SourceOf(std::string_view sheet, int offset) {
  const auto& src = Sources(std::string(sheet));
  auto it = src.find(offset);
  return it == src.end() ? std::string() : it->second.Path;
}

// Within a drawing of Rilo-E, Get(5) means Rilo-E's pattern 5, since the innermost sheet is on top
// of the stack. The returned reference survives later calls, as finished patterns stay in a
// std::map and are not removed.
const Canvas& Library::Get(std::string_view sheetName, int offset) {
  std::string sheet(sheetName);
  if (sheet.empty()) {
    if (stack_.empty()) throw Error("a pattern reference without a sheet outside any pattern");
    sheet = stack_.back();
  }
  auto key = std::make_pair(sheet, offset);
  auto it = done_.find(key);
  if (it != done_.end()) return it->second;
  if (building_.count(key))
    throw Error(sheet + " pattern " + std::to_string(offset) + " refers to itself (a cycle)");
  building_.insert(key);
  stack_.push_back(sheet);
  Canvas c;
  // The bookkeeping is undone on failure too; otherwise a later request for this pattern would be
  // reported as a cycle, and sheetless references would resolve to the wrong sheet.
  try {
    c = Build(sheet, offset);
  } catch (...) {
    stack_.pop_back();
    building_.erase(key);
    throw;
  }
  stack_.pop_back();
  building_.erase(key);
  return done_[key] = std::move(c);
}

Canvas Library::Build(const std::string& sheet, int offset) {
  const SheetSpec* spec = FindSheet(sheet);
  if (!spec) throw Error("no sheet named \"" + sheet + "\" in the inventory");
  if (offset < 0 || offset >= static_cast<int>(spec->Patterns.size()))
    throw Error(sheet + " has no pattern " + std::to_string(offset) + " (the inventory has " +
                std::to_string(spec->Patterns.size()) + ")");
  const PatSpec& want = spec->Patterns[offset];
  const auto& src = Sources(sheet);
  auto it = src.find(offset);
  // Returns before the checks below, which a placeholder meets by construction: it has the
  // inventory's size and no transparent pixel.
  if (it == src.end()) return Placeholder(want.Dim(), offset);
  Canvas c;
  if (it->second.Code) {
    // The entry must exist, because Sources accepts a .cpp file only when its drawing is
    // registered.
    const Drawing& d = Drawings().at({sheet, offset});
    c = Canvas(d.W, d.H);
    d.Fn(c, *this);
  } else {
    c = ParsePat(it->second.Path, sheet, *this);
  }
  const std::string& path = it->second.Path;
  if (c.W() != want.W || c.H() != want.H)
    throw Error(path + ": the pattern is " + std::to_string(c.W()) + " x " +
                std::to_string(c.H()) + ", the inventory says " + std::to_string(want.W) +
                " x " + std::to_string(want.H));
  if (want.Opaque)
    for (int y = 0; y < c.H(); ++y)
      for (int x = 0; x < c.W(); ++x)
        if (c.Get(x, y) == Clear)
          throw Error(path + ": a map cell must be opaque, pixel (" + std::to_string(x) + ", " +
                      std::to_string(y) + ") is transparent");
  return c;
}

std::vector<Canvas> Library::BuildSheet(const SheetSpec& spec, std::vector<int>* placeholders) {
  std::vector<Canvas> out;
  for (int i = 0; i < static_cast<int>(spec.Patterns.size()); ++i) {
    if (placeholders && SourceOf(spec.Name, i).empty()) placeholders->push_back(i);
    out.push_back(Get(spec.Name, i));
  }
  return out;
}

void Library::Text(Canvas& c, int x, int y, std::string_view text, int advance) {
  for (size_t i = 0; i < text.size(); ++i) {
    int g = GlyphOf(text[i]);
    if (g >= 0) c.Blit(Get("Font", g), x + static_cast<int>(i) * advance, y);
  }
}

// Each digit takes three columns plus a gap, so "12" is 7 wide and starts at (12, 13) in a 32 × 32
// box. Where the number and its margin do not fit, as on an 8 × 8 pattern with offset 12, the box
// stays blank. In the digit rows, bit 4 is the left column.
Canvas Placeholder(Size size, int offset) {
  const Pixel fill = Col(0, 7, 3), edge = Col(0, 4, 2), ink = Col(7, 7, 3);
  Canvas c(size.W, size.H, fill);
  c.Box(0, 0, size.W, size.H, edge);
  std::string digits = std::to_string(offset);
  int tw = static_cast<int>(digits.size()) * 4 - 1;
  if (tw + 2 > size.W || 7 > size.H) return c;
  int x0 = (size.W - tw) / 2, y0 = (size.H - 5) / 2;
  for (size_t k = 0; k < digits.size(); ++k)
    for (int r = 0; r < 5; ++r)
      for (int b = 0; b < 3; ++b)
        if (kDigits[digits[k] - '0'][r] & (4 >> b))
          c.Set(x0 + static_cast<int>(k) * 4 + b, y0 + r, ink);
  return c;
}

}  // namespace sheetc
