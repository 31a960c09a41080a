#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "platform/common/FileSystem.h"

namespace plat {

namespace {

std::string Reason(int error) { return sys::Describe(error); }

// Why `name`, which is there, cannot be followed with the error `error` of opening it: said
// plainly for a loop of links and a link to nothing.
std::string NotFollowed(const std::string& name, int error) {
  if (error == ELOOP) return "it is a loop of symbolic links";
  if (error == ENOENT && sys::TypeOf(name, false) == sys::Type::Link) return "it is a symbolic link to nothing";
  return Reason(error);
}

// The folder part of a path, with its trailing separator ("" for a bare name).
std::string FolderOf(const std::string& path) {
  size_t end = path.size();
  while (end > 0 && !sys::IsSeparator(path[end - 1])) --end;
#ifdef _WIN32
  if (end == 0 && path.size() >= 2 && path[1] == ':') end = 2;  // "C:name": in C:'s working directory
#endif
  return path.substr(0, end);
}

std::string DataFolder_;
// The folders the data files were looked for in, as messages name them (ShownFolder): the data
// folder alone, or every folder tried when none held the data.
std::vector<std::string> DataSearched_;

// A folder as a message names it: absolute ("" is the working directory), ".." resolved, without
// a trailing separator.
std::string ShownFolder(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code e;
  fs::path path = fs::path(std::u8string(dir.begin(), dir.end()));
  if (path.empty() || path.is_relative()) path = fs::current_path(e) / path;
  path = path.lexically_normal();
  if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  const std::u8string shown = path.u8string();
  return std::string(shown.begin(), shown.end());
}

bool IsDataKind(FileKind kind) {
  return kind == FileKind::Sheet || kind == FileKind::Song || kind == FileKind::ToneTable ||
         kind == FileKind::Wav || kind == FileKind::Glyphs;
}

// The message of a file that is not there: a data file in the data folder names the folders
// it was looked for in.
std::string NotFound(const std::string& name, FileKind kind) {
  const std::string base = name.substr(std::min(DataFolder_.size(), name.size()));
  const bool inData = name.compare(0, DataFolder_.size(), DataFolder_) == 0 && !base.empty() &&
                      std::none_of(base.begin(), base.end(), sys::IsSeparator);
  if (!IsDataKind(kind) || DataSearched_.empty() || !inData) return "File " + Quoted(name) + " not found";
  std::string folders;
  for (const std::string& dir : DataSearched_) folders += (folders.empty() ? "" : ", ") + Quoted(dir);
  return "File " + Quoted(base) + " not found in " + folders;
}

// ---- Temporary names

// Room for ".PID.N.part" after a temporary name's stem (ten digits each).
constexpr long kTempSuffix = 1 + 10 + 1 + 10 + 5;

// ".NAME." for a target NAME in `folder`, NAME cut so that the whole temporary name fits the
// folder's file system and its path the system.
std::string TempStem(const std::string& folder, const std::string& base) {
  const long room = std::min(sys::NameMax(folder), sys::PathMax() - 1 - sys::NameLength(folder)) - 1 - kTempSuffix;
  size_t keep = static_cast<size_t>(std::clamp<long>(room, 1, 200));
  while (keep > 1 && keep < base.size() && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;  // whole characters
  return '.' + base.substr(0, keep) + '.';
}

// The process id in a temporary name "STEM" + "PID.N.part" (canonical decimals), or -1.
long TempOwner(std::string_view name, std::string_view stem) {
  if (name.substr(0, stem.size()) != stem) return -1;
  name.remove_prefix(stem.size());
  const auto number = [&name](long& value) {
    size_t n = 0;
    while (n < name.size() && n < 10 && name[n] >= '0' && name[n] <= '9') ++n;
    if (n == 0 || (n > 1 && name[0] == '0')) return false;
    value = std::stol(std::string(name.substr(0, n)));
    name.remove_prefix(n);
    return true;
  };
  long pid = 0, counter = 0;
  if (!number(pid) || name.substr(0, 1) != "." || (name.remove_prefix(1), !number(counter))) return -1;
  return name == ".part" && pid > 0 ? pid : -1;
}

// Why `base` cannot be made in `folder` though the folder may allow it to be created: a name
// or path longer than the folder's file system or the system takes; "" when it fits.
std::string NameProblem(const std::string& folder, const std::string& base) {
  const long nameMax = sys::NameMax(folder), name = sys::NameLength(base);
  const std::string units = std::string(" ") + sys::NameUnits;
  if (name > nameMax)
    return "its name has " + std::to_string(name) + units + ", more than the " + std::to_string(nameMax) +
           " its folder takes";
  const long path = sys::NameLength(folder + base);
  if (path >= sys::PathMax())
    return "its path has " + std::to_string(path) + units + ", more than the " + std::to_string(sys::PathMax() - 1) +
           " the system takes";
  return "";
}

}  // namespace

// ---- Messages ------------------------------------------------------------------------------

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto escape = [&out](unsigned char c) {
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 15];
  };
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7f) escape(c);
      else out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A UTF-8 sequence stays as it is, unless it is malformed or a C1 control (U+0080 ... U+009F).
    const size_t length = c >= 0xF5 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    uint32_t code = length == 4 ? c & 7 : length == 3 ? c & 15 : c & 31;
    bool valid = length > 0 && i + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    valid = valid && !(length == 3 && code < 0x800) && !(length == 4 && (code < 0x10000 || code > 0x10FFFF)) &&
            !(code >= 0xD800 && code <= 0xDFFF);
    if (!valid) {
      escape(c);
      ++i;
    } else if (code <= 0x9F) {
      for (size_t k = 0; k < length; ++k) escape(static_cast<unsigned char>(text[i + k]));
      i += length;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string Quoted(std::string_view text) { return '"' + Printable(text) + '"'; }

// ---- Reading -------------------------------------------------------------------------------

size_t FileSizeLimit(FileKind kind) {
  switch (kind) {
    // The largest bitmap the picture loader takes (4096 x 4096 at 32 bits) and its headers.
    case FileKind::Sheet: return size_t{4096} * 4096 * 4 + 65536;
    case FileKind::Song: return size_t{4} << 20;   // the game's songs have a few kilobytes
    case FileKind::ToneTable: return 3584;        // 96 waves and 16 envelopes of 32 bytes
    case FileKind::Wav: return size_t{16} << 20;  // over twelve minutes at 22050 per second
    case FileKind::Settings: return size_t{64} << 10;
    case FileKind::Script: return size_t{32} << 20;  // hours of recorded play
    case FileKind::BestScore: return 64;              // one number
    case FileKind::Glyphs: return size_t{4} << 20;   // the label glyphs have some 50 kilobytes
  }
  // A kind outside the list gets the limit 0, with which ReadFile accepts nothing but an empty
  // file.
  return 0;
}

ReadResult ReadFile(const std::string& name, FileKind kind, std::vector<uint8_t>& bytes,
                    std::string& error) {
  bytes.clear();
  int e = 0;
  const sys::File file = sys::OpenRead(name, e);
  if (file == sys::NoFile) {
    const std::string why = NotFollowed(name, e);
    if (e == ENOENT && why == Reason(e)) {
      error = NotFound(name, kind);
      return ReadResult::Missing;
    }
    error = "Cannot read " + Quoted(name) + ": " + why;
    return ReadResult::Failed;
  }
  const auto fail = [&](const std::string& why, ReadResult result = ReadResult::Failed) {
    sys::Close(file);
    bytes.clear();
    error = why;
    return result;
  };
  sys::Type type;
  uint64_t size = 0;
  if (!sys::Inspect(file, type, size, e)) return fail("Cannot read " + Quoted(name) + ": " + Reason(e));
  if (type == sys::Type::Folder) return fail("Cannot read " + Quoted(name) + ": it is a folder");
  if (type != sys::Type::Regular) return fail("Cannot read " + Quoted(name) + ": not a regular file");
  const size_t limit = FileSizeLimit(kind);
  const bool prefixOnly = kind == FileKind::ToneTable;
  const auto tooLarge = [&] {
    return fail(Quoted(name) + " is too large (more than " + std::to_string(limit) + " bytes)", ReadResult::TooLarge);
  };
  if (!prefixOnly && size > limit) return tooLarge();
  try {
    // The size may change while the file is read: read to its end, but never past the limit.
    bytes.resize(static_cast<size_t>(std::min<uint64_t>(size, limit)) + 1);
    size_t have = 0;
    for (;;) {
      if (have == bytes.size()) {
        if (have > limit) break;
        bytes.resize(std::min(limit + 1, bytes.size() * 2));
      }
      size_t got = 0;
      if (!sys::ReadSome(file, bytes.data() + have, bytes.size() - have, got, e))
        return fail("Cannot read " + Quoted(name) + ": " + Reason(e));
      if (got == 0) break;
      have += got;
    }
    if (have > limit) {
      if (!prefixOnly) return tooLarge();
      have = limit;
    }
    bytes.resize(have);
  } catch (const std::bad_alloc&) {
    return fail("Cannot read " + Quoted(name) + ": out of memory");
  }
  sys::Close(file);  // read-only: nothing is lost when closing fails
  return ReadResult::Ok;
}

ReadResult ReadTextLines(const std::string& name, FileKind kind, std::vector<std::string>& lines,
                         std::string& error) {
  lines.clear();
  std::vector<uint8_t> bytes;
  const ReadResult result = ReadFile(name, kind, bytes, error);
  if (result != ReadResult::Ok) return result;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  try {
    ForEachLine(text, [&lines](std::string_view line, size_t) { lines.emplace_back(line); });
  } catch (const std::bad_alloc&) {
    lines.clear();
    error = "Cannot read " + Quoted(name) + ": out of memory";
    return ReadResult::Failed;
  }
  return result;
}

bool FileExists(const std::string& name, uint64_t* size) {
  uint64_t bytes = 0;
  if (sys::TypeOf(name, true, &bytes) != sys::Type::Regular) return false;
  if (size) *size = bytes;
  return true;
}

bool NameExists(const std::string& name) { return sys::TypeOf(name, false) != sys::Type::Missing; }

bool IsFolder(const std::string& name) { return sys::TypeOf(name, false) == sys::Type::Folder; }

// ---- The data folder -----------------------------------------------------------------------

void SetDataFolder(const std::string& dir) {
  DataFolder_ = dir;
  if (!DataFolder_.empty() && !sys::IsSeparator(DataFolder_.back())) DataFolder_ += '/';
  DataSearched_ = {ShownFolder(DataFolder_)};
}

void ChooseDataFolder(const std::vector<std::string>& folders, const std::string& probe) {
  for (const std::string& dir : folders) {
    SetDataFolder(dir);
    if (FileExists(DataFile(probe))) return;
  }
  SetDataFolder(folders.empty() ? "" : folders.front());
  DataSearched_.clear();
  for (const std::string& dir : folders)
    if (std::find(DataSearched_.begin(), DataSearched_.end(), ShownFolder(dir)) == DataSearched_.end())
      DataSearched_.push_back(ShownFolder(dir));
}

const std::string& DataFolder() { return DataFolder_; }

std::string DataFile(const std::string& name) {
  if (DataFolder_.empty() || name.empty() || sys::IsAbsolute(name)) return name;
  return DataFolder_ + name;
}

std::string ProgramDir() { return FolderOf(sys::ProgramPath()); }

std::vector<std::string> Arguments(int argc, char** argv) { return sys::Arguments(argc, argv); }

void UseParentConsole() { sys::UseParentConsole(); }

// ---- Writing -------------------------------------------------------------------------------

bool MakeFolders(const std::string& dir, std::string& error) {
  std::string path;
  size_t from = 0;
  while (from <= dir.size()) {
    size_t slash = from;
    while (slash < dir.size() && !sys::IsSeparator(dir[slash])) ++slash;
    path = dir.substr(0, slash);
    from = slash + 1;
    if (path.empty() || sys::IsSeparator(path.back())) continue;  // the root, or a doubled slash
    int e = 0;
    if (sys::MakeFolder(path, e)) continue;
    // There already (a drive such as "C:" is one too, which cannot be made).
    if (sys::TypeOf(path, true) == sys::Type::Folder) continue;
    std::string why = Reason(e);
    if (e == EEXIST) {
      why = "a file has its name";
      // A link that leads nowhere is said as such.
      int opened = 0;
      const sys::File there = sys::OpenRead(path, opened);
      if (there != sys::NoFile) sys::Close(there);
      else if (const std::string link = NotFollowed(path, opened); link != Reason(opened)) why = link;
    }
    error = "Cannot make the folder " + Quoted(path) + ": " + why;
    return false;
  }
  return true;
}

bool RemoveEmptyFolder(const std::string& dir) {
  return sys::TypeOf(dir, false) == sys::Type::Folder && sys::RemoveFolder(dir);
}

FileWriter::FileWriter(WriteMode mode) : Mode_(mode) {}

FileWriter::~FileWriter() { Discard(); }

// Callers build the reason from errno before this runs, so the system calls in Discard cannot
// change the message. Failed_ then blocks Write, Flush and Finish until the next Open.
bool FileWriter::Fail(const std::string& why) {
  Discard();
  Failed_ = true;
  Error_ = "Cannot write " + Quoted(Name_) + ": " + why;
  return false;
}

bool FileWriter::Open(const std::string& name) {
  Discard();
  Name_ = name;
  Error_.clear();
  Buffer_.clear();
  Failed_ = NameTaken_ = false;
  const std::string folder = FolderOf(name);
  const std::string base = name.substr(folder.size());
  if (base.empty() || base == "." || base == "..") return Fail("not a file name");
  // The move into place must take the name: a name its folder cannot hold fails now, not after
  // the whole file was written.
  if (const std::string problem = NameProblem(folder, base); !problem.empty()) return Fail(problem);
  if (const sys::Type type = sys::TypeOf(name, false); type != sys::Type::Missing) {
    if (Mode_ == WriteMode::New) {
      Fail("a file of that name exists (it is never replaced)");
      NameTaken_ = true;
      return false;
    }
    if (type != sys::Type::Regular) return Fail("it is not a regular file, so it is not replaced");
  }
  // A fresh name in the same folder (so the move into place stays on one file system), created
  // exclusively: a name someone planted there is never opened or followed.
  static unsigned counter = 0;
  const std::string stem = folder + TempStem(folder, base) + std::to_string(sys::ProcessId()) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = stem + std::to_string(counter++) + ".part";
    int e = 0;
    File_ = sys::CreateNew(temp, e);
    if (File_ != sys::NoFile) {
      Temp_ = temp;
      return true;
    }
    if (e != EEXIST) return Fail(Reason(e));
  }
  return Fail("no free temporary name");
}

bool FileWriter::Write(const void* data, size_t size) {
  if (Failed_ || File_ == sys::NoFile) return false;
  if (Buffer_.size() + size >= (size_t{64} << 10) && !Flush()) return false;
  if (size >= (size_t{64} << 10)) return WriteOut(static_cast<const char*>(data), size);
  try {
    Buffer_.append(static_cast<const char*>(data), size);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
  return true;
}

bool FileWriter::WriteOut(const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    size_t put = 0;
    int e = 0;
    if (!sys::WriteSome(File_, data + done, size - done, put, e)) return Fail(Reason(e));
    if (put == 0) return Fail("the system took no bytes");
    done += put;
  }
  return true;
}

bool FileWriter::Flush() {
  if (Failed_ || File_ == sys::NoFile) return false;
  if (!WriteOut(Buffer_.data(), Buffer_.size())) return false;
  Buffer_.clear();
  return true;
}

bool FileWriter::Close() {
  if (!Flush()) return false;
  int e = 0;
  if (!sys::Sync(File_, e)) return Fail(Reason(e));
  const sys::File file = File_;
  File_ = sys::NoFile;
  if (!sys::Close(file, e)) return Fail(Reason(e));
  Closed_ = true;
  return true;
}

bool FileWriter::Finish() {
  if (Failed_) return false;
  if (!Closed_) {
    if (File_ == sys::NoFile) return Fail("the file was not opened");
    if (!Close()) return false;
  }
  const std::string& target = Name_;
  NameTaken_ = false;
  int e = 0;
  if (Mode_ == WriteMode::Replace) {
    if (const sys::Type type = sys::TypeOf(target, false); type != sys::Type::Missing && type != sys::Type::Regular)
      return Fail("it is not a regular file, so it is not replaced");
    if (!sys::MoveReplace(Temp_, target, e)) return Fail(Reason(e));
  } else {
    // Into place only where the name is free; nothing that is there is ever replaced.
    bool tempStays = false;
    const bool placed = sys::MoveNoReplace(Temp_, target, tempStays, e);
    if (placed && tempStays) {
      Temp_.clear();
      Error_ = "Cannot write " + Quoted(target) + ": written, but its temporary name stays: " + Reason(e);
      return false;
    }
    if (!placed) {
      if (e != EEXIST) return Fail(Reason(e));
      NameTaken_ = true;  // the file stays ready for FinishAs
      Error_ = "Cannot write " + Quoted(target) + ": a file of that name exists (it is never replaced)";
      return false;
    }
  }
  Temp_.clear();
  Closed_ = false;
  // The move itself reaches the disk only with its folder.
  if (!sys::SyncFolder(FolderOf(target), e)) {
    Error_ = "Cannot write " + Quoted(target) + ": written, but its folder cannot be synced: " + Reason(e);
    return false;
  }
  return true;
}

bool FileWriter::FinishAs(const std::string& name) {
  // The folder must be the same because the temporary file lies there and the move should not
  // cross file systems.
  if (!NameTaken_ || !Closed_ || FolderOf(name) != FolderOf(Name_)) return false;
  Name_ = name;
  return Finish();
}

void FileWriter::Discard() {
  if (File_ != sys::NoFile) sys::Close(File_);
  File_ = sys::NoFile;
  if (!Temp_.empty()) sys::RemoveFile(Temp_);
  Temp_.clear();
  Buffer_.clear();
  Closed_ = false;
}

int RemoveStaleTemporaries(const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string base = target.substr(folder.size());
  if (base.empty() || base == "." || base == "..") return 0;
  const std::string stem = TempStem(folder, base);
  int removed = 0;
  for (const std::string& name : sys::ListFolder(folder)) {
    const long pid = TempOwner(name, stem);
    if (pid < 0 || sys::ProcessAlive(pid)) continue;
    const std::string path = folder + name;
    if (sys::TypeOf(path, false) != sys::Type::Regular) continue;
    sys::RemoveFile(path);
    removed += sys::TypeOf(path, false) == sys::Type::Missing;
  }
  return removed;
}

bool FolderLock::Take(const std::string& dir, int timeoutMs, std::string& error) {
  Release();
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int e = 0;
    Handle_ = sys::LockFolder(dir, e);
    if (Handle_ != sys::NoFile) return true;
    if (e != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) {
      error = "Cannot lock the folder " + Quoted(dir) + ": " +
              (e == EWOULDBLOCK ? "another process has held it for " + std::to_string(timeoutMs) + " ms"
                                : NotFollowed(dir, e));
      return false;
    }
    sys::Pause(2);
  }
}

void FolderLock::Release() {
  if (Handle_ != sys::NoFile) sys::UnlockFolder(Handle_);
  Handle_ = sys::NoFile;
}

void IgnoreFileSizeSignal() {
#if defined(SIGXFSZ)
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

bool WriteFile(const std::string& name, const void* data, size_t size, WriteMode mode,
               std::string& error) {
  FileWriter writer(mode);
  // The first step that fails ends the chain, and the writer's destructor removes any temporary
  // file left over.
  const bool ok = writer.Open(name) && writer.Write(data, size) && writer.Finish();
  if (!ok) error = writer.Error();
  return ok;
}

}  // namespace plat
