#include <filesystem>
#include <map>

#include "Sheetc.h"

namespace sheetc {

std::string IdentifierOf(std::string_view name) {
  std::string id;
  bool start = true;
  for (char ch : name) {
    if (ch == '-' || ch == '_') {
      start = true;
    } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) {
      id += start && ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
      start = false;
    } else {
      return "";
    }
  }
  return id;
}

namespace {

// "assets/sheets/Rilo-E/03-penguin-step.cpp": "penguin-step".
std::string NameOfSource(const std::string& path) {
  const std::string stem = std::filesystem::path(path).stem().string();
  return stem.size() > 3 ? stem.substr(3) : "";
}

std::string Pad(std::string s, size_t width) {
  if (s.size() < width) s.resize(width, ' ');
  return s;
}

}  // namespace

std::string PatternHeader(Library& lib) {
  std::string out =
      "// The pattern offsets of the ten sheets by name, and the number of patterns of each:\n"
      "// written by the sheet compiler (sheetc --header) from the sources in assets/sheets/\n"
      "// and its inventory. A sheet's pattern is its base plus the offset: PatE + E_PenguinStep.\n"
      "// Do not edit.\n"
      "#pragma once\n\n#include <cstdint>\n";
  std::map<std::string, const SheetSpec*> prefixes;  // the sheet that named each prefix
  for (const SheetSpec& sheet : Inventory()) {
    const bool shared = !sheet.Patterns.empty() && !sheet.Patterns.front().Name.empty();
    if (const auto it = prefixes.find(sheet.Prefix); it != prefixes.end()) {
      // A shared layout is named once, by its first sheet; the others must match it.
      const SheetSpec& first = *it->second;
      bool same = shared && first.Patterns.size() == sheet.Patterns.size();
      for (size_t i = 0; same && i < sheet.Patterns.size(); ++i)
        same = sheet.Patterns[i].Name == first.Patterns[i].Name;
      if (!same)
        throw Error(sheet.Name + ": the names " + sheet.Prefix + "_... are " + first.Name +
                    "'s, and its patterns are not laid out as that sheet's");
      continue;
    }
    prefixes[sheet.Prefix] = &sheet;
    std::string heading = sheet.Name;
    if (shared)
      for (const SheetSpec& other : Inventory())
        if (&other != &sheet && other.Prefix == sheet.Prefix) heading += ", " + other.Name;
    out += "\n// " + heading + (shared ? ": one layout" : "") + "\n";
    std::map<std::string, int> named;  // identifier: offset
    std::string last;                  // the name of the offset before, for runs of frames
    const int count = static_cast<int>(sheet.Patterns.size());
    for (int i = 0; i < count; ++i) {
      const std::string source = shared ? "" : lib.SourceOf(sheet.Name, i);
      const std::string name = shared ? sheet.Patterns[i].Name : NameOfSource(source);
      const std::string where = shared ? "" : std::filesystem::path(source).filename().string();
      if (name.empty()) {  // no source yet: a placeholder, unnamed
        last.clear();
        continue;
      }
      if (name == last) {
        out += "//   " + std::to_string(i) + ": " + where + ", a further frame\n";
        continue;
      }
      last = name;
      const std::string word = IdentifierOf(name);
      const std::string what = shared ? sheet.Name + " cell " + std::to_string(i) : source;
      if (word.empty())
        throw Error(what + ": \"" + name +
                    "\" makes no C++ name (letters, digits, '-' and '_' only)");
      const std::string id = sheet.Prefix + "_" + word;
      if (named.count(id))
        throw Error(what + ": the name " + id + " is also pattern " + std::to_string(named[id]) +
                    " (frames of one name must follow each other)");
      named[id] = i;
      const std::string line = "inline constexpr int32_t " + id + " = " + std::to_string(i) + ";";
      out += (where.empty() ? line : Pad(line, 56) + "// " + where) + "\n";
    }
    out += "inline constexpr int32_t " + sheet.Prefix + "_Count = " + std::to_string(count) + ";\n";
  }
  return out;
}

}  // namespace sheetc
