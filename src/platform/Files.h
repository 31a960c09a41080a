// Files: the one reader and the one writer every file of the game goes through, and the data
// folder the game's own files are found in. The system's calls only (no SDL), so every backend
// can use them: POSIX systems' or Windows'. Included by platform/Platform.h.
#pragma once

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
  Missing,  // no file of that name
  Failed,   // there is one, but it is no regular file, too large or cannot be read
};

// Reads the regular file `name` whole into `bytes`. Never throws, and never waits on a pipe or a
// device: anything but a regular file is refused. On Missing and Failed, `bytes` is empty and
// `error` is one line naming the file and the reason.
ReadResult ReadFile(const std::string& name, FileKind kind, std::vector<uint8_t>& bytes,
                    std::string& error);

// Reads a text file as lines, as ReadFile reads it; see SplitLines.
ReadResult ReadTextLines(const std::string& name, FileKind kind, std::vector<std::string>& lines,
                         std::string& error);

// Calls `line(text, number)` for each line of `text` (numbered from 1): LF or CR LF ends a line,
// and a last line without an end counts when it is not empty.
template <class LineFn>
void ForEachLine(std::string_view text, LineFn line) {
  size_t number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view piece = text.substr(0, end);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    line(piece, ++number);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// Whether a regular file of that name exists.
bool FileExists(const std::string& name);

// ---- The data folder -----------------------------------------------------------------------

// The folder the game's data files (sheets, songs, tone table, effects) are read from; "" is the
// working directory. Nothing else is looked up there: paths the player gives and the files the
// game writes stay relative to the working directory.
void SetDataFolder(const std::string& dir);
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
// created exclusively beside the target (never through a name planted there); Finish flushes,
// syncs and closes it, moves it into place (New: only where the name is free, without ever
// replacing what is there; Replace: over the old file, atomically) and syncs the folder (on
// Windows the move itself is written through).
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

// Writes `size` bytes as the file `name` with a FileWriter; false with its error.
bool WriteFile(const std::string& name, const void* data, size_t size, WriteMode mode,
               std::string& error);
inline bool WriteFile(const std::string& name, std::string_view text, WriteMode mode,
                      std::string& error) {
  return WriteFile(name, text.data(), text.size(), mode, error);
}

}  // namespace plat
