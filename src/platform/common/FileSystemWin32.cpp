// The files' system calls on Windows: UTF-16 paths, handles (binary by nature), exclusive
// creation, moves that never replace or that replace in one step, written through to the disk.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>
#include <shlobj.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/common/FileSystem.h"

namespace plat::sys {

namespace {

// Errors of Windows that have no errno value keep their own number above this.
constexpr int kWindowsError = 100000;

int Translate(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    default:
      return kWindowsError + static_cast<int>(error);
  }
}

int LastError() { return Translate(GetLastError()); }

// UTF-8 to UTF-16; false for bytes that are no UTF-8.
bool Wide(const std::string& text, std::wstring& wide) {
  wide.clear();
  if (text.empty()) return true;
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return false;
  wide.resize(static_cast<size_t>(n));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return true;
}

std::string Narrow(const wchar_t* text, size_t length) {
  if (length == 0) return "";
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(std::max(n, 0)), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), n, nullptr, nullptr);
  return out;
}

// A path with '/' between its folders, as the game writes them.
std::string WithSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

HANDLE Open(const std::string& path, DWORD access, DWORD disposition, DWORD flags, int& error) {
  std::wstring wide;
  if (!Wide(path, wide) || wide.empty()) {
    error = ENOENT;  // no name the system could have
    return INVALID_HANDLE_VALUE;
  }
  const HANDLE handle = CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) error = LastError();
  return handle;
}

HANDLE HandleOf(File file) { return reinterpret_cast<HANDLE>(file); }
File FileOf(HANDLE handle) { return handle == INVALID_HANDLE_VALUE ? NoFile : reinterpret_cast<File>(handle); }

// Reads and writes are asked for in pieces the system's 32-bit counts hold.
DWORD Piece(size_t size) { return static_cast<DWORD>(std::min<size_t>(size, size_t{1} << 30)); }

}  // namespace

Type TypeOf(const std::string& path, bool follow, uint64_t* size) {
  // Opened for its attributes only (folders too); a link is looked at itself unless followed.
  int error = 0;
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  const HANDLE handle = Open(path, 0, OPEN_EXISTING, flags, error);
  if (handle == INVALID_HANDLE_VALUE) return error == ENOENT ? Type::Missing : Type::Other;
  Type type = Type::Other;
  uint64_t bytes = 0;
  Inspect(FileOf(handle), type, bytes, error);
  CloseHandle(handle);
  if (size) *size = bytes;
  return type;
}

File OpenRead(const std::string& path, int& error) {
  // Folders open too, to be told apart; a device or a pipe is refused before anything is read.
  return FileOf(Open(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, error));
}

bool Inspect(File file, Type& type, uint64_t& size, int& error) {
  const HANDLE handle = HandleOf(file);
  size = 0;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    type = Type::Other;
    return true;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) {
    error = LastError();
    return false;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
    type = Type::Link;  // opened as the link itself
  else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    type = Type::Folder;
  else
    type = Type::Regular;
  size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  return true;
}

bool ReadSome(File file, void* data, size_t size, size_t& got, int& error) {
  DWORD n = 0;
  got = 0;
  if (!ReadFile(HandleOf(file), data, Piece(size), &n, nullptr)) {
    const DWORD e = GetLastError();
    if (e == ERROR_HANDLE_EOF || e == ERROR_BROKEN_PIPE) return true;
    error = Translate(e);
    return false;
  }
  got = n;
  return true;
}

File CreateNew(const std::string& path, int& error) {
  // CREATE_NEW fails where anything has the name; a link in the way counts as itself.
  return FileOf(Open(path, GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, error));
}

bool WriteSome(File file, const void* data, size_t size, size_t& put, int& error) {
  DWORD n = 0;
  put = 0;
  if (!WriteFile(HandleOf(file), data, Piece(size), &n, nullptr)) {
    error = LastError();
    return false;
  }
  put = n;
  return true;
}

bool Sync(File file, int& error) {
  if (FlushFileBuffers(HandleOf(file))) return true;
  error = LastError();
  return false;
}

bool Close(File file, int& error) {
  if (CloseHandle(HandleOf(file))) return true;
  error = LastError();
  return false;
}

void Close(File file) { CloseHandle(HandleOf(file)); }

namespace {

bool Move(const std::string& from, const std::string& to, DWORD flags, int& error) {
  std::wstring wideFrom, wideTo;
  if (!Wide(from, wideFrom) || !Wide(to, wideTo)) {
    error = ENOENT;
    return false;
  }
  // Written through: the move is on the disk when the call returns.
  if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(), flags | MOVEFILE_WRITE_THROUGH)) return true;
  error = LastError();
  return false;
}

}  // namespace

bool MoveNoReplace(const std::string& from, const std::string& to, bool& fromStays, int& error) {
  fromStays = false;
  if (Move(from, to, 0, error)) return true;
  // A folder in the way is refused as taken too (the system says "access denied").
  if (error == EACCES && TypeOf(to, false) != Type::Missing) error = EEXIST;
  return false;
}

bool MoveReplace(const std::string& from, const std::string& to, int& error) {
  return Move(from, to, MOVEFILE_REPLACE_EXISTING, error);
}

bool SyncFolder(const std::string&, int&) { return true; }  // the moves were written through

bool MakeFolder(const std::string& path, int& error) {
  std::wstring wide;
  if (!Wide(path, wide)) {
    error = ENOENT;
    return false;
  }
  // The new folder takes the permissions of the one it is made in: under the user's own
  // folders, the user's alone.
  if (CreateDirectoryW(wide.c_str(), nullptr)) return true;
  error = LastError();
  return false;
}

bool RemoveFolder(const std::string& path) {
  std::wstring wide;
  return Wide(path, wide) && RemoveDirectoryW(wide.c_str());
}

void RemoveFile(const std::string& path) {
  std::wstring wide;
  if (Wide(path, wide)) DeleteFileW(wide.c_str());
}

std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  std::wstring pattern;
  if (!Wide(folder + "*", pattern)) return names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.push_back(Narrow(found.cFileName, std::wcslen(found.cFileName)));
  while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

long NameMax(const std::string&) { return 255; }  // NTFS's and FAT's long names

long PathMax() { return MAX_PATH; }  // the paths are not given as \\?\ ones

long NameLength(const std::string& name) {
  std::wstring wide;
  return Wide(name, wide) ? static_cast<long>(wide.size()) : static_cast<long>(name.size());
}

const char* const NameUnits = "characters";

File LockFolder(const std::string& folder, int& error) {
  // A folder cannot be locked itself: a hidden file in it, ".lock", is locked for it.
  const std::string lock = folder + (folder.empty() || IsSeparator(folder.back()) ? "" : "/") + ".lock";
  const HANDLE handle = Open(lock, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, error);
  if (handle == INVALID_HANDLE_VALUE) return NoFile;
  OVERLAPPED at = {};
  if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return FileOf(handle);
  const DWORD e = GetLastError();
  CloseHandle(handle);
  error = e == ERROR_LOCK_VIOLATION || e == ERROR_IO_PENDING ? EWOULDBLOCK : Translate(e);
  return NoFile;
}

void UnlockFolder(File lock) { CloseHandle(HandleOf(lock)); }  // closing lets it go

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAbsolute(const std::string& path) {
  if (!path.empty() && IsSeparator(path.front())) return true;
  const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive && path[1] == ':' && IsSeparator(path[2]);
}

std::string ProgramPath() {
  std::wstring path(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (n == 0 || n >= path.size()) return "";
  return WithSlashes(Narrow(path.data(), n));
}

long ProcessId() { return static_cast<long>(GetCurrentProcessId()); }

bool ProcessAlive(long pid) {
  if (pid <= 0) return true;
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;  // denied: one that runs
  DWORD code = 0;
  const bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

void Pause(int ms) { Sleep(static_cast<DWORD>(ms)); }

std::vector<std::string> Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return {argv, argv + argc};
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(Narrow(wide[i], std::wcslen(wide[i])));
  LocalFree(wide);
  return args;
}

namespace {

// Whether a standard handle leads somewhere of its own: a file, a pipe, or a device that is no
// console (NUL). A GUI program started from a console gets none; one started by Wine may get
// the console's handles.
bool Redirected(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
    case FILE_TYPE_PIPE: return true;
    case FILE_TYPE_CHAR: return !GetConsoleMode(handle, &mode);
    default: return false;
  }
}

// Points a standard stream and its descriptor (1 or 2) at the console, in text mode as it was:
// a line ends in CR LF.
void OnConsole(FILE* stream, int fd, DWORD which) {
  const int console = _wopen(L"CONOUT$", _O_WRONLY | _O_TEXT);
  if (console < 0) return;
  _dup2(console, fd);
  _close(console);
  SetStdHandle(which, reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
  // A stream that had no handle when the C runtime started has no descriptor (-2), and freopen
  // refuses it in some runtimes (Wine's): it is given its descriptor back.
  stream->_file = fd;
  std::clearerr(stream);
}

}  // namespace

void UseParentConsole() {
  const bool out = !Redirected(STD_OUTPUT_HANDLE), err = !Redirected(STD_ERROR_HANDLE);
  if (!out && !err) return;
  // Denied: attached to a console already.
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) return;
  if (out) OnConsole(stdout, 1, STD_OUTPUT_HANDLE);
  if (err) OnConsole(stderr, 2, STD_ERROR_HANDLE);
}

std::string AppData() {
  // %APPDATA% as the environment names it, else where the user's profile keeps it.
  std::wstring folder;
  if (const wchar_t* value = _wgetenv(L"APPDATA"); value && *value) folder = value;
  if (!IsAbsolute(Narrow(folder.data(), folder.size()))) {
    wchar_t path[MAX_PATH];
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) return "";
    folder = path;
  }
  std::string utf8 = WithSlashes(Narrow(folder.data(), folder.size()));
  if (!IsAbsolute(utf8)) return "";
  if (utf8.back() != '/') utf8 += '/';
  return utf8;
}

std::string Describe(int error) {
  if (error < kWindowsError) return std::strerror(error);
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, static_cast<DWORD>(error - kWindowsError), 0,
                                 reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string line = n ? Narrow(text, n) : "";
  if (text) LocalFree(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ' || line.back() == '.'))
    line.pop_back();
  return line.empty() ? "Windows error " + std::to_string(error - kWindowsError) : line;
}

}  // namespace plat::sys

#endif  // _WIN32
