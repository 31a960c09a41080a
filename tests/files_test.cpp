// The one reader and the one writer: what they accept and refuse, and that a write appears whole
// or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names in a folder, so that a test sees any temporary file left behind.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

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

}  // namespace

TEST(ReadFile, TakesRegularFilesUpToTheLimitOfTheirKindAndRefusesEverythingElse) {
  TempDir dir;
  const std::string limit(plat::FileSizeLimit(plat::FileKind::Settings), 'x');
  dir.Write("plain", "bytes\n");
  dir.Write("limit", limit);
  dir.Write("over", limit + "x");
  dir.Write("tones", std::string(4000, 't'));
  fs::create_directory(dir.Path() + "/folder");
  ASSERT_EQ(mkfifo((dir.Path() + "/fifo").c_str(), 0600), 0);  // no writer: a read would wait
  fs::create_symlink(dir.Path() + "/plain", dir.Path() + "/link");
  struct Case {
    const char* Name;
    plat::FileKind Kind;
    plat::ReadResult Result;
    size_t Size;
    const char* Error;
  } const cases[] = {
      {"plain", plat::FileKind::Script, plat::ReadResult::Ok, 6, ""},
      {"link", plat::FileKind::Script, plat::ReadResult::Ok, 6, ""},
      {"limit", plat::FileKind::Settings, plat::ReadResult::Ok, limit.size(), ""},
      {"over", plat::FileKind::Settings, plat::ReadResult::Failed, 0, "too large"},
      {"over", plat::FileKind::Script, plat::ReadResult::Ok, limit.size() + 1, ""},
      {"tones", plat::FileKind::ToneTable, plat::ReadResult::Ok, 3584, ""},  // the rest unread
      {"missing", plat::FileKind::Song, plat::ReadResult::Missing, 0, "not found"},
      {"plain/below", plat::FileKind::Song, plat::ReadResult::Missing, 0, "not found"},
      {"folder", plat::FileKind::Sheet, plat::ReadResult::Failed, 0, "it is a folder"},
      {"fifo", plat::FileKind::Song, plat::ReadResult::Failed, 0, "not a regular file"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Path() + "/" + c.Name;
    std::vector<uint8_t> bytes{1, 2, 3};
    std::string error;
    EXPECT_EQ(plat::ReadFile(path, c.Kind, bytes, error), c.Result) << c.Name;
    EXPECT_EQ(bytes.size(), c.Size) << c.Name;
    if (c.Result != plat::ReadResult::Ok) {
      EXPECT_TRUE(Has(error, c.Error) && Has(error, path)) << error;
    }
  }
  // A read error of the system (this process's memory file cannot be read at offset 0).
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_EQ(plat::ReadFile("/proc/self/mem", plat::FileKind::Wav, bytes, error), plat::ReadResult::Failed);
  EXPECT_TRUE(Has(error, "Input/output error")) << error;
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
  plat::SetDataFolder(before);
}

TEST(WriteFile, ANewFileAppearsWholeAndNothingInUseIsEverReplaced) {
  TempDir dir;
  const std::string path = dir.Path() + "/";
  std::string error;
  ASSERT_TRUE(plat::WriteFile(path + "new.txt", "hello\n", plat::WriteMode::New, error)) << error;
  EXPECT_EQ(Slurp(path + "new.txt"), "hello\n");

  dir.Write("file", "old");
  fs::create_directory(path + "folder");
  fs::create_symlink(path + "target", path + "dangling");  // a planted link to a name not there
  for (const char* name : {"new.txt", "file", "folder", "dangling"}) {
    plat::FileWriter writer;
    EXPECT_FALSE(writer.Open(path + name)) << name;
    EXPECT_TRUE(writer.NameTaken()) << name;
    EXPECT_TRUE(Has(writer.Error(), "exists")) << writer.Error();
  }
  EXPECT_EQ(Slurp(path + "file"), "old");
  EXPECT_FALSE(fs::exists(path + "target"));

  // A name taken between the start and the end: the file goes to the next name asked for.
  plat::FileWriter writer;
  ASSERT_TRUE(writer.Open(path + "race"));
  ASSERT_TRUE(writer.Write("mine"));
  dir.Write("race", "theirs");
  EXPECT_FALSE(writer.Finish());
  EXPECT_TRUE(writer.NameTaken());
  ASSERT_TRUE(writer.FinishAs(path + "race2")) << writer.Error();
  EXPECT_EQ(Slurp(path + "race"), "theirs");
  EXPECT_EQ(Slurp(path + "race2"), "mine");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"dangling", "file", "folder", "new.txt", "race", "race2"}));
}

TEST(WriteFile, ReplacingSwapsARegularFileAtOnceAndNothingElse) {
  TempDir dir;
  const std::string path = dir.Path() + "/";
  std::string error;
  dir.Write("best", "100");
  ASSERT_TRUE(plat::WriteFile(path + "best", "2500", plat::WriteMode::Replace, error)) << error;
  EXPECT_EQ(Slurp(path + "best"), "2500");
  ASSERT_TRUE(plat::WriteFile(path + "fresh", "1", plat::WriteMode::Replace, error)) << error;
  fs::create_directory(path + "folder");
  fs::create_symlink(path + "best", path + "link");
  for (const char* name : {"folder", "link"}) {
    EXPECT_FALSE(plat::WriteFile(path + name, "x", plat::WriteMode::Replace, error)) << name;
    EXPECT_TRUE(Has(error, "not a regular file")) << error;
  }
  EXPECT_TRUE(fs::is_symlink(path + "link"));
  EXPECT_EQ(Slurp(path + "best"), "2500");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"best", "folder", "fresh", "link"}));
}

TEST(WriteFile, AFailedWriteLeavesNoFileAndSaysWhy) {
  TempDir dir;
  const std::string path = dir.Path() + "/";
  std::string error;
  dir.Write("best", "100");
  {
    FullDisk full(1000);
    const std::string big(5000, 'b');
    EXPECT_FALSE(plat::WriteFile(path + "big", big, plat::WriteMode::New, error));
    EXPECT_TRUE(Has(error, path + "big") && Has(error, "File too large")) << error;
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
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"best"}));
  EXPECT_FALSE(plat::WriteFile(path + "no/such/folder", "x", plat::WriteMode::New, error));
  EXPECT_TRUE(Has(error, "No such file or directory")) << error;
}
