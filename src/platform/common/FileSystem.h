// The operating system's side of the one reader and the one writer (Files.cpp): the few calls
// that differ between POSIX systems (FileSystemPosix.cpp) and Windows (FileSystemWin32.cpp).
// Paths are UTF-8; Windows takes '/' and '\' alike and is handed UTF-16. A failure is told by
// an errno value (Windows' own errors translated where one fits), which Describe words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::sys {

// An open file: a descriptor, or a Windows handle.
using File = intptr_t;
constexpr File NoFile = -1;

enum class Type { Missing, Regular, Folder, Link, Other };

// What `path` names, and its size when asked; a link is followed only when `follow` is set.
Type TypeOf(const std::string& path, bool follow, uint64_t* size = nullptr);

// Opens `path` for reading, never waiting on a pipe or a device and never making one the
// controlling terminal.
File OpenRead(const std::string& path, int& error);
// The type and size of an open file.
bool Inspect(File file, Type& type, uint64_t& size, int& error);
// Reads at most `size` bytes; `got` is 0 at the end of the file.
bool ReadSome(File file, void* data, size_t size, size_t& got, int& error);
// Creates `path` for writing, only when nothing has that name (not even a dangling link), and
// never through a link.
File CreateNew(const std::string& path, int& error);
// Writes at most `size` bytes; `put` is how many were taken.
bool WriteSome(File file, const void* data, size_t size, size_t& put, int& error);
// The file's data and size reach the disk.
bool Sync(File file, int& error);
bool Close(File file, int& error);
void Close(File file);

// Renames `from` to `to` only where `to` is free (EEXIST when it is not), never replacing what
// is there. `fromStays` is set when `to` was made but `from` could not be removed.
bool MoveNoReplace(const std::string& from, const std::string& to, bool& fromStays, int& error);
// Renames `from` over the regular file `to` (or to a free name) in one step: a reader sees the
// old file or the new one, never neither.
bool MoveReplace(const std::string& from, const std::string& to, int& error);
// The moves made in `folder` (ending in a separator, "" for the working directory) reach the
// disk; true where the system keeps them with the move itself.
bool SyncFolder(const std::string& folder, int& error);

bool MakeFolder(const std::string& path, int& error);  // private to the user
bool RemoveFolder(const std::string& path);            // only when empty
void RemoveFile(const std::string& path);

// The names in `folder` (ending in a separator, "" for the working directory); none when it
// cannot be read.
std::vector<std::string> ListFolder(const std::string& folder);
// The longest file name the folder's file system takes, and the longest path the system takes,
// counted as NameLength counts them: in bytes ("bytes"), on Windows in UTF-16 units
// ("characters").
long NameMax(const std::string& folder);
long PathMax();
long NameLength(const std::string& name);
extern const char* const NameUnits;

// Takes the advisory lock of `folder` without waiting: the lock, or NoFile with EWOULDBLOCK
// while another holds it (or the error of opening it). Every process that takes it with this
// is one of its holders at a time; UnlockFolder lets it go.
File LockFolder(const std::string& folder, int& error);
void UnlockFolder(File lock);

// A separator of path components ('/'; on Windows '\' too).
bool IsSeparator(char c);
// Whether `path` names its place without the working directory ("/x"; on Windows "C:\x" and
// "\\server\x" too).
bool IsAbsolute(const std::string& path);

// The running program's own file, with '/' between folders; "" when unknown.
std::string ProgramPath();
// This process's number, and whether process `pid` may still run (false only when the system
// says there is no such process).
long ProcessId();
bool ProcessAlive(long pid);
// Waits `ms` milliseconds.
void Pause(int ms);
// The program's arguments as UTF-8.
std::vector<std::string> Arguments(int argc, char** argv);
// Standard output and error that go nowhere reopened on the parent's console (Files.h).
void UseParentConsole();

#ifdef _WIN32
// The user's folder for programs' settings and data (%APPDATA%, by default
// C:/Users/NAME/AppData/Roaming/), with '/' between folders and at its end; "" when unknown.
std::string AppData();
#endif

// One line for the error.
std::string Describe(int error);

}  // namespace plat::sys
