#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/common/FileSystem.h"

namespace plat {

namespace {

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }
std::string Reason(int error) { return sys::Describe(error); }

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

}  // namespace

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
  return 0;
}

ReadResult ReadFile(const std::string& name, FileKind kind, std::vector<uint8_t>& bytes,
                    std::string& error) {
  bytes.clear();
  int e = 0;
  const sys::File file = sys::OpenRead(name, e);
  if (file == sys::NoFile) {
    if (e == ENOENT) {
      error = "File " + Quoted(name) + " not found";
      return ReadResult::Missing;
    }
    error = "Cannot read " + Quoted(name) + ": " + Reason(e);
    return ReadResult::Failed;
  }
  const auto fail = [&](const std::string& why) {
    sys::Close(file);
    bytes.clear();
    error = why;
    return ReadResult::Failed;
  };
  sys::Type type;
  uint64_t size = 0;
  if (!sys::Inspect(file, type, size, e)) return fail("Cannot read " + Quoted(name) + ": " + Reason(e));
  if (type == sys::Type::Folder) return fail("Cannot read " + Quoted(name) + ": it is a folder");
  if (type != sys::Type::Regular) return fail("Cannot read " + Quoted(name) + ": not a regular file");
  const size_t limit = FileSizeLimit(kind);
  const bool prefixOnly = kind == FileKind::ToneTable;
  const auto tooLarge = [&] {
    return fail(Quoted(name) + " is too large (more than " + std::to_string(limit) + " bytes)");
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
  ForEachLine(text, [&lines](std::string_view line, size_t) { lines.emplace_back(line); });
  return result;
}

bool FileExists(const std::string& name) { return sys::TypeOf(name, true) == sys::Type::Regular; }

// ---- The data folder -----------------------------------------------------------------------

void SetDataFolder(const std::string& dir) {
  DataFolder_ = dir;
  if (!DataFolder_.empty() && !sys::IsSeparator(DataFolder_.back())) DataFolder_ += '/';
}

const std::string& DataFolder() { return DataFolder_; }

std::string DataFile(const std::string& name) {
  if (DataFolder_.empty() || name.empty() || sys::IsAbsolute(name)) return name;
  return DataFolder_ + name;
}

std::string ProgramDir() { return FolderOf(sys::ProgramPath()); }

std::vector<std::string> Arguments(int argc, char** argv) { return sys::Arguments(argc, argv); }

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
    error = "Cannot make the folder " + Quoted(path) + ": " + (e == EEXIST ? "a file has its name" : Reason(e));
    return false;
  }
  return true;
}

bool RemoveEmptyFolder(const std::string& dir) {
  return sys::TypeOf(dir, false) == sys::Type::Folder && sys::RemoveFolder(dir);
}

FileWriter::FileWriter(WriteMode mode) : Mode_(mode) {}

FileWriter::~FileWriter() { Discard(); }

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
  const std::string stem = folder + "." + base.substr(0, 200) + "." + std::to_string(sys::ProcessId()) + ".";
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
  Buffer_.append(static_cast<const char*>(data), size);
  return Buffer_.size() < (size_t{64} << 10) || Flush();
}

bool FileWriter::Flush() {
  if (Failed_ || File_ == sys::NoFile) return false;
  size_t done = 0;
  while (done < Buffer_.size()) {
    size_t put = 0;
    int e = 0;
    if (!sys::WriteSome(File_, Buffer_.data() + done, Buffer_.size() - done, put, e)) return Fail(Reason(e));
    if (put == 0) return Fail("the system took no bytes");
    done += put;
  }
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

bool WriteFile(const std::string& name, const void* data, size_t size, WriteMode mode,
               std::string& error) {
  FileWriter writer(mode);
  const bool ok = writer.Open(name) && writer.Write(data, size) && writer.Finish();
  if (!ok) error = writer.Error();
  return ok;
}

}  // namespace plat
