// Files: the one reader and the one writer every file of the game goes through, the data folder
// the game's own files are found in, and the few other things of the system the game needs of
// files and processes (a folder's lock, its name limits, whether a process still runs). The
// system's calls only (no SDL), so every backend can use them: POSIX systems' or Windows'
// (common/FileSystem.h). Included by platform/Platform.h.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// ---- Reading -------------------------------------------------------------------------------

// What a file is read as. Each kind has a most it is read at (FileSizeLimit).
enum class FileKind { Sheet, Song, ToneTable, Wav, Settings, Script, BestScore, Glyphs };

// The most bytes a file of `kind` is read at. A larger file is refused, except a tone table, of
// which only this many bytes (the waves and envelopes) are read and the rest is ignored.
size_t FileSizeLimit(FileKind kind);

enum class ReadResult {
  Ok,
  Missing,   // no file of that name
  TooLarge,  // a regular file larger than the limit of its kind
  Failed,    // there is one, but it is no regular file or cannot be read (permissions, a read
             // error, a link to nothing or a loop of links, no memory for it)
};

// Reads the regular file `name` whole into `bytes`. Never throws, and never waits on a pipe or a
// device: anything but a regular file is refused. On every result but Ok, `bytes` is empty and
// `error` is one line naming the file and the reason.
ReadResult ReadFile(const std::string& name, FileKind kind, std::vector<uint8_t>& bytes,
                    std::string& error);

// Reads a text file as lines, as ReadFile reads it; see SplitLines.
ReadResult ReadTextLines(const std::string& name, FileKind kind, std::vector<std::string>& lines,
                         std::string& error);

// The lines of a text one at a time, numbered from 1: LF or CR LF ends a line, and a last line
// without an end counts when it is not empty. A UTF-8 byte-order mark at the start is no part of
// the first line. A reader may also start at a line's offset, with the number of the line before.
class LineReader {
 public:
  explicit LineReader(std::string_view text, size_t offset = 0, size_t number = 0)
      : Text_(text), At_(offset), Number_(number) {
    if (At_ == 0 && Text_.substr(0, 3) == "\xEF\xBB\xBF") At_ = 3;
  }
  // The next line; false at the end of the text.
  bool Next(std::string_view& line) {
    if (At_ >= Text_.size()) return false;
    const size_t end = std::min(Text_.find('\n', At_), Text_.size());
    line = Text_.substr(At_, end - At_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    At_ = end + 1;
    ++Number_;
    return true;
  }
  // The number of the line Next gave last, and where the line after it starts.
  size_t Number() const { return Number_; }
  size_t Offset() const { return std::min(At_, Text_.size()); }

 private:
  std::string_view Text_;
  size_t At_, Number_;
};

// Calls `line(text, number)` for each line of `text`, as LineReader splits it.
template <class LineFn>
void ForEachLine(std::string_view text, LineFn line) {
  LineReader reader(text);
  for (std::string_view piece; reader.Next(piece);) line(piece, reader.Number());
}

// Whether a regular file of that name exists (and its size, when asked).
bool FileExists(const std::string& name, uint64_t* size = nullptr);
// Whether there is anything of that name: a file, a folder, a link (even one to nothing).
bool NameExists(const std::string& name);
// Whether `name` is a folder itself (not a link to one).
bool IsFolder(const std::string& name);

// ---- Messages ------------------------------------------------------------------------------

// `text` as a message quotes it: control bytes (a NUL, an escape), C1 controls and bytes that
// are no UTF-8 are written as \xHH, so that the message prints whole and cannot steer the
// terminal. Every message that quotes a name or words from outside goes through it.
std::string Printable(std::string_view text);
// The same in double quotes.
std::string Quoted(std::string_view text);

// ---- The data folder -----------------------------------------------------------------------

// The folder the game's data files (sheets, songs, tone table, effects) are read from; "" is the
// working directory. Nothing else is looked up there: paths the player gives and the files the
// game writes stay relative to the working directory. A data file that is not there is said
// naming the folders it was looked for in ("File "Rilo-J.bmp" not found in "/a", "/b"").
void SetDataFolder(const std::string& dir);
// Makes the first of `folders` that holds the data file `probe` the data folder or, when none
// does, the first of them; a missing data file then names all of them, in order.
void ChooseDataFolder(const std::vector<std::string>& folders, const std::string& probe);
const std::string& DataFolder();
// The path of data file `name`: `name` itself when it is absolute or the folder is "".
std::string DataFile(const std::string& name);

// The folder the running program was started from (with a trailing '/'), or "" when unknown.
std::string ProgramDir();

// The program's arguments as UTF-8 (Windows hands them over in UTF-16 as well, and in its
// narrow code page only what that code page can hold).
std::vector<std::string> Arguments(int argc, char** argv);

// ---- Writing -------------------------------------------------------------------------------

enum class WriteMode {
  New,      // never replaces anything: fails while the name is in use by a file of any kind
  Replace,  // replaces an existing regular file (never a folder, a link or a device)
};

// Writes one file so that it appears whole or not at all. The bytes go into a temporary file
// created exclusively beside the target (never through a name planted there), named
// ".NAME.PID.N.part" after the target and the writing process (RemoveStaleTemporaries finds
// those a process left when it was killed). Open checks the target's name against its folder's
// limits, so that a name the move into place would refuse fails at once; Finish flushes, syncs
// and closes it, moves it into place (New: only where the name is free, without ever replacing
// what is there; Replace: over the old file, atomically) and syncs the folder (on Windows the
// move itself is written through).
// Every step is checked. On failure the temporary file is removed, the name keeps what it had
// and Error() is one line naming the file and the reason.
class FileWriter {
 public:
  explicit FileWriter(WriteMode mode = WriteMode::New);
  ~FileWriter();  // an unfinished file is discarded
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Starts the file `name` (its temporary file); false when it cannot be created.
  bool Open(const std::string& name);
  // Buffered writes; false once any write failed (the file is then discarded at Finish).
  bool Write(const void* data, size_t size);
  bool Write(std::string_view text) { return Write(text.data(), text.size()); }
  // Hands the buffered bytes to the system.
  bool Flush();
  // Puts the file in place under the name given to Open.
  bool Finish();
  // After Finish failed with NameTaken(): puts the same file in place under another name in
  // the same folder.
  bool FinishAs(const std::string& name);
  // Removes the unfinished file.
  void Discard();

  bool IsOpen() const { return File_ != -1; }
  // The last Finish failed only because the name is in use (WriteMode::New); the file is kept
  // for FinishAs.
  bool NameTaken() const { return NameTaken_; }
  const std::string& Error() const { return Error_; }

 private:
  bool Fail(const std::string& why);
  bool WriteOut(const char* data, size_t size);  // straight to the system
  bool Close();
  WriteMode Mode_;
  intptr_t File_ = -1;  // the temporary file (a descriptor, or a Windows handle)
  std::string Name_, Temp_, Error_, Buffer_;
  bool Failed_ = false;
  bool NameTaken_ = false;
  bool Closed_ = false;  // written, synced and closed: only the move into place is left
};

// Makes the folder `dir` and every missing folder above it, private to the user (mode 0700, as
// the desktop's own folders are made); true when it is there. False with a one-line error.
bool MakeFolders(const std::string& dir, std::string& error);
// Removes `dir` when it is an empty folder (and nothing else); true when it was removed.
bool RemoveEmptyFolder(const std::string& dir);

// Removes the temporary files FileWriters left beside `target` (in its folder, named after it)
// whose process is gone, as a kill during a write leaves them; never one of a process that still
// runs, and nothing else. Answers how many were removed. The programs call it as they start, for
// the files they are about to write (it reads the whole folder).
int RemoveStaleTemporaries(const std::string& target);

// An advisory lock of a folder, shared by every process that takes it: one holder at a time.
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock() { Release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock of the folder `dir`, waiting for another holder at most `timeoutMs`
  // milliseconds; false with a one-line error (the folder cannot be opened, or the other holder
  // kept it all that time).
  bool Take(const std::string& dir, int timeoutMs, std::string& error);
  void Release();

 private:
  intptr_t Handle_ = -1;  // the lock (a descriptor, or a Windows handle)
};

// Writes `size` bytes as the file `name` with a FileWriter; false with its error.
bool WriteFile(const std::string& name, const void* data, size_t size, WriteMode mode,
               std::string& error);
inline bool WriteFile(const std::string& name, std::string_view text, WriteMode mode,
                      std::string& error) {
  return WriteFile(name, text.data(), text.size(), mode, error);
}

// ---- The process -----------------------------------------------------------------------------

// Ignores the signal a file-size limit sends, so that a write beyond the limit fails (EFBIG) as
// a write to a full disk does, instead of ending the process. The entry points call it first.
void IgnoreFileSizeSignal();

// A desktop program (on Windows one of the GUI subsystem, which gets no console of its own)
// started from a console prints into that console: its standard output and error, where they
// go nowhere, are reopened on the console of the process that started it. What is redirected
// to a file, a pipe or a device stays so. Elsewhere, and without such a console, nothing changes.
void UseParentConsole();

}  // namespace plat
