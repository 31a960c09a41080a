// Writes the settings' table (game/shell/SSettings.h) and the key names into the files that
// document them, between marker lines, or checks that those files hold what it would write:
//   settingsdoc --check SOURCE_DIR     (exit 1 and the differing file when one disagrees)
//   settingsdoc --write SOURCE_DIR
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/shell/SSettings.h"

namespace {

// The search resumes after the inserted text, so a replacement may contain what it replaces: Roff
// turns "-" into "\-", which would otherwise be found again without end. `from` must not be empty,
// since an empty string matches at every position.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

// The values a setting takes, in words; `dots` and `minus` as the form writes them.
std::string Values(const TSetting& s, const std::string& dots, const std::string& minus) {
  std::string text;
  switch (s.Type) {
    case SettingType::Range:
      text = s.Min == 0 && s.Max == 1 ? "0 or 1" : std::to_string(s.Min) + " " + dots + " " + std::to_string(s.Max);
      break;
    // The upper limit depends on another setting, so it is written as an expression instead of
    // s.Max.
    case SettingType::Ahead: text = "0 " + dots + " buffersize " + minus + " 11"; break;
    case SettingType::OnIfOne: text = "1 on, any other off"; break;
    case SettingType::OnIfNotZero: text = "0 off, any other on"; break;
    case SettingType::Key: text = "a key name or code (below)"; break;
    case SettingType::Button: text = std::to_string(s.Min) + " " + dots + " " + std::to_string(s.Max); break;
  }
  // Note must point to a string; an empty one adds nothing.
  if (*s.Note) text += std::string("; ") + s.Note;
  return text;
}

// Gives the web page's default only where it differs from the ordinary one; keys appear by name,
// other types as numbers.
std::string Default(const TSetting& s) {
  const auto shown = [&s](int v) { return s.Type == SettingType::Key ? plat::vk::KeyName(v) : std::to_string(v); };
  std::string text = shown(DefaultOf(s));
  if (DefaultOf(s, true) != DefaultOf(s)) text += " (the web page: " + shown(DefaultOf(s, true)) + ")";
  return text;
}

std::string Places(const TSetting& s) {
  std::string text;
  const auto add = [&text](const char* place) { text += (text.empty() ? "" : ", ") + std::string(place); };
  if (s.Places & OnDesktop) add("desktop");
  if (s.Places & OnWeb) add("web page");
  if (s.Places & InRunner) add("rilo-sim");
  return text;
}

// A Markdown code span that holds a backtick needs double backticks around it and spaces inside
// them.
std::string Code(const std::string& name) { return name == "`" ? "`` ` ``" : "`" + name + "`"; }

// Whether the key after `a` is named as the next of a series ("A" "B", "F1" "F2").
bool Follows(const std::string& a, const std::string& b) {
  // The alphanumeric test keeps punctuation out of series: "," and "-" are neighbours in ASCII but
  // do not form one. The cast matters because isalnum is undefined for negative char values.
  if (a.size() == 1 && b.size() == 1) return b[0] == a[0] + 1 && std::isalnum(static_cast<unsigned char>(a[0]));
  size_t i = a.find_first_of("0123456789"), j = b.find_first_of("0123456789");
  if (i == std::string::npos || j == std::string::npos || a.substr(0, i) != b.substr(0, j) || i == 0) return false;
  // Only digits may follow the prefix, as stoi would silently ignore a tail. The numbers are then
  // compared by value, so "F10" follows "F9".
  if (a.find_first_not_of("0123456789", i) != std::string::npos || b.find_first_not_of("0123456789", j) != std::string::npos)
    return false;
  return std::stoi(b.substr(j)) == std::stoi(a.substr(i)) + 1;
}

std::string ReadmeTable() {
  std::string out = "| Key | Meaning | Values | Default | Where |\n|---|---|---|---|---|\n";
  for (const TSetting& s : SettingsTable)
    out += "| `" + std::string(s.Key) + "` | " + Replace(s.Doc, "...", "…") + " | " +
           Replace(Values(s, "…", "−"), "...", "…") + " | " + Default(s) + " | " + Places(s) + " |\n";
  return out;
}

std::string ReadmeKeyNames() {
  std::vector<std::string> items;
  for (int code = 1; code <= plat::vk::MaxCode; ++code) {
    const std::string name = plat::vk::KeyName(code);
    if (name.empty()) continue;
    // Extends `last` while each name follows the one before it. A code without a name ends the
    // run, because Follows finds no digits in an empty string.
    int last = code;
    while (last < plat::vk::MaxCode && Follows(plat::vk::KeyName(last), plat::vk::KeyName(last + 1))) ++last;
    // Only three or more names become a range. For a run at codes 10 to 12, `last - code` is 2 and
    // one item covers all three; of a pair, only the first is added here and the next pass adds
    // the second.
    if (last - code >= 2) {
      items.push_back(Code(name) + " … " + Code(plat::vk::KeyName(last)) + " " + std::to_string(code) + " … " +
                      std::to_string(last));
      code = last;
    } else {
      items.push_back(Code(name) + " " + std::to_string(code));
    }
  }
  std::string out, line;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string item = items[i] + (i + 1 < items.size() ? "," : ".");
    // Wraps at 96 bytes, counting the joining space; a "…" takes three of them in UTF-8. The test
    // for an empty line lets an overlong item stand alone without a blank line before it.
    if (!line.empty() && line.size() + 1 + item.size() > 96) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + item;
  }
  return out + line + "\n";
}

// Backslashes go first, or the ones added before hyphens would be escaped too. A leading dot or
// apostrophe would make roff read the line as a request, so the zero-width \& goes in front; only
// the start of the text is checked, so it must be a single line.
std::string Roff(std::string text) {
  text = Replace(text, "\\", "\\e");
  text = Replace(text, "-", "\\-");
  if (!text.empty() && (text[0] == '.' || text[0] == '\'')) text = "\\&" + text;
  return text;
}

// Uses plain "..." and "-" so that Roff can escape the hyphen, and drops " (below)" because no
// list of key names follows here.
std::string ManList() {
  std::string out;
  for (const TSetting& s : SettingsTable)
    out += ".TP\n.B " + std::string(s.Key) + "\n" +
           Roff(Replace(std::string(s.Doc) + ": " + Values(s, "...", "-"), " (below)", "") + "; default " + Default(s) +
                ".") +
           "\n";
  return out;
}

std::string PageSchema() {
  std::string out;
  for (const TSetting& s : SettingsTable)
    if (s.Places & PagePanel)
      out += "    " + std::string(s.Key) + ": { min: " + std::to_string(s.Min) + ", max: " + std::to_string(s.Max) +
             ", initial: " + std::to_string(DefaultOf(s, true)) + ", ini: true },\n";
  return out;
}

// Words keep the order in which they were first added, so the same table gives the same text,
// which --check relies on.
std::string FuzzDictionary() {
  std::vector<std::string> words;
  const auto add = [&words](const std::string& word) {
    for (const std::string& w : words)
      if (w == word) return;
    words.push_back(word);
  };
  for (const TSetting& s : SettingsTable) add(s.Key);
  for (const TSetting& s : SettingsTable)
    if (s.Type == SettingType::Range || s.Type == SettingType::Button)
      for (int v : {s.Min - 1, s.Min, s.Max, s.Max + 1}) add(std::to_string(v));
  for (int code = 1; code <= plat::vk::MaxCode; ++code)
    if (const std::string name = plat::vk::KeyName(code); name.size() > 1) add(name);
  std::string out;
  for (const std::string& w : words) {
    out += '"';
    out += Replace(Replace(w, "\\", "\\\\"), "\"", "\\\"");
    out += "\"\n";
  }
  return out;
}

// The markers must match the file's text including indentation, and Make must return whole lines
// so that the end marker keeps a line of its own.
struct Block {
  const char* File;
  const char* Begin;  // the marker lines around the block
  const char* End;
  std::string (*Make)();
};

const Block kBlocks[] = {
    {"README.md", "<!-- settings table: begin (tools/settingsdoc) -->", "<!-- settings table: end -->", ReadmeTable},
    {"README.md", "<!-- key names: begin (tools/settingsdoc) -->", "<!-- key names: end -->", ReadmeKeyNames},
    {"packaging/rilo.6.in", ".\\\" settings: begin (tools/settingsdoc)", ".\\\" settings: end", ManList},
    {"src/platform/web/page.js", "    // settings: begin (tools/settingsdoc)", "    // settings: end", PageSchema},
    {"fuzz/settings.dict", "# settings: begin (tools/settingsdoc)", "# settings: end", FuzzDictionary},
};

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode != "--check" && mode != "--write") {
    std::fprintf(stderr, "usage: settingsdoc --check|--write SOURCE_DIR\n");
    return 2;
  }
  int status = 0;
  // Each block reads its file afresh, so the second README block sees what the first has written.
  // A failed block sets the status and the rest still run.
  for (const Block& block : kBlocks) {
    const std::string path = std::string(argv[2]) + "/" + block.File;
    // Binary mode keeps line ends as they are, so the comparison is byte for byte; a marker
    // followed by CR LF does not match.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    const std::string begin = std::string(block.Begin) + "\n", end = std::string(block.End) + "\n";
    const size_t from = all.find(begin);
    const size_t to = from == std::string::npos ? from : all.find(end, from + begin.size());
    if (!in || to == std::string::npos) {
      std::fprintf(stderr, "settingsdoc: %s: no lines \"%s\" ... \"%s\"\n", path.c_str(), block.Begin, block.End);
      status = 1;
      continue;
    }
    const size_t start = from + begin.size();
    const std::string wanted = block.Make();
    // A block that already agrees is left untouched in both modes.
    if (all.compare(start, to - start, wanted) == 0) continue;
    if (mode == "--check") {
      std::fprintf(stderr, "settingsdoc: %s does not list the settings as their table says (%s); "
                   "tools/settingsdoc --write rewrites it:\n%s", path.c_str(), block.Begin, wanted.c_str());
      status = 1;
      continue;
    }
    all.replace(start, to - start, wanted);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << all;
    // Buffered output may fail only when flushed, so the stream is tested after that.
    if (!out.flush()) {
      std::fprintf(stderr, "settingsdoc: cannot write %s\n", path.c_str());
      status = 1;
    }
  }
  return status;
}
