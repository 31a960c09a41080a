// The one reader and the one writer: what they accept and refuse, and that a write appears whole
// or not at all. The Windows build runs them too, under Wine (the cases that need POSIX calls to
// set up are left out there, and Windows' own are added).
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Files.h"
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
      {path + "over", plat::FileKind::Settings, plat::ReadResult::Failed, 0, "too large"},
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
  cases.push_back({path + "link", plat::FileKind::Script, plat::ReadResult::Ok, 6, ""});
  cases.push_back({path + "fifo", plat::FileKind::Song, plat::ReadResult::Failed, 0, "not a regular file"});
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
