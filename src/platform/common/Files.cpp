#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Platform.h"

namespace plat {

bool FileExists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(name, ec);
}

bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool ReadTextLines(const std::string& name, std::vector<std::string>& lines) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(name, bytes)) return false;
  lines.clear();
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = static_cast<char>(bytes[i]);
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) {
    if (line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return true;
}

std::string ProgramDir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  std::string dir = exe.parent_path().string();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

bool ChangeDir(const std::string& dir) { return ::chdir(dir.c_str()) == 0; }

}  // namespace plat
