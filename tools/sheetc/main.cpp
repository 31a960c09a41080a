// sheetc: compiles the pattern sheets from assets/sheets into 24-bit bitmaps the game cuts.
//
//   sheetc --assets DIR --out DIR [SHEET ...]
//       builds the named sheets (all ten when none is named) into DIR/SHEET.bmp
//   sheetc --assets DIR --icon SHEET:NN --size N --out FILE.png
//       writes pattern NN of SHEET, scaled up and centred on an N x N square, as a desktop icon
//   sheetc --assets DIR --header FILE.h
//       writes the header of named pattern offsets and sheet counts (left alone when current)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Sheetc.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: sheetc --assets DIR --out DIR [SHEET ...]\n"
               "       sheetc --assets DIR --icon SHEET:NN --size N --out FILE.png\n"
               "       sheetc --assets DIR --header FILE.h\n");
  return 2;
}

// Writes `text` to `file` through a temporary beside it, so that a reader never meets half a
// file; a file that already holds it is left alone (and what includes it is not rebuilt).
void WriteIfChanged(const std::string& file, const std::string& text) {
  {
    std::ifstream in(file, std::ios::binary);
    const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in && old == text) return;
  }
  const std::string temp = file + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw sheetc::Error(temp + ": cannot write it");
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    throw sheetc::Error(file + ": cannot write it");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets, out, icon, header;
  int size = 64;
  std::vector<std::string> sheets;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--assets") assets = value();
    else if (a == "--out") out = value();
    else if (a == "--icon") icon = value();
    else if (a == "--header") header = value();
    else if (a == "--size") size = std::atoi(value().c_str());
    else if (!a.empty() && a[0] == '-') return Usage();
    else sheets.push_back(a);
  }
  if (assets.empty() || out.empty() == header.empty()) return Usage();
  try {
    sheetc::Library lib(assets);
    if (!header.empty()) {
      if (!icon.empty() || !sheets.empty()) return Usage();
      WriteIfChanged(header, sheetc::PatternHeader(lib));
      return 0;
    }
    if (!icon.empty()) {
      const size_t colon = icon.find(':');
      if (colon == std::string::npos || !sheetc::FindSheet(icon.substr(0, colon))) return Usage();
      if (size < 16 || size > 1024) return Usage();
      const sheetc::Canvas& pattern = lib.Get(icon.substr(0, colon), std::stoi(icon.substr(colon + 1)));
      sheetc::SaveIconPng(sheetc::IconPixels(pattern, size), size, out);
      return 0;
    }
    if (sheets.empty())
      for (const auto& s : sheetc::Inventory()) sheets.push_back(s.Name);
    std::filesystem::create_directories(out);
    std::vector<std::string> notes;
    for (const std::string& name : sheets) {
      const sheetc::SheetSpec* spec = sheetc::FindSheet(name);
      if (!spec) throw sheetc::Error("no sheet named \"" + name + "\" in the inventory");
      sheetc::CompileSheet(lib, *spec, (std::filesystem::path(out) / (name + ".bmp")).string(),
                           notes);
    }
    for (const std::string& n : notes) std::printf("sheetc: %s\n", n.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sheetc: %s\n", e.what());
    return 1;
  }
  return 0;
}
