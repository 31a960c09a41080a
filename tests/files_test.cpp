// The one reader and the one writer: what they accept and refuse, and that a write appears whole
// or not at all. The Windows build runs them too, under Wine (the cases that need POSIX calls to
// set up are left out there, and Windows' own are added).
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "platform/common/FileSystem.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(NativePath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names in a folder, so that a test sees any temporary file left behind.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(NativePath(dir))) names.push_back(Utf8Path(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

#ifndef _WIN32
// Files of at most `bytes` bytes for this process while in scope, so that a write runs out of
// room as on a full disk (EFBIG instead of the signal, which is ignored meanwhile).
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &Old);
    OldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = Old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &Old);
    signal(SIGXFSZ, OldHandler);
  }
  rlimit Old;
  sighandler_t OldHandler;
};
#endif

}  // namespace

TEST(ReadFile, TakesRegularFilesUpToTheLimitOfTheirKindAndRefusesEverythingElse) {
  TempDir dir;
  const std::string limit(plat::FileSizeLimit(plat::FileKind::Settings), 'x');
  const std::string path = dir.Path() + "/";
  dir.Write("plain", "bytes\n");
  dir.Write("limit", limit);
  dir.Write("over", limit + "x");
  dir.Write("tones", std::string(4000, 't'));
  fs::create_directory(NativePath(path + "folder"));
  struct Case {
    std::string Path;
    plat::FileKind Kind;
    plat::ReadResult Result;
    size_t Size;
    const char* Error;
  };
  std::vector<Case> cases = {
      {path + "plain", plat::FileKind::Script, plat::ReadResult::Ok, 6, ""},
      {path + "limit", plat::FileKind::Settings, plat::ReadResult::Ok, limit.size(), ""},
      {path + "over", plat::FileKind::Settings, plat::ReadResult::TooLarge, 0, "too large"},
      {path + "over", plat::FileKind::Script, plat::ReadResult::Ok, limit.size() + 1, ""},
      {path + "tones", plat::FileKind::ToneTable, plat::ReadResult::Ok, 3584, ""},  // the rest unread
      {path + "missing", plat::FileKind::Song, plat::ReadResult::Missing, 0, "not found"},
      {path + "plain/below", plat::FileKind::Song, plat::ReadResult::Missing, 0, "not found"},
      {path + "folder", plat::FileKind::Sheet, plat::ReadResult::Failed, 0, "it is a folder"},
  };
#ifdef _WIN32
  // A device: the name NUL is one in every folder.
  cases.push_back({path + "NUL", plat::FileKind::Song, plat::ReadResult::Failed, 0, "not a regular file"});
#else
  ASSERT_EQ(mkfifo((path + "fifo").c_str(), 0600), 0);  // no writer: a read would wait
  fs::create_symlink(path + "plain", path + "link");
  fs::create_symlink(path + "gone", path + "dangling");
  fs::create_symlink(path + "loop", path + "loop");
  cases.push_back({path + "link", plat::FileKind::Script, plat::ReadResult::Ok, 6, ""});
  cases.push_back({path + "fifo", plat::FileKind::Song, plat::ReadResult::Failed, 0, "not a regular file"});
  cases.push_back({path + "dangling", plat::FileKind::Settings, plat::ReadResult::Failed, 0, "it is a symbolic link to nothing"});
  cases.push_back({path + "loop", plat::FileKind::Settings, plat::ReadResult::Failed, 0, "it is a loop of symbolic links"});
#endif
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes{1, 2, 3};
    std::string error;
    EXPECT_EQ(plat::ReadFile(c.Path, c.Kind, bytes, error), c.Result) << c.Path;
    EXPECT_EQ(bytes.size(), c.Size) << c.Path;
    if (c.Result != plat::ReadResult::Ok) {
      EXPECT_TRUE(Has(error, c.Error) && Has(error, c.Path)) << error;
    }
  }
  EXPECT_TRUE(plat::FileExists(path + "plain"));
  for (const char* name : {"folder", "missing", "NUL"}) EXPECT_FALSE(plat::FileExists(path + name)) << name;
#ifndef _WIN32
  // A read error of the system (this process's memory file cannot be read at offset 0).
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_EQ(plat::ReadFile("/proc/self/mem", plat::FileKind::Wav, bytes, error), plat::ReadResult::Failed);
  EXPECT_TRUE(Has(error, "Input/output error")) << error;
#endif
}

TEST(Messages, QuoteInputBytesEscapedAndWhole) {
  struct Case {
    std::string Text, Shown;
  } const cases[] = {
      {"play.txt", "play.txt"},
      {"a\x1b]0;retitled\x07" "b", "a\\x1b]0;retitled\\x07b"},  // a terminal's title sequence
      {std::string("cut\0here", 8), "cut\\x00here"},          // a NUL does not end the message
      {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
      {"\x7f", "\\x7f"},
      {"りろもん.txt", "りろもん.txt"},                      // UTF-8 stays as it is
      {"\xc2\x9b" "2J", "\\xc2\\x9b2J"},                  // but not a C1 control (CSI)
      {"\xff\xfe", "\\xff\\xfe"},                           // no UTF-8
      {"\xe3\x81", "\\xe3\\x81"},                           // a sequence cut short
      {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},                // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},     // beyond U+10FFFF
      {"\xfc\x84\x80\x80", "\\xfc\\x84\\x80\\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::Printable(c.Text), c.Shown);
    EXPECT_EQ(plat::Quoted(c.Text), "\"" + c.Shown + "\"");
  }
  // Through a reader's message: the name as the message shows it.
  std::vector<uint8_t> bytes;
  std::string error;
  plat::ReadFile("no\x1b[2Jsuch", plat::FileKind::Song, bytes, error);
  EXPECT_EQ(error, "File \"no\\x1b[2Jsuch\" not found");
}

TEST(ReadFile, SplitsTextIntoLines) {
  std::vector<std::string> lines;
  plat::ForEachLine("a\r\nb\n\n c \nlast", [&](std::string_view line, size_t number) {
    EXPECT_EQ(number, lines.size() + 1);
    lines.emplace_back(line);
  });
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "", " c ", "last"}));
  lines.clear();
  plat::ForEachLine("one\n", [&](std::string_view line, size_t) { lines.emplace_back(line); });
  EXPECT_EQ(lines, (std::vector<std::string>{"one"}));
  // A byte-order mark before the first line is no part of it; elsewhere it stays.
  lines.clear();
  plat::ForEachLine("\xEF\xBB\xBFkey\n\xEF\xBB\xBFvalue", [&](std::string_view line, size_t) { lines.emplace_back(line); });
  EXPECT_EQ(lines, (std::vector<std::string>{"key", "\xEF\xBB\xBFvalue"}));
  // A reader started at a line goes on from there, numbering on.
  const std::string_view text = "a\nb\nc\n";
  plat::LineReader first(text);
  std::string_view line;
  ASSERT_TRUE(first.Next(line));
  plat::LineReader rest(text, first.Offset(), first.Number());
  ASSERT_TRUE(rest.Next(line));
  EXPECT_EQ(line, "b");
  EXPECT_EQ(rest.Number(), 2u);
}

TEST(DataFolder, HoldsTheDataFilesOnly) {
  const std::string before = plat::DataFolder();
  plat::SetDataFolder("");
  EXPECT_EQ(plat::DataFile("Stage1.vbm"), "Stage1.vbm");
  plat::SetDataFolder("/usr/share/rilo");
  EXPECT_EQ(plat::DataFile("Stage1.vbm"), "/usr/share/rilo/Stage1.vbm");
  EXPECT_EQ(plat::DataFile("/tmp/song.vbm"), "/tmp/song.vbm");
#ifdef _WIN32
  // Windows' own ways of naming a place, and of ending a folder.
  plat::SetDataFolder("C:\\Games\\rilo\\");
  EXPECT_EQ(plat::DataFile("Stage1.vbm"), "C:\\Games\\rilo\\Stage1.vbm");
  for (const char* absolute : {"D:\\music\\song.vbm", "D:/music/song.vbm", "\\\\server\\share\\song.vbm"})
    EXPECT_EQ(plat::DataFile(absolute), absolute);
#endif
  plat::SetDataFolder(before);
  // The program's own folder, where the game looks for the data files it does not find in the
  // working directory.
  const std::string program = plat::ProgramDir();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program.back(), '/');
#ifdef _WIN32
  EXPECT_TRUE(fs::exists(NativePath(program + "files_test.exe"))) << program;
#else
  EXPECT_TRUE(fs::exists(program + "files_test")) << program;
#endif
}

TEST(WriteFile, ANewFileAppearsWholeAndNothingInUseIsEverReplaced) {
  TempDir dir;
  const std::string path = dir.Path() + "/";
  std::string error;
  ASSERT_TRUE(plat::WriteFile(path + "new.txt", "hello\n", plat::WriteMode::New, error)) << error;
  EXPECT_EQ(Slurp(path + "new.txt"), "hello\n");

  dir.Write("file", "old");
  fs::create_directory(NativePath(path + "folder"));
  std::vector<std::string> taken = {"new.txt", "file", "folder"};
#ifndef _WIN32
  fs::create_symlink(path + "target", path + "dangling");  // a planted link to a name not there
  taken.push_back("dangling");
#endif
  for (const std::string& name : taken) {
    plat::FileWriter writer;
    EXPECT_FALSE(writer.Open(path + name)) << name;
    EXPECT_TRUE(writer.NameTaken()) << name;
    EXPECT_TRUE(Has(writer.Error(), "exists")) << writer.Error();
  }
  EXPECT_EQ(Slurp(path + "file"), "old");
  EXPECT_FALSE(fs::exists(path + "target"));

  // A name taken between the start and the end, by a file or a folder: the file goes to the
  // next name asked for.
  for (const bool folder : {false, true}) {
    plat::FileWriter writer;
    ASSERT_TRUE(writer.Open(path + "race"));
    ASSERT_TRUE(writer.Write("mine"));
    if (folder)
      fs::create_directory(NativePath(path + "race"));
    else
      dir.Write("race", "theirs");
    EXPECT_FALSE(writer.Finish());
    EXPECT_TRUE(writer.NameTaken()) << writer.Error();
    ASSERT_TRUE(writer.FinishAs(path + "race2")) << writer.Error();
    EXPECT_EQ(Slurp(path + "race2"), "mine");
    if (!folder) {
      EXPECT_EQ(Slurp(path + "race"), "theirs");
    }
    EXPECT_TRUE(fs::is_directory(NativePath(path + "race")) == folder);
    fs::remove(NativePath(path + "race"));
    fs::remove(NativePath(path + "race2"));
  }
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(Names(dir.Path()), taken);
}

TEST(MakeFolders, SaysWhatStandsInTheWay) {
  TempDir dir;
  const std::string path = dir.Path() + "/";
  dir.Write("file", "x");
  struct Case {
    const char* Name;
    const char* Error;
  };
  std::vector<Case> cases = {{"file/rilo", "a file has its name"}};
#ifndef _WIN32
  fs::create_symlink(path + "loop", path + "loop");
  fs::create_symlink(path + "gone", path + "dangling");
  cases.push_back({"loop/rilo", "it is a loop of symbolic links"});
  cases.push_back({"dangling/rilo", "it is a symbolic link to nothing"});
#endif
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(plat::MakeFolders(path + c.Name, error)) << c.Name;
    EXPECT_TRUE(Has(error, c.Error)) << error;
  }
  std::string error;
  EXPECT_TRUE(plat::MakeFolders(path + "new/rilo", error)) << error;
  EXPECT_TRUE(fs::is_directory(NativePath(path + "new/rilo")));
}

TEST(WriteFile, ReplacingSwapsARegularFileAtOnceAndNothingElse) {
  TempDir dir;
  const std::string path = dir.Path() + "/";
  std::string error;
  dir.Write("best", "100");
  ASSERT_TRUE(plat::WriteFile(path + "best", "2500", plat::WriteMode::Replace, error)) << error;
  EXPECT_EQ(Slurp(path + "best"), "2500");
  ASSERT_TRUE(plat::WriteFile(path + "fresh", "1", plat::WriteMode::Replace, error)) << error;
  fs::create_directory(NativePath(path + "folder"));
  std::vector<std::string> refused = {"folder"};
#ifndef _WIN32
  fs::create_symlink(path + "best", path + "link");
  refused.push_back("link");
#endif
  for (const std::string& name : refused) {
    EXPECT_FALSE(plat::WriteFile(path + name, "x", plat::WriteMode::Replace, error)) << name;
    EXPECT_TRUE(Has(error, "not a regular file")) << error;
  }
#ifndef _WIN32
  EXPECT_TRUE(fs::is_symlink(path + "link"));
#endif
  EXPECT_EQ(Slurp(path + "best"), "2500");
  refused.insert(refused.end(), {"best", "fresh"});
  std::sort(refused.begin(), refused.end());
  EXPECT_EQ(Names(dir.Path()), refused);
}

// Folders and files whose names have spaces and letters of other scripts, as a player's own
// folder may (C:\Users\Jürgen\...): made, written, read, replaced and found under those names.
TEST(WriteFile, NamesInAnyScript) {
  TempDir dir;
  const std::string folder = dir.Path() + "/Spiele für alle/りろもん";
  std::string error;
  ASSERT_TRUE(plat::MakeFolders(folder + "/rilo", error)) << error;
  EXPECT_TRUE(fs::is_directory(NativePath(folder + "/rilo")));
  const std::string file = folder + "/rilo/Bestleistung ÄÖÜ ß.txt";
  ASSERT_TRUE(plat::WriteFile(file, "1\n", plat::WriteMode::New, error)) << error;
  ASSERT_TRUE(plat::WriteFile(file, "12\n", plat::WriteMode::Replace, error)) << error;
  EXPECT_FALSE(plat::WriteFile(file, "x", plat::WriteMode::New, error));
  EXPECT_TRUE(Has(error, file) && Has(error, "exists")) << error;
  EXPECT_TRUE(plat::FileExists(file));
  std::vector<uint8_t> bytes;
  ASSERT_EQ(plat::ReadFile(file, plat::FileKind::BestScore, bytes, error), plat::ReadResult::Ok) << error;
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "12\n");
  EXPECT_EQ(Names(folder + "/rilo"), (std::vector<std::string>{"Bestleistung ÄÖÜ ß.txt"}));
  EXPECT_FALSE(plat::RemoveEmptyFolder(folder + "/rilo"));  // not empty
  fs::remove(NativePath(file));
  EXPECT_TRUE(plat::RemoveEmptyFolder(folder + "/rilo"));
  EXPECT_EQ(Names(folder), std::vector<std::string>{});
  // A file in the way of a folder.
  EXPECT_FALSE(plat::MakeFolders(dir.Write("plain", "x") + "/below", error));
  EXPECT_TRUE(Has(error, "plain")) << error;
}

TEST(WriteFile, ANameTheFolderCannotHoldIsRefusedAtTheStart) {
  TempDir dir;
  const std::string path = dir.Path() + "/";
  const long nameMax = plat::sys::NameMax(path);  // 255 on the usual file systems
  ASSERT_GT(nameMax, 16);
  // The longest name that fits the folder's file system and, with the folder, the system's
  // paths (on Windows 259 characters).
  const long longest = std::min(nameMax, plat::sys::PathMax() - 1 - plat::sys::NameLength(path));
  std::string deep;  // a path the system cannot take, though each of its names is short
  while (static_cast<long>(deep.size()) <= plat::sys::PathMax()) deep += "x/../";
  const std::string units = plat::sys::NameUnits;
  std::string kana;
  for (int i = 0; i < 100; ++i) kana += "り";
  struct Case {
    std::string Name;
    std::string Error;  // "" when it is written
  } const cases[] = {
      {std::string(static_cast<size_t>(longest), 'n'), ""},  // its temporary name is cut
      {std::string(static_cast<size_t>(longest) + 1, 'n'), "more than the"},
      {std::string(300, 'r') + ".txt", "its name has 304 " + units},
      // 300 bytes, but 100 characters: too long where names count bytes, taken where they count
      // UTF-16 units (Windows).
      {kana, plat::sys::NameLength(kana) > longest ? "its name has 300 " + units : ""},
      {deep + "file", "its path has"},
  };
  for (const Case& c : cases) {
    plat::FileWriter writer;
    const bool opened = writer.Open(path + c.Name);
    EXPECT_EQ(opened, c.Error.empty()) << c.Name.size();
    if (!c.Error.empty()) {
      EXPECT_TRUE(Has(writer.Error(), c.Error)) << writer.Error();
      continue;
    }
    ASSERT_TRUE(writer.Write("whole") && writer.Finish()) << writer.Error();
    EXPECT_EQ(Slurp(path + c.Name), "whole");
    fs::remove(NativePath(path + c.Name));
  }
  EXPECT_TRUE(Names(dir.Path()).empty());  // no temporary name left
}

TEST(WriteFile, TheTemporariesOfAProcessThatIsGoneAreRemovedAndNothingElse) {
  TempDir dir;
  const std::string path = dir.Path() + "/";
  const std::string gone = std::to_string(GonePid()), live = std::to_string(plat::sys::ProcessId());
  // A name longer than its temporary file keeps of it (and that the system's paths still take).
  const std::string longName(static_cast<size_t>(std::min(250L, plat::sys::PathMax() - 1 - plat::sys::NameLength(path))), 'l');
  struct Case {
    std::string Name;
    bool Removed;
  } const cases[] = {
      {".play.txt." + gone + ".0.part", true},
      {".play.txt." + gone + ".17.part", true},
      {".play.txt." + live + ".0.part", false},  // a writer still at work
      {".play.txt." + gone + ".x.part", false},  // not a temporary name
      {".play.txt.0" + gone + ".0.part", false},
      {".play.txt." + gone + ".0.part.bak", false},
      {".play.txt.." + gone + ".0.part", false},
      {"play.txt." + gone + ".0.part", false},
      {".other.txt." + gone + ".0.part", false},  // another file's
      {".play.txt.0.0.part", false},
  };
  for (const Case& c : cases) dir.Write(c.Name, "x");
  fs::create_directory(NativePath(path + ".play.txt." + gone + ".5.part"));  // a folder is no temporary file
#ifndef _WIN32
  fs::create_symlink(path + "play.txt", path + ".play.txt." + gone + ".6.part");
  dir.Write(".play.txt.1.0.part", "x");  // process 1 runs
#endif
  {
    // A long name's temporary file is named after the name cut short: one a writer started,
    // then given to the process that is gone.
    plat::FileWriter writer;
    ASSERT_TRUE(writer.Open(path + longName)) << writer.Error();
    for (const std::string& name : Names(dir.Path()))
      if (name.size() > 100) fs::copy_file(NativePath(path + name), NativePath(path + ReplaceAll(name, "." + live + ".", "." + gone + ".")));
  }
  EXPECT_EQ(plat::RemoveStaleTemporaries(path + "play.txt"), 2);
  EXPECT_EQ(plat::RemoveStaleTemporaries(path + longName), 1);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(NativePath(path + c.Name)), !c.Removed) << c.Name;
  EXPECT_TRUE(fs::is_directory(NativePath(path + ".play.txt." + gone + ".5.part")));
#ifndef _WIN32
  EXPECT_TRUE(fs::is_symlink(path + ".play.txt." + gone + ".6.part"));
  EXPECT_TRUE(fs::exists(path + ".play.txt.1.0.part"));
#endif
  EXPECT_EQ(plat::RemoveStaleTemporaries(path + "missing/play.txt"), 0);
}

TEST(FolderLock, OneHolderAtATimeAndAStuckOneIsWaitedForOnlySoLong) {
  TempDir dir;
  std::string error;
  plat::FolderLock first, second;
  ASSERT_TRUE(first.Take(dir.Path(), 1000, error)) << error;
  EXPECT_FALSE(second.Take(dir.Path(), 50, error));
  EXPECT_EQ(error, "Cannot lock the folder \"" + dir.Path() + "\": another process has held it for 50 ms");
  first.Release();
  EXPECT_TRUE(second.Take(dir.Path(), 50, error)) << error;
  second.Release();
  {
    plat::FolderLock scoped;
    ASSERT_TRUE(scoped.Take(dir.Path(), 50, error));
  }  // let go with it
  EXPECT_TRUE(first.Take(dir.Path(), 50, error)) << error;
  EXPECT_FALSE(second.Take(dir.Path() + "/missing", 50, error));
  EXPECT_TRUE(Has(error, "Cannot lock the folder \"" + dir.Path() + "/missing\"")) << error;
}

TEST(WriteFile, AFailedWriteLeavesNoFileAndSaysWhy) {
#ifdef _WIN32
  // Under Wine: an empty folder on a small file system of its own (the Windows test mounts
  // one), which these writes fill as a disk fills.
  const char* small = std::getenv("RILO_TEST_SMALL_FOLDER");
  if (!small) GTEST_SKIP() << "needs an empty folder on a small file system (RILO_TEST_SMALL_FOLDER)";
  const std::string path = std::string(small) + "/";
  const std::string big(size_t{1} << 20, 'b');  // more than it holds
  const char* const kFull = "No space left on device";
#else
  TempDir dir;
  const std::string path = dir.Path() + "/";
  const std::string big(5000, 'b');
  const char* const kFull = "File too large";
#endif
  std::ofstream(NativePath(path + "best"), std::ios::binary) << "100";
  std::string error;
  {
#ifndef _WIN32
    FullDisk full(1000);
#endif
    EXPECT_FALSE(plat::WriteFile(path + "big", big, plat::WriteMode::New, error));
    EXPECT_TRUE(Has(error, path + "big") && Has(error, kFull)) << error;
    EXPECT_FALSE(plat::WriteFile(path + "best", big, plat::WriteMode::Replace, error));
    // A writer that fails on the way takes nothing more and leaves nothing.
    plat::FileWriter writer;
    ASSERT_TRUE(writer.Open(path + "stream"));
    bool ok = true;
    for (int i = 0; i < 100 && ok; ++i) ok = writer.Write(big) && writer.Flush();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(writer.Write("more"));
    EXPECT_FALSE(writer.Finish());
  }
  EXPECT_EQ(Slurp(path + "best"), "100");  // the old file stays as it was
  EXPECT_EQ(Names(path), (std::vector<std::string>{"best"}));
  EXPECT_FALSE(plat::WriteFile(path + "no/such/folder", "x", plat::WriteMode::New, error));
  EXPECT_TRUE(Has(error, "No such file or directory")) << error;
  fs::remove(NativePath(path + "best"));
}
