/*
 * Reads whole files into memory under a size limit that depends on their kind, puts the data
 * folder before relative names, and writes files so that the target name appears only with
 * complete content. A FileWriter is used in the order Open, Write, Finish: Open creates a
 * temporary file beside the target, Write gathers bytes that Flush hands to the system, and Finish
 * syncs and closes the file through Close before moving it into place. When a New target turns out
 * to be taken, the finished temporary file is kept and FinishAs can place it under another name.
 * Fail and the destructor go through Discard, which removes whatever was not placed.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace plat {

namespace {

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }
std::string Reason(int error) { return std::strerror(error); }

// The folder part of a path, with its trailing '/' ("" for a bare name).
std::string FolderOf(const std::string& path) {
  // "a/b.txt" gives "a/" and "b.txt" gives "", so folder plus base name always joins back to the
  // same path.
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Either empty or ending in '/', which SetDataFolder sees to, so that DataFile can simply put it
// before a name.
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
  // A kind outside the list gets the limit 0, with which ReadFile accepts nothing but an empty
  // file.
  return 0;
}

ReadResult ReadFile(const std::string& name, FileKind kind, std::vector<uint8_t>& bytes,
                    std::string& error) {
  bytes.clear();
  // Non-blocking, so that opening a pipe does not wait for a writer; the type is checked next.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int e = errno;
    // ENOTDIR means that a part of the path is a file, so the name cannot exist either. Missing is
    // kept apart from Failed so that a caller can treat an absent file as normal.
    if (e == ENOENT || e == ENOTDIR) {
      error = "File " + Quoted(name) + " not found";
      return ReadResult::Missing;
    }
    error = "Cannot read " + Quoted(name) + ": " + Reason(e);
    return ReadResult::Failed;
  }
  // Every failure after the open leaves through here, so the descriptor is closed and no partial
  // content reaches the caller.
  const auto fail = [&](const std::string& why) {
    ::close(fd);
    bytes.clear();
    error = why;
    return ReadResult::Failed;
  };
  struct stat st;
  // Asked of the open descriptor and not of the name, so the checks hold for the very file that is
  // read below.
  if (::fstat(fd, &st) != 0) return fail("Cannot read " + Quoted(name) + ": " + Reason(errno));
  if (S_ISDIR(st.st_mode)) return fail("Cannot read " + Quoted(name) + ": it is a folder");
  if (!S_ISREG(st.st_mode)) return fail("Cannot read " + Quoted(name) + ": not a regular file");
  const size_t limit = FileSizeLimit(kind);
  // A tone table may be longer than its limit: only its first 3584 bytes are kept, where the other
  // kinds are refused.
  const bool prefixOnly = kind == FileKind::ToneTable;
  const auto tooLarge = [&] {
    return fail(Quoted(name) + " is too large (more than " + std::to_string(limit) + " bytes)");
  };
  if (!prefixOnly && static_cast<uint64_t>(st.st_size) > limit) return tooLarge();
  try {
    // The size may change while the file is read: read to its end, but never past the limit.
    bytes.resize(std::min<size_t>(static_cast<size_t>(st.st_size), limit) + 1);
    size_t have = 0;
    for (;;) {
      // The buffer starts one byte larger than the expected size. A file of 100 bytes gets 101, so
      // the first read leaves room and the next one answers 0 at the end without the buffer
      // growing. It doubles only if the file grew meanwhile, up to limit + 1 bytes.
      if (have == bytes.size()) {
        if (have > limit) break;
        bytes.resize(std::min(limit + 1, bytes.size() * 2));
      }
      const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return fail("Cannot read " + Quoted(name) + ": " + Reason(errno));
      if (n == 0) break;
      have += static_cast<size_t>(n);
    }
    // The one byte beyond the limit proves that the file is too long, even if it grew after the
    // size check above.
    if (have > limit) {
      if (!prefixOnly) return tooLarge();
      have = limit;
    }
    bytes.resize(have);
  } catch (const std::bad_alloc&) {
    return fail("Cannot read " + Quoted(name) + ": out of memory");
  }
  ::close(fd);  // read-only: nothing is lost when closing fails
  return ReadResult::Ok;
}

ReadResult ReadTextLines(const std::string& name, FileKind kind, std::vector<std::string>& lines,
                         std::string& error) {
  lines.clear();
  std::vector<uint8_t> bytes;
  const ReadResult result = ReadFile(name, kind, bytes, error);
  if (result != ReadResult::Ok) return result;
  // A view into bytes, which ends with this method; each line is therefore copied into a string of
  // its own.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  ForEachLine(text, [&lines](std::string_view line, size_t) { lines.emplace_back(line); });
  return result;
}

// Follows symbolic links, and answers false for a folder or a device as well as for a missing
// name.
bool FileExists(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// ---- The data folder -----------------------------------------------------------------------

void SetDataFolder(const std::string& dir) {
  DataFolder_ = dir;
  if (!DataFolder_.empty() && DataFolder_.back() != '/') DataFolder_ += '/';
}

const std::string& DataFolder() { return DataFolder_; }

std::string DataFile(const std::string& name) {
  // A name from the root stays as it is. With the folder "data/", "x.wav" becomes "data/x.wav" and
  // "/tmp/x.wav" is unchanged.
  if (DataFolder_.empty() || name.empty() || name.front() == '/') return name;
  return DataFolder_ + name;
}

std::string ProgramDir() {
  char path[4096];
  // readlink writes no terminating zero, so the string is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  return FolderOf(std::string(path, static_cast<size_t>(n)));
}

// ---- Writing -------------------------------------------------------------------------------

bool MakeFolders(const std::string& dir, std::string& error) {
  // Makes each leading part in turn, as mkdir creates only one level. For "a/b" the path is first
  // "a" and then "a/b"; from passes the end after the last part and stops the loop.
  std::string path;
  size_t from = 0;
  while (from <= dir.size()) {
    const size_t slash = std::min(dir.find('/', from), dir.size());
    path = dir.substr(0, slash);
    from = slash + 1;
    if (path.empty() || path.back() == '/') continue;  // the root, or a doubled slash
    if (::mkdir(path.c_str(), 0700) == 0) continue;
    const int e = errno;
    struct stat st;
    // A folder that exists already, or a link to one, is as good as a new one. Folders made before
    // a later failure stay.
    if (e == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    error = "Cannot make the folder " + Quoted(path) + ": " + (e == EEXIST ? "a file has its name" : Reason(e));
    return false;
  }
  return true;
}

// lstat keeps a link to a folder from counting as a folder, and rmdir itself refuses a folder that
// still has entries.
bool RemoveEmptyFolder(const std::string& dir) {
  struct stat st;
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::rmdir(dir.c_str()) == 0;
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
  struct stat st;
  // lstat sees a symbolic link itself, even a dangling one: for New the name counts as taken, and
  // for Replace a link is not a regular file.
  if (::lstat(name.c_str(), &st) == 0) {
    if (Mode_ == WriteMode::New) {
      Fail("a file of that name exists (it is never replaced)");
      // Nothing has been written yet and Closed_ is false, so FinishAs refuses here; another name
      // needs a new Open.
      NameTaken_ = true;
      return false;
    }
    if (!S_ISREG(st.st_mode)) return Fail("it is not a regular file, so it is not replaced");
  }
  // A fresh name in the same folder (so the move into place stays on one file system), created
  // exclusively: a name someone planted there is never opened or followed.
  static unsigned counter = 0;
  // For "saves/a.txt" in process 42 the first name is "saves/.a.txt.42.0.part". Cutting the base
  // at 200 bytes leaves room for the additions within the usual limit of 255. The counter is
  // shared by all writers of the process, which keeps their names apart.
  const std::string stem = folder + "." + base.substr(0, 200) + "." + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = stem + std::to_string(counter++) + ".part";
    Fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
    if (Fd_ >= 0) {
      Temp_ = temp;
      return true;
    }
    // Only a name that is already in use is worth another attempt; any other error would come
    // back.
    if (errno != EEXIST) return Fail(Reason(errno));
  }
  return Fail("no free temporary name");
}

// True below 64 KB means only that the bytes are buffered; a write error may first show in a later
// Write or in Finish.
bool FileWriter::Write(const void* data, size_t size) {
  if (Failed_ || Fd_ < 0) return false;
  Buffer_.append(static_cast<const char*>(data), size);
  return Buffer_.size() < (size_t{64} << 10) || Flush();
}

bool FileWriter::Flush() {
  if (Failed_ || Fd_ < 0) return false;
  size_t done = 0;
  // The system may take fewer bytes than offered, so the rest is offered again from done on.
  while (done < Buffer_.size()) {
    const ssize_t n = ::write(Fd_, Buffer_.data() + done, Buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(Reason(errno));
    if (n == 0) return Fail("the system took no bytes");
    done += static_cast<size_t>(n);
  }
  Buffer_.clear();
  return true;
}

bool FileWriter::Close() {
  if (!Flush()) return false;
  // The content must be on the disk before the name points to it, or a crash after the move could
  // leave an incomplete file under the target name.
  if (::fsync(Fd_) != 0) return Fail(Reason(errno));
  const int fd = Fd_;
  // Cleared before the close, so that Discard does not close the same descriptor again if the
  // close fails.
  Fd_ = -1;
  if (::close(fd) != 0) return Fail(Reason(errno));
  Closed_ = true;
  return true;
}

bool FileWriter::Finish() {
  if (Failed_) return false;
  // Already closed when FinishAs comes here after a taken name; then only the move is left to do.
  if (!Closed_) {
    if (Fd_ < 0) return Fail("the file was not opened");
    if (!Close()) return false;
  }
  const std::string& target = Name_;
  NameTaken_ = false;
  if (Mode_ == WriteMode::Replace) {
    struct stat st;
    // Looked at again because the name may have changed hands since Open; rename would replace a
    // link or a pipe without asking.
    if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      return Fail("it is not a regular file, so it is not replaced");
    if (::rename(Temp_.c_str(), target.c_str()) != 0) return Fail(Reason(errno));
  } else {
    // Into place only where the name is free; nothing that is there is ever replaced.
    int placed = -1;
    // The errno of the attempt that counts, saved before a later call can overwrite it.
    int e = 0;
#if defined(__linux__) && defined(RENAME_NOREPLACE) && !defined(__EMSCRIPTEN__)
    placed = ::renameat2(AT_FDCWD, Temp_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    e = errno;
    if (placed != 0 && e != EEXIST) placed = -2;  // the file system lacks it: link and unlink
#else
    placed = -2;
#endif
    if (placed == -2) {
      // link fails with EEXIST if the name is taken, so it checks and places in one step. The file
      // then has two names until the temporary one is removed.
      placed = ::link(Temp_.c_str(), target.c_str());
      e = errno;
      if (placed == 0 && ::unlink(Temp_.c_str()) != 0) {
        Temp_.clear();
        Error_ = "Cannot write " + Quoted(target) + ": written, but its temporary name stays: " + Reason(errno);
        return false;
      }
    }
    if (placed != 0) {
      if (e != EEXIST) return Fail(Reason(e));
      NameTaken_ = true;  // the file stays ready for FinishAs
      Error_ = "Cannot write " + Quoted(target) + ": a file of that name exists (it is never replaced)";
      return false;
    }
  }
  // The file now belongs to the target name; with Temp_ empty, Discard has nothing left to delete.
  Temp_.clear();
  Closed_ = false;
  // The move itself reaches the disk only with its folder.
  std::string folder = FolderOf(target);
  if (folder.empty()) folder = ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced = dir >= 0 && (::fsync(dir) == 0 || errno == EINVAL);  // EINVAL: not supported
  // Saved before the close below, which may set errno itself. A failure from here on leaves the
  // new file in place.
  const int e = errno;
  if (dir >= 0) ::close(dir);
  if (!synced) {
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

// May run at any time and repeatedly: each resource is released only if held and is then marked as
// gone.
void FileWriter::Discard() {
  if (Fd_ >= 0) ::close(Fd_);
  Fd_ = -1;
  if (!Temp_.empty()) ::unlink(Temp_.c_str());
  Temp_.clear();
  Buffer_.clear();
  Closed_ = false;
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
