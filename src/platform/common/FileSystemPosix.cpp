// The files' system calls on POSIX systems (Linux, and the web page's virtual file system).
#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/common/FileSystem.h"

namespace plat::sys {

namespace {

// Wraps POSIX calls behind the portable file interface, turning a failed call's errno into the
// caller's `error` so that no caller reads errno itself. Open files travel as plain descriptors,
// and a failed open's -1 is the same value as NoFile. Reads and writes may move less than was
// asked, so callers loop over them. The functions keep no state between calls; a folder lock lives
// only in its open descriptor.
Type TypeOfMode(mode_t mode) {
  if (S_ISREG(mode)) return Type::Regular;
  if (S_ISDIR(mode)) return Type::Folder;
  if (S_ISLNK(mode)) return Type::Link;
  return Type::Other;
}

}  // namespace

// Any failed lookup, not just an absent name, comes back as Missing and leaves `*size` untouched.
// Link can only come from the lstat branch, since stat reports what the link leads to.
Type TypeOf(const std::string& path, bool follow, uint64_t* size) {
  struct stat st;
  const int result = follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (result != 0) return Type::Missing;
  if (size) *size = static_cast<uint64_t>(st.st_size);
  return TypeOfMode(st.st_mode);
}

File OpenRead(const std::string& path, int& error) {
  // Non-blocking, so that opening a pipe does not wait for a writer; the type is checked next.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  // ENOTDIR arises when a parent in the path is no folder, as in "a/b" where "a" is a regular
  // file. Nothing can exist under that name, so it is told like a missing file.
  if (fd < 0) error = errno == ENOTDIR ? ENOENT : errno;
  return fd;
}

bool Inspect(File file, Type& type, uint64_t& size, int& error) {
  struct stat st;
  if (::fstat(static_cast<int>(file), &st) != 0) {
    error = errno;
    return false;
  }
  type = TypeOfMode(st.st_mode);
  size = static_cast<uint64_t>(st.st_size);
  return true;
}

bool ReadSome(File file, void* data, size_t size, size_t& got, int& error) {
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(file), data, size);
    // A signal that arrives before any byte was read is no failure, so the call is repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    got = static_cast<size_t>(n);
    return true;
  }
}

File CreateNew(const std::string& path, int& error) {
  // O_EXCL makes the existence check and the creation one step, so of two processes racing for a
  // name only one succeeds and the other gets EEXIST. The umask still narrows 0666.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
  if (fd < 0) error = errno;
  return fd;
}

bool WriteSome(File file, const void* data, size_t size, size_t& put, int& error) {
  for (;;) {
    const ssize_t n = ::write(static_cast<int>(file), data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    // May be less than `size`, for instance when the disk fills up; the caller goes on from `data`
    // + `put`.
    put = static_cast<size_t>(n);
    return true;
  }
}

bool Sync(File file, int& error) {
  if (::fsync(static_cast<int>(file)) == 0) return true;
  error = errno;
  return false;
}

bool Close(File file, int& error) {
  // Not repeated on EINTR, unlike read and write: Linux has released the descriptor by then, and
  // its number may already belong to another file.
  if (::close(static_cast<int>(file)) == 0) return true;
  error = errno;
  return false;
}

void Close(File file) { ::close(static_cast<int>(file)); }

bool MoveNoReplace(const std::string& from, const std::string& to, bool& fromStays, int& error) {
  fromStays = false;
#if defined(__linux__) && defined(RENAME_NOREPLACE) && !defined(__EMSCRIPTEN__)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  error = errno;
  // Only a taken name is final here. Any other error, such as EINVAL from a file system without
  // the flag, falls through to the link below, which sets `error` anew if it fails too.
  if (error == EEXIST) return false;
  // The file system lacks it: a hard link, which fails where the name is taken, then unlink.
#endif
  if (::link(from.c_str(), to.c_str()) != 0) {
    error = errno;
    return false;
  }
  if (::unlink(from.c_str()) != 0) {
    error = errno;
    // Both names now lead to the same file. The move still counts as done, with the reason for the
    // leftover in `error`.
    fromStays = true;
  }
  return true;
}

bool MoveReplace(const std::string& from, const std::string& to, int& error) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  error = errno;
  return false;
}

bool SyncFolder(const std::string& folder, int& error) {
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced = dir >= 0 && (::fsync(dir) == 0 || errno == EINVAL);  // EINVAL: not supported
  // Taken before close, which could overwrite errno. After a success the value means nothing.
  error = errno;
  if (dir >= 0) ::close(dir);
  return synced;
}

bool MakeFolder(const std::string& path, int& error) {
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  error = errno;
  return false;
}

bool RemoveFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

long NameMax(const std::string& folder) {
  const long max = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return max > 0 ? max : 255;  // the common limit, when the folder cannot tell
}

long PathMax() { return PATH_MAX; }

long NameLength(const std::string& name) { return static_cast<long>(name.size()); }

const char* const NameUnits = "bytes";

File LockFolder(const std::string& folder, int& error) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return NoFile;
  }
#if !defined(__EMSCRIPTEN__)  // a web page is one process: nobody else holds it
  // The lock belongs to this open descriptor, so a second call for the same folder is refused even
  // within one process.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = errno == EINTR ? EWOULDBLOCK : errno;
    ::close(fd);
    return NoFile;
  }
#endif
  return fd;
}

void UnlockFolder(File lock) { ::close(static_cast<int>(lock)); }  // closing lets it go

bool IsSeparator(char c) { return c == '/'; }

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string ProgramPath() {
  char path[4096];
  // readlink writes no terminating zero, so the string is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : "";
}

long ProcessId() { return static_cast<long>(::getpid()); }

bool ProcessAlive(long pid) {
#if defined(__EMSCRIPTEN__)
  // A web page is one process, and it looks for what an earlier visit left only as it starts.
  (void)pid;
  return false;
#else
  // Signal 0 delivers nothing and only checks the target. EPERM means the process exists but
  // belongs to someone else, so ESRCH alone counts as gone. Numbers of 0 and below would address
  // process groups and are answered before the call.
  return pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
#endif
}

void Pause(int ms) {
  // nanosleep wants the nanoseconds below one second: 1500 ms becomes 1 s and 500000000 ns.
  const timespec pause{ms / 1000, (ms % 1000) * 1000000L};
  ::nanosleep(&pause, nullptr);
}

std::vector<std::string> Arguments(int argc, char** argv) { return {argv, argv + argc}; }

void UseParentConsole() {}  // a program's standard streams are its parent's already

std::string Describe(int error) { return std::strerror(error); }

}  // namespace plat::sys

#endif  // !_WIN32
